// The complete shrink-fit check: the thick-walled cylinder relations of the
// standard method for cylindrical interference fits (DIN 7190-1, elastic range,
// plane stress, hub and shaft of equal length, no centrifugal effect) for a hub
// and a shaft of two materials, a hollow or solid shaft, the fit's real
// deviations at the size and the roughness smoothed on assembly; the table of
// common materials; and the lookup of a fit's deviations through the database.
//
// Units everywhere: lengths and diameters in mm, deviations, interferences,
// roughness and clearances in µm, moduli, strengths, pressures and stresses in
// MPa, forces in N, torques in N·m, temperatures in °C, expansion coefficients
// in 1/K. An interference is positive (a shaft larger than its bore). Nothing
// is rounded here: every result keeps full precision and the screen or the
// command line rounds what it shows. Only the numbers in the French reasons of
// the flags are cut (never rounded up, so a failing factor never reads 1).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace fw {

// One material of a hub or a shaft.
struct PressFitMaterial {
  std::string_view key;      // short key of the table ("acier-c45"); empty when typed
  std::string_view name;     // French name, UTF-8 ("Acier C45 normalisé"); empty when typed
  double eMpa = 210000;      // modulus of elasticity E, MPa (> 0)
  double poisson = 0.3;      // Poisson's ratio ν (0 ≤ ν < 0.5)
  double strengthMpa = 235;  // yield strength Re or Rp0.2, MPa; Rm for a brittle material
  double alphaPerK = 12e-6;  // linear expansion coefficient α, 1/K (> 0)
  bool brittle = false;      // checked by its largest principal stress against Rm
};

// The common materials, in the order a chooser lists them (steels first).
std::span<const PressFitMaterial> pressFitMaterials();
// The material of that key, or null for an unknown key.
const PressFitMaterial* findPressFitMaterial(std::string_view key);

// The four deviations of a fit at its size, µm (ES, EI, es, ei).
struct FitDeviations {
  double boreUpperUm = 0;   // ES
  double boreLowerUm = 0;   // EI
  double shaftUpperUm = 0;  // es
  double shaftLowerUm = 0;  // ei
};

// The deviations of bore `bore` and shaft `shaft` at `sizeMm`, through the
// routine every evaluation uses (loadSelectedDeviations, computeFitValues and
// so deviationsAt, the standard's finer steps included). The database must be
// open. The database's selection, tables and fit values are left as they were,
// so a screen can look up a pair other than the CALCULER one. Fails, with a
// French text naming it, for a name that is not a bore (or a shaft) of the
// tables and for a size outside 0 < d ≤ 500 mm.
Result<FitDeviations> fitDeviationsAt(const std::string& bore, const std::string& shaft,
                                      double sizeMm);

struct PressFitInputs {
  double diameterMm = 50;                     // joint diameter d, the fit's nominal size, mm (> 0)
  FitDeviations fit;                          // the fit's deviations at d, µm (upper ≥ lower)
  double hubOuterMm = 100;                    // hub outer diameter D_A, mm (> d)
  double shaftBoreMm = 0;                     // shaft bore diameter d_i, mm (0 = solid, < d)
  double lengthMm = 50;                       // joint length L, mm (> 0)
  PressFitMaterial hub;                       // hub (outer part) material
  PressFitMaterial shaft;                     // shaft (inner part) material
  double rzHubUm = 4;                         // roughness Rz of the hub bore, µm (≥ 0)
  double rzShaftUm = 4;                       // roughness Rz of the shaft, µm (≥ 0)
  double frictionSlip = 0.1;                  // friction coefficient µ against slipping (> 0)
  std::optional<double> frictionAssembly;     // µ for pressing in; empty: frictionSlip
  double ambientC = 20;                       // temperature of assembly and of the tolerances, °C
  double hubOperatingC = 20;                  // hub temperature in service, °C
  double shaftOperatingC = 20;                // shaft temperature in service, °C
  std::optional<double> assemblyClearanceUm;  // clearance wanted to assemble, µm; empty: 0.001·d
  std::optional<double> requiredTorqueNm;     // torque the joint must hold, N·m (≥ 0)
  std::optional<double> requiredAxialForceN;  // axial force held with it, N (≥ 0)
};

