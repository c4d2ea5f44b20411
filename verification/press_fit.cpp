// The complete shrink-fit check's arithmetic and its table of common materials:
// joint pressure of two thick-walled cylinders of two materials, what the joint
// holds, the stresses at the hub and shaft bores, the elastic limits, the
// assembly temperature and the change in service, with the flags of the failing
// results. No drawing and no database here.
#include "verification/press_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

namespace fw {

namespace {

// Typical constants of structural and engineering steels: E, ν and α of
// EN 1993-1-1, 3.2.6 (210,000 MPa, 0.3, 12e-6 /K).
constexpr double steelE = 210000;
constexpr double steelNu = 0.3;
constexpr double steelAlpha = 12e-6;

// The common materials. Strengths are the standards' minimum values for the
// usual sizes; E, ν and α are typical values from the sources named:
// - S235: ReH 235 MPa (EN 10025-2, thickness up to 16 mm).
// - C45 normalised: ReH 305 MPa (EN 10083-2, +N, 16 < d ≤ 100 mm).
// - 42CrMo4 quenched and tempered: Re 750 MPa (EN 10083-3, +QT, 16 < d ≤ 40 mm).
// - EN-GJL-250 grey cast iron, brittle: Rm 250 MPa (EN 1561); E 110,000 MPa
//   (103,000 to 118,000), ν 0.26, α 11.7e-6 /K (20 to 200 °C), EN 1561 annex.
// - EN-GJS-400-15 spheroidal-graphite cast iron: Rp0.2 250 MPa (EN 1563, wall up
//   to 30 mm); E 169,000 MPa, ν 0.275, α 12.5e-6 /K (20 to 400 °C), EN 1563 annex.
// - EN AW-6082 T6 aluminium alloy: Rp0.2 250 MPa (EN 755-2, bars up to 20 mm);
//   E 70,000 MPa, ν 0.3, α 23e-6 /K (EN 1999-1-1, 3.2.5).
// - CuSn12-C tin bronze, sand cast: Rp0.2 140 MPa (EN 1982); E 100,000 MPa,
//   ν 0.34, α 18.5e-6 /K, typical values of the copper industry's data sheets.
constexpr std::array materials{
    PressFitMaterial{"acier-s235", "Acier S235", steelE, steelNu, 235, steelAlpha, false},
    PressFitMaterial{"acier-c45", "Acier C45 normalisé", steelE, steelNu, 305, steelAlpha, false},
    PressFitMaterial{"acier-42crmo4", "Acier 42CrMo4 trempé revenu", steelE, steelNu, 750,
                     steelAlpha, false},
    PressFitMaterial{"fonte-gl250", "Fonte grise EN-GJL-250", 110000, 0.26, 250, 11.7e-6, true},
    PressFitMaterial{"fonte-gs400", "Fonte GS EN-GJS-400-15", 169000, 0.275, 250, 12.5e-6, false},
    PressFitMaterial{"alu-6082", "Aluminium EN AW-6082 T6", 70000, 0.3, 250, 23e-6, false},
    PressFitMaterial{"bronze-cusn12", "Bronze CuSn12-C", 100000, 0.34, 140, 18.5e-6, false},
};

constexpr double pi = std::numbers::pi;
constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double absoluteZeroC = -273.15;

// Strength over stress; unbounded for a part under no stress.
double safetyOf(double strengthMpa, double stressMpa) {
  return stressMpa > 0 ? strengthMpa / stressMpa : infinity;
}

// The joint: ratios, K and the hub's and shaft's stress factors.
struct Joint {
  double d = 0;       // mm
  double qa2 = 0;     // Q_A²
  double qi2 = 0;     // Q_I²
  double k = 0;       // K
  double eHub = 0;    // MPa
  bool solid = true;  // solid shaft