// The result a flag belongs to, for the screen to colour.
enum class PressFitItem {
  interference,  // no effective interference left
  slip,          // the required load is over what the joint holds
  hub,           // the hub yields (or, brittle, breaks)
  shaft,         // the shaft yields
};

struct PressFitFlag {
  PressFitItem item;
  bool inService = false;  // found at the operating temperatures
  std::string reason;      // short French reason, UTF-8 ("le moyeu plastifie : S = 0.8")
};

struct PressFitResults {
  // Interference of the fit, µm: smallest ei - ES, largest es - EI.
  double interferenceMinUm = 0;
  double interferenceMaxUm = 0;
  double smoothingUm = 0;     // 0.8 (Rz hub + Rz shaft), µm
  double effectiveMinUm = 0;  // U_w min = interferenceMin - smoothing, µm
  double effectiveMaxUm = 0;  // U_w max, µm
  double hubRatio = 0;        // Q_A = d / D_A
  double shaftRatio = 0;      // Q_I = d_i / d (0 for a solid shaft)
  double kFactor = 0;         // K of both materials (dimensionless)
  // Joint pressure p = U_w / (1000 d) · E_A / K, MPa (0 where U_w ≤ 0).
  double pressureMinMpa = 0;
  double pressureMaxMpa = 0;
  // Held at p_min with the slip friction.
  double torqueMinNm = 0;       // p π d² L µ / 2, N·m
  double axialForceMinN = 0;    // p π d L µ, N
  double pressInForceMaxN = 0;  // force to press in at p_max, assembly friction, N
  // A required torque and axial force together (0 when neither is given):
  double requiredResultantN = 0;      // √(F_ax² + (2 M / d)²), the force at the joint face, N
  double slipSafety = 0;              // axial force held at p_min (and in service) / resultant
  double torqueWithAxialForceNm = 0;  // torque still held beside the required axial force, N·m
  // Hub bore at p_max, MPa; safety factors against yield.
  double hubTangentialMpa = 0;    // p (1 + Q_A²) / (1 - Q_A²)
  double hubRadialMpa = 0;        // -p
  double hubStressTrescaMpa = 0;  // shear-stress hypothesis: 2 p / (1 - Q_A²)
  double hubStressMisesMpa = 0;   // p √(3 + Q_A⁴) / (1 - Q_A²)
  double hubSafety = 0;           // Re_A / Tresca stress; brittle: Rm / tangential stress
  double hubSafetyMises = 0;      // Re_A / von Mises stress
  // Shaft at p_max, MPa: at the bore of a hollow shaft, under uniform pressure
  // if solid; both hypotheses agree there (one principal stress is zero).
  double shaftTangentialMpa = 0;    // -2 p / (1 - Q_I²) hollow, -p solid
  double shaftStressTrescaMpa = 0;  // 2 p / (1 - Q_I²) hollow, p solid
  double shaftStressMisesMpa = 0;   // the same value
  double shaftSafety = 0;           // Re_I / shaft stress
  // Largest fit interference (smoothing included) keeping the part elastic, µm:
  // the hub by the shear-stress hypothesis (brittle: unbroken by its tangential
  // stress), the shaft by its equivalent stress.
  double maxElasticInterferenceUm = 0;
  double shaftMaxElasticInterferenceUm = 0;
  // Assembly by heating the hub (or cooling the shaft) so that the largest
  // interference gives way to the assembly clearance Ü.
  double assemblyClearanceUm = 0;       // Ü used, µm
  double hubHeatingTemperatureC = 0;    // ambient + (U_max + Ü) / (α_A d), °C
  double shaftCoolingTemperatureC = 0;  // ambient - (U_max + Ü) / (α_I d), °C
  // In service: the interference changes by 1000 d (α_I ΔT_I - α_A ΔT_A), µm.
  double operatingChangeUm = 0;
  double effectiveMinOperatingUm = 0;  // µm
  double effectiveMaxOperatingUm = 0;  // µm
  double pressureMinOperatingMpa = 0;  // MPa
  double pressureMaxOperatingMpa = 0;  // MPa
  double torqueMinOperatingNm = 0;     // N·m
  double hubSafetyOperating = 0;       // as hubSafety, at p_max in service
  double shaftSafetyOperating = 0;     // as shaftSafety, at p_max in service
  // Every failing result, in the order above.
  std::vector<PressFitFlag> flags;

  bool flagged(PressFitItem item) const;
};

// The whole check. Fails, with a French text naming the input, for inputs
// outside the ranges of PressFitInputs (a hub no larger than the shaft, a bore
// as large as the shaft, a non-positive modulus, a value that is not a number...).
Result<PressFitResults> pressFitResults(const PressFitInputs& in);

// ---- What the screen and the command line show ---------------------------------

// One result as shown: the screen's label and the report's keys, read from
// PressFitResults with a fixed number of decimals, so that the screen and
// `fitwright --shrink-fit` give the very same texts.
struct PressFitLine {
  std::string_view reportKey;             // text report key, unit included ("pression_mini_MPa")
  std::string_view jsonKey;               // JSON key ("pressure_min_mpa")
  std::string_view label;                 // screen label, UTF-8 ("Pression mini")
  std::string_view unit;                  // screen unit, UTF-8 ("MPa"); empty for a ratio
  double PressFitResults::*value;         // the result shown
  int decimals;                           // decimals shown (rounded)
  bool safety;                            // a safety factor: infinite reads "sans objet"
  std::optional<PressFitItem> flaggedBy;  // shown flagged (light red) when this item fails
  bool onlyWithLoad;                      // only when a required torque or force is given
  bool onScreen;                          // the screen shows it (the report shows every line)
};
// Every shown result, in the order the report prints them.
std::span<const PressFitLine> pressFitLines();
// The text of one shown result: rounded to its decimals, "." as the decimal
// mark, trailing zeros dropped, "-0" as "0"; a safety factor is cut instead, as
// the reasons cut it, and an infinite one (a part under no stress) reads
// "sans objet"; a cooling below absolute zero reads "impossible".
std::string pressFitLineText(const PressFitLine& line, const PressFitResults& results);
// The value of one shown result, or none where it means nothing: an infinite
// safety factor, a shaft "cooled" below absolute zero (cooling alone cannot
// assemble that joint).
std::optional<double> pressFitLineValue(const PressFitLine& line, const PressFitResults& results);
// A number rounded to `decimals` decimals as pressFitLineText writes it.
std::string pressFitNumber(double value, int decimals);
inline constexpr std::string_view noSafetyText = "sans objet";
inline constexpr std::string_view impossibleText = "impossible";
// The one line saying how this check differs from the simplified screen.
inline constexpr std::string_view pressFitMethodText =
    "Lamé complet, deux matériaux, contrainte équivalente au moyeu";

// The whole check as text, one "key = value" line each (UTF-8): the method,
// the fit ("H7/s6", as given), d, its deviations and the materials' keys
// ("saisi" when typed), every shown result (those of a load only with one),
// then one "alerte = <reason>" line per flag, or "alerte = aucune". The
// command line prints it; the screen gives it as its report text.
std::string pressFitReportText(const PressFitInputs& in, const PressFitResults& results,
                               std::string_view fit);

// A number as the reasons write it: cut (toward zero) to `decimals` decimals,
// trailing zeros dropped, the program's decimal mark "." ("0.8", "-2.4", "12").
std::string reasonNumber(double value, int decimals);

}  // namespace fw