  double pressureOf(double effectiveUm) const {
    return effectiveUm > 0 ? effectiveUm / (1000 * d) * eHub / k : 0;
  }
  double effectiveOf(double pressureMpa) const { return pressureMpa * k * 1000 * d / eHub; }
  double hubTangential(double p) const { return p * (1 + qa2) / (1 - qa2); }
  double hubTresca(double p) const { return 2 * p / (1 - qa2); }
  double hubMises(double p) const { return p * std::sqrt(3 + qa2 * qa2) / (1 - qa2); }
  double shaftStress(double p) const { return solid ? p : 2 * p / (1 - qi2); }
};

// The safety of the hub at pressure p by its criterion.
double hubSafetyAt(const Joint& joint, const PressFitMaterial& hub, double p) {
  return hub.brittle ? safetyOf(hub.strengthMpa, joint.hubTangential(p))
                     : safetyOf(hub.strengthMpa, joint.hubTresca(p));
}

std::string safetyReason(std::string_view what, double safety) {
  return std::string(what) + " : S = " + reasonNumber(safety, 2);
}

// The first input outside its range, as a French text naming it; empty if none.
std::string problemOf(const PressFitInputs& in) {
  struct Value {
    double value;
    const char* name;
  };
  const Value values[] = {
      {in.diameterMm, "diamètre d"},
      {in.fit.boreUpperUm, "écart supérieur de l'alésage"},
      {in.fit.boreLowerUm, "écart inférieur de l'alésage"},
      {in.fit.shaftUpperUm, "écart supérieur de l'arbre"},
      {in.fit.shaftLowerUm, "écart inférieur de l'arbre"},
      {in.hubOuterMm, "diamètre extérieur du moyeu D_A"},
      {in.shaftBoreMm, "alésage de l'arbre d_i"},
      {in.lengthMm, "longueur L"},
      {in.hub.eMpa, "module E du moyeu"},
      {in.hub.poisson, "coefficient de Poisson du moyeu"},
      {in.hub.strengthMpa, "résistance du moyeu"},
      {in.hub.alphaPerK, "coefficient de dilatation du moyeu"},
      {in.shaft.eMpa, "module E de l'arbre"},
      {in.shaft.poisson, "coefficient de Poisson de l'arbre"},
      {in.shaft.strengthMpa, "résistance de l'arbre"},
      {in.shaft.alphaPerK, "coefficient de dilatation de l'arbre"},
      {in.rzHubUm, "rugosité Rz du moyeu"},
      {in.rzShaftUm, "rugosité Rz de l'arbre"},
      {in.frictionSlip, "coefficient de frottement"},
      {in.frictionAssembly.value_or(1), "coefficient de frottement au montage"},
      {in.ambientC, "température ambiante"},
      {in.hubOperatingC, "température du moyeu en service"},
      {in.shaftOperatingC, "température de l'arbre en service"},
      {in.assemblyClearanceUm.value_or(0), "jeu de montage"},
      {in.requiredTorqueNm.value_or(0), "couple requis"},
      {in.requiredAxialForceN.value_or(0), "effort axial requis"},
  };
  for (const Value& v : values)
    if (!std::isfinite(v.value)) return std::string(v.name) + " : valeur non numérique";

  auto text = [](const char* name, double value, const char* unit, const char* rule) {
    return std::string(name) + " : " + reasonNumber(value, 6) + unit + " (" + rule + ")";
  };
  const double d = in.diameterMm;
  if (d <= 0) return text("diamètre d", d, " mm", "doit être positif");
  if (in.fit.boreUpperUm < in.fit.boreLowerUm)
    return "écarts de l'alésage : le supérieur est sous l'inférieur";
  if (in.fit.shaftUpperUm < in.fit.shaftLowerUm)
    return "écarts de l'arbre : le supérieur est sous l'inférieur";
  if (in.hubOuterMm <= d)
    return text("diamètre extérieur du moyeu D_A", in.hubOuterMm, " mm", "doit dépasser d");
  if (in.shaftBoreMm < 0 || in.shaftBoreMm >= d)
    return text("alésage de l'arbre d_i", in.shaftBoreMm, " mm", "de 0 à moins que d");
  if (in.lengthMm <= 0) return text("longueur L", in.lengthMm, " mm", "doit être positive");
  struct Part {
    const PressFitMaterial& material;
    const char* e;
    const char* nu;
    const char* strength;
    const char* alpha;
  };
  const Part parts[] = {{in.hub, "module E du moyeu", "coefficient de Poisson du moyeu",
                         "résistance du moyeu", "coefficient de dilatation du moyeu"},
                        {in.shaft, "module E de l'arbre", "coefficient de Poisson de l'arbre",
                         "résistance de l'arbre", "coefficient de dilatation de l'arbre"}};
  for (const Part& part : parts) {
    const PressFitMaterial& m = part.material;
    if (m.eMpa <= 0) return text(part.e, m.eMpa, " MPa", "doit être positif");
    if (m.poisson < 0 || m.poisson >= 0.5)
      return text(part.nu, m.poisson, "", "de 0 à moins que 0.5");
    if (m.strengthMpa <= 0) return text(part.strength, m.strengthMpa, " MPa", "doit être positive");
    if (m.alphaPerK <= 0) return text(part.alpha, m.alphaPerK, " /K", "doit être positif");
  }
  if (in.rzHubUm < 0)
    return text("rugosité Rz du moyeu", in.rzHubUm, " µm", "ne peut être négative");
  if (in.rzShaftUm < 0)
    return text("rugosité Rz de l'arbre", in.rzShaftUm, " µm", "ne peut être négative");
  if (in.frictionSlip <= 0)
    return text("coefficient de frottement", in.frictionSlip, "", "doit être positif");
  if (in.frictionAssembly && *in.frictionAssembly <= 0)
    return text("coefficient de frottement au montage", *in.frictionAssembly, "",
                "doit être positif");
  const Value temperatures[] = {{in.ambientC, "température ambiante"},
                                {in.hubOperatingC, "température du moyeu en service"},
                                {in.shaftOperatingC, "température de l'arbre en service"}};
  for (const Value& t : temperatures)
    if (t.value < absoluteZeroC) return text(t.name, t.value, " °C", "sous le zéro absolu");
  if (in.assemblyClearanceUm && *in.assemblyClearanceUm < 0)
    return text("jeu de montage", *in.assemblyClearanceUm, " µm", "ne peut être négatif");
  if (in.requiredTorqueNm && *in.requiredTorqueNm < 0)
    return text("couple requis", *in.requiredTorqueNm, " N·m", "ne peut être négatif");
  if (in.requiredAxialForceN && *in.requiredAxialForceN < 0)
    return text("effort axial requis", *in.requiredAxialForceN, " N", "ne peut être négatif");
  return {};
}

}  // namespace

std::span<const PressFitMaterial> pressFitMaterials() {
  return materials;
}

const PressFitMaterial* findPressFitMaterial(std::string_view key) {
  for (const PressFitMaterial& m : materials)
    if (m.key == key) return &m;
  return nullptr;
}

bool PressFitResults::flagged(PressFitItem item) const {
  for (const PressFitFlag& flag : flags)
    if (flag.item == item) return true;
  return false;
}

std::string reasonNumber(double value, int decimals) {
  if (!std::isfinite(value)) return value > 0 ? "infini" : value < 0 ? "-infini" : "?";
  decimals = std::clamp(decimals, 0, 9);
  const double scale = std::pow(10.0, decimals);
  double cut = value;
  // Beyond 2^53 a double has no fraction left to cut.
  if (double scaled = value * scale; std::fabs(scaled) < 9e15) {
    // A product like 0.29 · 100 = 28.999999999999996 still cuts to 29.
    scaled = std::trunc(scaled + std::copysign(1e-9 * std::max(1.0, std::fabs(scaled)), scaled));
    cut = scaled / scale;
  }
  std::string text(static_cast<std::size_t>(std::snprintf(nullptr, 0, "%.*f", decimals, cut)),
                   '\0');
  std::snprintf(text.data(), text.size() + 1, "%.*f", decimals, cut);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  return text;
}

Result<PressFitResults> pressFitResults(const PressFitInputs& in) {
  if (std::string problem = problemOf(in); !problem.empty()) return failure(std::move(problem));

  const PressFitMaterial& hub = in.hub;
  const PressFitMaterial& shaft = in.shaft;
  const double d = in.diameterMm;
  const double length = in.lengthMm;

  PressFitResults out;
  out.hubRatio = d / in.hubOuterMm;
  out.shaftRatio = in.shaftBoreMm / d;
  Joint joint;
  joint.d = d;
  joint.qa2 = out.hubRatio * out.hubRatio;
  joint.qi2 = out.shaftRatio * out.shaftRatio;
  joint.eHub = hub.eMpa;
  joint.solid = in.shaftBoreMm == 0;
  joint.k = hub.eMpa / shaft.eMpa * ((1 + joint.qi2) / (1 - joint.qi2) - shaft.poisson) +
            (1 + joint.qa2) / (1 - joint.qa2) + hub.poisson;
  out.kFactor = joint.k;

  // Interference of the fit and what is left of it once the roughness peaks
  // are smoothed on assembly.
  out.interferenceMinUm = in.fit.shaftLowerUm - in.fit.boreUpperUm;
  out.interferenceMaxUm = in.fit.shaftUpperUm - in.fit.boreLowerUm;
  out.smoothingUm = 0.8 * (in.rzHubUm + in.rzShaftUm);
  out.effectiveMinUm = out.interferenceMinUm - out.smoothingUm;
  out.effectiveMaxUm = out.interferenceMaxUm - out.smoothingUm;
  out.pressureMinMpa = joint.pressureOf(out.effectiveMinUm);
  out.pressureMaxMpa = joint.pressureOf(out.effectiveMaxUm);

  const double slipFriction = in.frictionSlip;
  const double assemblyFriction = in.frictionAssembly.value_or(slipFriction);
  auto axialForceAt = [&](double p) { return p * pi * d * length * slipFriction; };
  out.axialForceMinN = axialForceAt(out.pressureMinMpa);
  out.torqueMinNm = out.axialForceMinN * d / 2 / 1000;
  out.pressInForceMaxN = out.pressureMaxMpa * pi * d * length * assemblyFriction;

  // Stresses at the largest pressure.
  const double pMax = out.pressureMaxMpa;
  out.hubTangentialMpa = joint.hubTangential(pMax);
  out.hubRadialMpa = -pMax;
  out.hubStressTrescaMpa = joint.hubTresca(pMax);
  out.hubStressMisesMpa = joint.hubMises(pMax);
  out.hubSafety = hubSafetyAt(joint, hub, pMax);
  out.hubSafetyMises = safetyOf(hub.strengthMpa, out.hubStressMisesMpa);
  out.shaftStressTrescaMpa = joint.shaftStress(pMax);
  out.shaftStressMisesMpa = out.shaftStressTrescaMpa;
  out.shaftTangentialMpa = -out.shaftStressTrescaMpa;
  out.shaftSafety = safetyOf(shaft.strengthMpa, out.shaftStressTrescaMpa);

  // Pressures at which each part reaches its limit, as fit interferences.
  const double hubLimitMpa = hub.brittle ? hub.strengthMpa * (1 - joint.qa2) / (1 + joint.qa2)
                                         : hub.strengthMpa * (1 - joint.qa2) / 2;
  const double shaftLimitMpa =
      joint.solid ? shaft.strengthMpa : shaft.strengthMpa * (1 - joint.qi2) / 2;
  out.maxElasticInterferenceUm = joint.effectiveOf(hubLimitMpa) + out.smoothingUm;
  out.shaftMaxElasticInterferenceUm = joint.effectiveOf(shaftLimitMpa) + out.smoothingUm;

  // Assembly: the largest interference (its peaks not yet smoothed) plus the
  // clearance wanted; 0.001·d mm is d µm.
  out.assemblyClearanceUm = in.assemblyClearanceUm.value_or(d);
  const double openingMm = std::max(out.interferenceMaxUm + out.assemblyClearanceUm, 0.0) / 1000;
  out.hubHeatingTemperatureC = in.ambientC + openingMm / (hub.alphaPerK * d);
  out.shaftCoolingTemperatureC = in.ambientC - openingMm / (shaft.alphaPerK * d);

  // In service each part grows with its own temperature.
  out.operatingChangeUm = 1000 * d *
                          (shaft.alphaPerK * (in.shaftOperatingC - in.ambientC) -
                           hub.alphaPerK * (in.hubOperatingC - in.ambientC));
  out.effectiveMinOperatingUm = out.effectiveMinUm + out.operatingChangeUm;
  out.effectiveMaxOperatingUm = out.effectiveMaxUm + out.operatingChangeUm;
  out.pressureMinOperatingMpa = joint.pressureOf(out.effectiveMinOperatingUm);
  out.pressureMaxOperatingMpa = joint.pressureOf(out.effectiveMaxOperatingUm);
  out.torqueMinOperatingNm = axialForceAt(out.pressureMinOperatingMpa) * d / 2 / 1000;
  out.hubSafetyOperating = hubSafetyAt(joint, hub, out.pressureMaxOperatingMpa);
  out.shaftSafetyOperating =
      safetyOf(shaft.strengthMpa, joint.shaftStress(out.pressureMaxOperatingMpa));

  // A torque and an axial force together load the joint face with their
  // resultant; the joint holds it at the smaller pressure, assembled or in service.
  const bool slipsInService = out.pressureMinOperatingMpa < out.pressureMinMpa;
  const double heldN = axialForceAt(std::min(out.pressureMinMpa, out.pressureMinOperatingMpa));
  const double axialN = in.requiredAxialForceN.value_or(0);
  const double tangentialN = 2000 * in.requiredTorqueNm.value_or(0) / d;
  out.requiredResultantN = std::hypot(axialN, tangentialN);
  out.slipSafety = out.requiredResultantN > 0 ? heldN / out.requiredResultantN : 0;
  out.torqueWithAxialForceNm =
      axialN < heldN ? std::sqrt(heldN * heldN - axialN * axialN) * d / 2000 : 0;

  // The flags, in the order of the results.
  auto flag = [&](PressFitItem item, bool inService, std::string reason) {
    out.flags.push_back(PressFitFlag{item, inService, std::move(reason)});
  };
  if (out.effectiveMaxUm <= 0) {
    flag(PressFitItem::interference, false,
         "aucun serrage effectif : U_w max = " + reasonNumber(out.effectiveMaxUm, 1) + " µm");
  } else if (out.effectiveMinUm <= 0) {
    flag(
        PressFitItem::interference, false,
        "aucun serrage effectif au minimum : U_w = " + reasonNumber(out.effectiveMinUm, 1) + " µm");
  } else if (out.effectiveMinOperatingUm <= 0) {
    flag(PressFitItem::interference, true,
         "en service, le serrage minimal disparaît : U_w = " +
             reasonNumber(out.effectiveMinOperatingUm, 1) + " µm");
  }
  if (out.requiredResultantN > 0 && out.slipSafety < 1)
    flag(PressFitItem::slip, slipsInService,
         safetyReason(slipsInService ? "en service, l'assemblage glisse" : "l'assemblage glisse",
                      out.slipSafety));
  const char* hubFails = hub.brittle ? "le moyeu se rompt" : "le moyeu plastifie";
  const char* shaftFails = shaft.brittle ? "l'arbre se rompt" : "l'arbre plastifie";
  if (out.hubSafety < 1)
    flag(PressFitItem::hub, false, safetyReason(hubFails, out.hubSafety));
  else if (out.hubSafetyOperating < 1)
    flag(PressFitItem::hub, true,
         safetyReason(std::string("en service, ") + hubFails, out.hubSafetyOperating));
  if (out.shaftSafety < 1)
    flag(PressFitItem::shaft, false, safetyReason(shaftFails, out.shaftSafety));
  else if (out.shaftSafetyOperating < 1)
    flag(PressFitItem::shaft, true,
         safetyReason(std::string("en service, ") + shaftFails, out.shaftSafetyOperating));
  return out;
}

}  // namespace fw
