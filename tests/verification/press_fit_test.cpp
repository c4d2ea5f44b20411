// The complete shrink-fit check: published worked examples, the README's
// two-material examples, its agreement with the simplified relations, the
// linearity and hub-thickness properties, the flags and refused inputs, the
// material table and the fit lookup through the shipped tables.
#include "verification/press_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "tolerances/database.h"
#include "verification/calculations.h"

namespace fw {
namespace {

PressFitMaterial typed(double eMpa, double poisson, double strengthMpa, double alphaPerK = 12e-6) {
  PressFitMaterial m;
  m.eMpa = eMpa;
  m.poisson = poisson;
  m.strengthMpa = strengthMpa;
  m.alphaPerK = alphaPerK;
  return m;
}

const PressFitMaterial& material(std::string_view key) {
  const PressFitMaterial* m = findPressFitMaterial(key);
  if (m == nullptr) throw std::invalid_argument(std::string(key));
  return *m;
}

// A fit of exactly `interferenceUm` at every point (bore 0/0, shaft U/U).
FitDeviations exactInterference(double interferenceUm) {
  return FitDeviations{0, 0, interferenceUm, interferenceUm};
}

// A joint of one material, solid shaft, smooth surfaces: the published
// calculators' setting.
PressFitInputs smoothJoint(double d, double hubOuter, double length, double interferenceUm,
                           double friction, const PressFitMaterial& both) {
  PressFitInputs in;
  in.diameterMm = d;
  in.hubOuterMm = hubOuter;
  in.lengthMm = length;
  in.fit = exactInterference(interferenceUm);
  in.hub = both;
  in.shaft = both;
  in.rzHubUm = 0;
  in.rzShaftUm = 0;
  in.frictionSlip = friction;
  return in;
}

// 50 mm H7/s6, steel hub 100 mm outside, solid steel shaft, L 50 mm, Rz 4 µm
// each, µ 0.1 (example 3 of the press-fit README).
PressFitInputs h7s6Steel() {
  PressFitInputs in;
  in.diameterMm = 50;
  in.fit = FitDeviations{25, 0, 59, 43};
  in.hubOuterMm = 100;
  in.lengthMm = 50;
  in.hub = typed(210000, 0.3, 305);
  in.shaft = typed(210000, 0.3, 305);
  in.rzHubUm = 4;
  in.rzShaftUm = 4;
  in.frictionSlip = 0.1;
  return in;
}

PressFitResults resultsOf(const PressFitInputs& in) {
  Result<PressFitResults> r = pressFitResults(in);
  EXPECT_TRUE(r.ok()) << r.error();
  return r.valueOr(PressFitResults{});
}

// ---- Worked examples --------------------------------------------------------

// One published figure: the value, read from the results, within half a unit
// of its last printed digit.
struct Figure {
  const char* what;
  double (*of)(const PressFitResults&);
  double value;
  double within;
};

struct ExampleCase {
  const char* name;
  PressFitInputs in;
  std::vector<Figure> figures;
};

void PrintTo(const ExampleCase& c, std::ostream* os) {
  *os << c.name;
}

double pMin(const PressFitResults& r) {
  return r.pressureMinMpa;
}
double pMax(const PressFitResults& r) {
  return r.pressureMaxMpa;
}
double hoop(const PressFitResults& r) {
  return r.hubTangentialMpa;
}
double axialKn(const PressFitResults& r) {
  return r.axialForceMinN / 1000;
}
double axialN(const PressFitResults& r) {
  return r.axialForceMinN;
}
double torque(const PressFitResults& r) {
  return r.torqueMinNm;
}
double kOf(const PressFitResults& r) {
  return r.kFactor;
}
double smoothing(const PressFitResults& r) {
  return r.smoothingUm;
}
double effectiveMin(const PressFitResults& r) {
  return r.effectiveMinUm;
}
double effectiveMax(const PressFitResults& r) {
  return r.effectiveMaxUm;
}
double tresca(const PressFitResults& r) {
  return r.hubStressTrescaMpa;
}
double mises(const PressFitResults& r) {
  return r.hubStressMisesMpa;
}
double shaftRatio(const PressFitResults& r) {
  return r.shaftRatio;
}
// Example 1 gives the safety as the yield strength over the hoop stress.
double safetyOnHoop350(const PressFitResults& r) {
  return 350 / r.hubTangentialMpa;
}

std::vector<ExampleCase> exampleCases() {
  const PressFitMaterial steel350 = typed(210000, 0.3, 350);
  PressFitInputs castIron = h7s6Steel();
  castIron.hub = typed(110000, 0.25, 250);
  castIron.fit = FitDeviations{25, 0, 86, 70};  // H7/u6 at 40-50 mm
  castIron.shaftBoreMm = 20;
  castIron.lengthMm = 40;
  return {
      // Worked example of the press-fit calculator of metricmech.com: pin
      // Ø25.020 in a bore Ø25.000, hub Ø50, L 20 mm, E 210,000 MPa, µ 0.1.
      {"metricmechPin25",
       smoothJoint(25, 50, 20, 20, 0.1, steel350),
       {{"p", pMin, 63, 0.5},
        {"hoop stress", hoop, 105, 0.5},
        {"safety on 350 MPa", safetyOnHoop350, 3.3, 0.05},
        {"axial force", axialN, 9900, 50}}},
      // Worked example of the press-fit calculator of aionlinecalculator.com:
      // d 50, D 80, L 40 mm, E 210 GPa, µ 0.12, interference 0.04 mm, then
      // 0.02 and 0.06 mm.
      {"aionline40um",
       smoothJoint(50, 80, 40, 40, 0.12, steel350),
       {{"p", pMin, 51, 0.5},
        {"axial force kN", axialKn, 38.6, 0.05},
        {"torque", torque, 965, 0.5},
        {"hoop stress", hoop, 117, 0.5}}},
      {"aionline20um",
       smoothJoint(50, 80, 40, 20, 0.12, steel350),
       {{"p", pMin, 25.6, 0.05}, {"torque", torque, 482, 0.5}}},
      {"aionline60um",
       smoothJoint(50, 80, 40, 60, 0.12, steel350),
       {{"p", pMin, 76.8, 0.05}, {"torque", torque, 1447, 0.5}}},
      // Example 3 of the press-fit README, worked out with its relations.
      {"readmeH7s6Steel",
       h7s6Steel(),
       {{"smoothing", smoothing, 6.4, 0.05},
        {"U_w min", effectiveMin, 11.6, 0.05},
        {"U_w max", effectiveMax, 52.6, 0.05},
        {"K", kOf, 2.6667, 0.00005},
        {"p min", pMin, 18.27, 0.005},
        {"p max", pMax, 82.84, 0.005},
        {"torque", torque, 358.7, 0.05},
        {"axial force", axialN, 14349, 0.5},
        {"Tresca", tresca, 220.9, 0.05},
        {"von Mises", mises, 193.3, 0.05}}},
      // Example 4 of the press-fit README: cast-iron hub, H7/u6, hollow shaft.
      {"readmeCastIronHollow",
       castIron,
       {{"Q_I", shaftRatio, 0.4, 1e-12},
        {"K", kOf, 2.4829, 0.00005},
        {"U_w min", effectiveMin, 38.6, 0.05},
        {"U_w max", effectiveMax, 79.6, 0.05},
        {"p min", pMin, 34.20, 0.005},
        {"p max", pMax, 70.53, 0.005}}},
  };
}

class PressFitExample : public ::testing::TestWithParam<ExampleCase> {};

TEST_P(PressFitExample, GivesEveryPublishedFigureWithinItsRounding) {
  const ExampleCase& c = GetParam();
  const PressFitResults r = resultsOf(c.in);
  for (const Figure& f : c.figures) EXPECT_NEAR(f.of(r), f.value, f.within) << f.what;
  EXPECT_TRUE(r.flags.empty()) << r.flags.front().reason;
}

INSTANTIATE_TEST_SUITE_P(Published, PressFitExample, ::testing::ValuesIn(exampleCases()),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(PressFitExample, H7s6SteelAssemblyAndServiceFigures) {
  const PressFitResults r = resultsOf(h7s6Steel());
  // (59 + 50) µm / (12e-6 /K · 50 mm) = 181.67 K above 20 °C.
  EXPECT_NEAR(r.assemblyClearanceUm, 50, 1e-12);
  EXPECT_NEAR(r.hubHeatingTemperatureC, 201.67, 0.005);
  EXPECT_NEAR(r.shaftCoolingTemperatureC, -161.67, 0.005);
  // Everything at 20 °C: nothing changes in service.
  EXPECT_EQ(r.operatingChangeUm, 0);
  EXPECT_EQ(r.pressureMinOperatingMpa, r.pressureMinMpa);
  EXPECT_EQ(r.hubSafetyOperating, r.hubSafety);
  // Solid shaft: uniform pressure, the same by both hypotheses.
  EXPECT_NEAR(r.shaftStressTrescaMpa, r.pressureMaxMpa, 1e-9);
  EXPECT_EQ(r.shaftStressMisesMpa, r.shaftStressTrescaMpa);
  EXPECT_NEAR(r.hubSafety, 305 / 220.9, 0.001);
  EXPECT_NEAR(r.hubSafetyMises, 305 / 193.3, 0.001);
  // The hub's Tresca stress reaches 305 MPa at an effective interference of
  // 305 · 50 · 1000 / 210,000 µm (one material, solid shaft), smoothing added.
  EXPECT_NEAR(r.maxElasticInterferenceUm, 305.0 * 50 * 1000 / 210000 + 6.4, 1e-9);
}

// ---- Agreement with the simplified relations ------------------------------------

struct SimplifiedCase {
  ShrinkFitInputs in;
};

std::string simplifiedName(const SimplifiedCase& c) {
  return "d" + std::to_string(c.in.d) + "D" + std::to_string(c.in.bigD) + "Ra" +
         std::to_string(c.in.raTenths) + "E" + std::to_string(c.in.eThousands);
}

void PrintTo(const SimplifiedCase& c, std::ostream* os) {
  *os << simplifiedName(c);
}

class PressFitAgainstSimplified : public ::testing::TestWithParam<SimplifiedCase> {};

// One material and a solid shaft, Rz = 5 Ra on both surfaces (0.8 · 10 Ra =
// 8 Ra) and the smallest interference of the simplified screen: the same
// pressure, force and torque. Its admissible interference keeps only the
// pressure under Rpe; the hub's own limit is (K + 1) = 2 / (1 - Q²) times
// smaller, the fault the complete check shows.
TEST_P(PressFitAgainstSimplified, GivesTheSamePressureForceAndTorque) {
  const ShrinkFitInputs& s = GetParam().in;
  const ShrinkFitValues simple = shrinkFitValues(s);
  PressFitInputs in;
  in.diameterMm = s.d;
  in.hubOuterMm = s.bigD;
  in.lengthMm = s.length;
  in.fit = exactInterference(s.sMin);
  in.rzHubUm = in.rzShaftUm = 5 * s.raTenths / 10.0;
  in.hub = in.shaft = typed(1000.0 * s.eThousands, 0.3, s.rpe);
  in.frictionSlip = s.fHundredths / 100.0;
  const PressFitResults r = resultsOf(in);
  EXPECT_NEAR(r.pressureMinMpa, simple.pressure, 1e-9 * simple.pressure);
  EXPECT_NEAR(r.axialForceMinN, simple.axialForce, 1e-9 * simple.axialForce);
  EXPECT_NEAR(r.torqueMinNm, simple.torque, 1e-9 * simple.torque);
  const double q2 = (1.0 * s.d / s.bigD) * (1.0 * s.d / s.bigD);
  const double eightRa = 8 * s.raTenths / 10.0;
  EXPECT_NEAR((simple.sMax - eightRa) / (r.maxElasticInterferenceUm - eightRa), 2 / (1 - q2), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Screens, PressFitAgainstSimplified,
                         ::testing::Values(SimplifiedCase{{30, 90, 45, 4, 10, 10, 350,
                                                           210}},  // the screen's opening
                                           SimplifiedCase{{50, 80, 40, 8, 30, 12, 300, 210}},
                                           SimplifiedCase{{20, 30, 30, 2, 9, 20, 90, 70}},
                                           SimplifiedCase{{400, 1200, 600, 6, 150, 5, 150, 100}}),
                         [](const auto& param) { return simplifiedName(param.param); });

// ---- Properties over joints ------------------------------------------------------

struct JointCase {
  const char* name;
  PressFitInputs in;
};

void PrintTo(const JointCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<JointCase> jointCases() {
  PressFitInputs steel = h7s6Steel();
  PressFitInputs castIronHollow = steel;
  castIronHollow.hub = material("fonte-gl250");
  castIronHollow.shaft = material("acier-c45");
  castIronHollow.shaftBoreMm = 20;
  PressFitInputs aluminiumOnSteel = steel;
  aluminiumOnSteel.hub = material("alu-6082");
  aluminiumOnSteel.shaft = material("acier-42crmo4");
  aluminiumOnSteel.hubOuterMm = 70;
  PressFitInputs steelInBronze = steel;
  steelInBronze.hub = material("acier-s235");
  steelInBronze.shaft = material("bronze-cusn12");
  steelInBronze.shaftBoreMm = 35;
  return {{"steelSolid", steel},
          {"castIronHubHollowShaft", castIronHollow},
          {"aluminiumHubThin", aluminiumOnSteel},
          {"bronzeHollowShaft", steelInBronze}};
}

class PressFitJoint : public ::testing::TestWithParam<JointCase> {};

TEST_P(PressFitJoint, PressureTorqueAndStressesGrowLinearlyWithInterference) {
  PressFitInputs in = GetParam().in;
  in.rzHubUm = in.rzShaftUm = 0;
  in.fit = exactInterference(10);
  const PressFitResults base = resultsOf(in);
  ASSERT_GT(base.pressureMinMpa, 0);
  for (const double factor : {0.5, 2.0, 3.0, 7.5}) {
    in.fit = exactInterference(10 * factor);
    const PressFitResults r = resultsOf(in);
    EXPECT_NEAR(r.pressureMinMpa, factor * base.pressureMinMpa, 1e-9) << factor;
    EXPECT_NEAR(r.torqueMinNm, factor * base.torqueMinNm, 1e-9) << factor;
    EXPECT_NEAR(r.hubStressMisesMpa, factor * base.hubStressMisesMpa, 1e-9) << factor;
    EXPECT_NEAR(r.shaftStressTrescaMpa, factor * base.shaftStressTrescaMpa, 1e-9) << factor;
  }
  // No effective interference, no pressure (and no negative one).
  in.fit = exactInterference(-5);
  const PressFitResults loose = resultsOf(in);
  EXPECT_EQ(loose.pressureMinMpa, 0);
  EXPECT_EQ(loose.torqueMinNm, 0);
  EXPECT_TRUE(loose.flagged(PressFitItem::interference));
}

TEST_P(PressFitJoint, AtOnePressureAThinnerHubIsStressedMore) {
  PressFitInputs in = GetParam().in;
  double lastTresca = 0;
  double lastMises = 0;
  double lastLimit = std::numeric_limits<double>::infinity();
  for (const double hubOuter : {200.0, 120.0, 90.0, 70.0, 60.0, 55.0}) {
    in.hubOuterMm = hubOuter;
    const PressFitResults r = resultsOf(in);
    ASSERT_GT(r.pressureMaxMpa, 0);
    const double tresca = r.hubStressTrescaMpa / r.pressureMaxMpa;
    const double mises = r.hubStressMisesMpa / r.pressureMaxMpa;
    EXPECT_GT(tresca, lastTresca) << "D_A " << hubOuter;
    EXPECT_GT(mises, lastMises) << "D_A " << hubOuter;
    // The pressure the hub bears before yielding falls with it.
    const double limitMpa = r.pressureMaxMpa * r.hubSafety;
    EXPECT_LT(limitMpa, lastLimit) << "D_A " << hubOuter;
    lastTresca = tresca;
    lastMises = mises;
    lastLimit = limitMpa;
  }
}

INSTANTIATE_TEST_SUITE_P(Joints, PressFitJoint, ::testing::ValuesIn(jointCases()),
                         [](const auto& param) { return std::string(param.param.name); });

// One material, solid shaft: p = ξ E (1 - Q²) / 2, so the hub's Tresca stress
// 2 p / (1 - Q²) is ξ E whatever the hub, and its von Mises stress rises as the
// hub thins.
TEST(PressFitHub, OneMaterialSolidShaftTrescaStressIsXiTimesE) {
  PressFitInputs in = h7s6Steel();
  double lastMises = 0;
  for (const double hubOuter : {500.0, 150.0, 100.0, 75.0, 60.0, 52.0}) {
    in.hubOuterMm = hubOuter;
    const PressFitResults r = resultsOf(in);
    EXPECT_NEAR(r.hubStressTrescaMpa, 52.6 / 50000 * 210000, 1e-9) << "D_A " << hubOuter;
    EXPECT_GT(r.hubStressMisesMpa, lastMises) << "D_A " << hubOuter;
    lastMises = r.hubStressMisesMpa;
  }
}

TEST(PressFitShaft, HollowShaftBoreCarriesTwicePressureOverOneMinusQSquared) {
  PressFitInputs in = h7s6Steel();
  in.shaftBoreMm = 30;  // Q_I = 0.6
  const PressFitResults r = resultsOf(in);
  EXPECT_NEAR(r.shaftStressTrescaMpa, 2 * r.pressureMaxMpa / (1 - 0.36), 1e-9);
  EXPECT_NEAR(r.shaftTangentialMpa, -r.shaftStressTrescaMpa, 1e-12);
  // A hollow shaft gives way: less pressure than a solid one for one interference.
  EXPECT_LT(r.pressureMaxMpa, resultsOf(h7s6Steel()).pressureMaxMpa);
  // Its elastic limit is the interference at which that stress reaches Re.
  in.fit = exactInterference(r.shaftMaxElasticInterferenceUm);
  EXPECT_NEAR(resultsOf(in).shaftSafety, 1, 1e-9);
}

TEST(PressFitService, EachPartGrowsWithItsOwnTemperature) {
  struct Case {
    const char* what;
    const char* hub;
    const char* shaft;
    double hubC, shaftC;
    double changeUm;  // 1000 d (α_I ΔT_I - α_A ΔT_A), d = 50 mm
  };
  const Case cases[] = {
      {"both steel at 100 °C", "acier-c45", "acier-c45", 100, 100, 0},
      {"steel hub at 120 °C", "acier-c45", "acier-c45", 120, 20, -60},
      {"steel shaft at 70 °C", "acier-c45", "acier-c45", 20, 70, 30},
      {"aluminium hub on steel at 100 °C", "alu-6082", "acier-c45", 100, 100, -44},
      {"cold steel in cast iron", "fonte-gl250", "acier-c45", -20, -20,
       50 * 40 * (11.7 - 12) / 1000},
  };
  for (const Case& c : cases) {
    PressFitInputs in = h7s6Steel();
    in.hub = material(c.hub);
    in.shaft = material(c.shaft);
    in.hubOperatingC = c.hubC;
    in.shaftOperatingC = c.shaftC;
    const PressFitResults r = resultsOf(in);
    EXPECT_NEAR(r.operatingChangeUm, c.changeUm, 1e-9) << c.what;
    EXPECT_NEAR(r.effectiveMinOperatingUm, r.effectiveMinUm + c.changeUm, 1e-9) << c.what;
    EXPECT_NEAR(r.effectiveMaxOperatingUm, r.effectiveMaxUm + c.changeUm, 1e-9) << c.what;
  }
}

// ---- Flags ---------------------------------------------------------------------

struct FlagCase {
  const char* name;
  PressFitInputs in;
  std::vector<PressFitFlag> flags;
};

void PrintTo(const FlagCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<FlagCase> flagCases() {
  std::vector<FlagCase> cases;
  cases.push_back({"soundH7s6", h7s6Steel(), {}});
  {
    // One material, solid shaft: the Tresca stress is ξ E = 0.001 · 210,000 =
    // 210 MPa, 168 / 210 = 0.8.
    PressFitInputs in = smoothJoint(50, 100, 50, 50, 0.1, typed(210000, 0.3, 168));
    cases.push_back(
        {"hubYields", in, {{PressFitItem::hub, false, "le moyeu plastifie : S = 0.8"}}});
  }
  {
    // Grey cast iron, Rm 250 MPa, by its hoop stress: hub Ø55 on a Ø50 steel
    // shaft, 150 µm: K = 0.5238 · 0.7 + 10.524 + 0.26 = 11.150,
    // p = 0.003 · 110,000 / K = 29.60 MPa, σ_t = 10.524 p = 311.5 MPa, S = 0.80.
    PressFitInputs in = smoothJoint(50, 55, 50, 150, 0.1, material("acier-c45"));
    in.hub = material("fonte-gl250");
    cases.push_back(
        {"castIronHubBreaks", in, {{PressFitItem::hub, false, "le moyeu se rompt : S = 0.8"}}});
  }
  {
    // A thin-walled shaft, Q_I = 0.9, Re 150 MPa: K = 11.193, p_max = 19.74 MPa,
    // its bore carries 2 p / 0.19 = 207.8 MPa, S = 0.72.
    PressFitInputs in = h7s6Steel();
    in.shaftBoreMm = 45;
    in.shaft.strengthMpa = 150;
    cases.push_back(
        {"thinShaftYields", in, {{PressFitItem::shaft, false, "l'arbre plastifie : S = 0.72"}}});
  }
  {
    // 358.7 N·m held, 400 N·m asked: 0.8967.
    PressFitInputs in = h7s6Steel();
    in.requiredTorqueNm = 400;
    cases.push_back({"slips", in, {{PressFitItem::slip, false, "l'assemblage glisse : S = 0.89"}}});
  }
  {
    // The same torque and 10 kN along the axis: resultant √(16,000² + 10,000²) N.
    PressFitInputs in = h7s6Steel();
    in.requiredTorqueNm = 400;
    in.requiredAxialForceN = 10000;
    cases.push_back({"slipsUnderTorqueAndForce",
                     in,
                     {{PressFitItem::slip, false, "l'assemblage glisse : S = 0.76"}}});
  }
  {
    // 0.8 · (15 + 15) = 24 µm smoothed off 18 µm.
    PressFitInputs in = h7s6Steel();
    in.rzHubUm = in.rzShaftUm = 15;
    cases.push_back(
        {"roughnessEatsTheSmallestInterference",
         in,
         {{PressFitItem::interference, false, "aucun serrage effectif au minimum : U_w = -6 µm"}}});
  }
  {
    PressFitInputs in = h7s6Steel();
    in.fit = FitDeviations{25, 0, 0, -16};  // H7/h6: at most a contact, then 6.4 µm smoothed
    cases.push_back(
        {"noInterferenceAtAll",
         in,
         {{PressFitItem::interference, false, "aucun serrage effectif : U_w max = -6.4 µm"}}});
  }
  {
    // The hub 100 K warmer: 60 µm lost, the joint holds nothing in service.
    PressFitInputs in = h7s6Steel();
    in.hubOperatingC = 120;
    in.requiredTorqueNm = 100;
    cases.push_back({"hotHubLosesTheInterference",
                     in,
                     {{PressFitItem::interference, true,
                       "en service, le serrage minimal disparaît : U_w = -48.4 µm"},
                      {PressFitItem::slip, true, "en service, l'assemblage glisse : S = 0"}}});
  }
  {
    // A shaft 150 K warmer than the hub: +90 µm in service, p_max 224.6 MPa,
    // 2 p / (1 - Q²) = 598.9 MPa against 305 MPa (S = 0.509); the solid shaft
    // bears p itself (S = 1.36).
    PressFitInputs in = h7s6Steel();
    in.shaftOperatingC = 170;
    cases.push_back({"hotShaftYieldsTheHubInService",
                     in,
                     {{PressFitItem::hub, true, "en service, le moyeu plastifie : S = 0.5"}}});
  }
  return cases;
}

class PressFitFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(PressFitFlags, FlagsEachFailingResultWithItsReason) {
  const FlagCase& c = GetParam();
  const PressFitResults r = resultsOf(c.in);
  ASSERT_EQ(r.flags.size(), c.flags.size());
  for (std::size_t k = 0; k < c.flags.size(); ++k) {
    EXPECT_EQ(r.flags[k].item, c.flags[k].item) << k;
    EXPECT_EQ(r.flags[k].inService, c.flags[k].inService) << k;
    EXPECT_EQ(r.flags[k].reason, c.flags[k].reason) << k;
    EXPECT_TRUE(r.flagged(c.flags[k].item));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PressFitFlags, ::testing::ValuesIn(flagCases()),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(PressFitFlags, ReasonsCutNumbersWithTheProgramsDecimalPoint) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  for (const Case c : {Case{0.8, 2, "0.8"}, Case{0.29, 2, "0.29"}, Case{0.999, 2, "0.99"},
                       Case{-2.4, 1, "-2.4"}, Case{-0.04, 1, "0"}, Case{12, 2, "12"},
                       Case{1.35, 2, "1.35"}, Case{1e300 * 1e300, 2, "infini"}})
    EXPECT_EQ(reasonNumber(c.value, c.decimals), c.text) << c.value;
  // A value too large to cut keeps all its digits.
  const std::string huge = reasonNumber(-1e300, 2);
  EXPECT_EQ(huge.size(), 302u);
  EXPECT_EQ(huge.substr(0, 3), "-10");
}

// ---- What the screen and the command line show ------------------------------------

const PressFitLine& lineOf(std::string_view reportKey) {
  for (const PressFitLine& line : pressFitLines())
    if (line.reportKey == reportKey) return line;
  throw std::invalid_argument(std::string(reportKey));
}

TEST(PressFitShown, KeysAreUniqueAndTheIssuesJsonKeysAreThere) {
  std::set<std::string_view> reportKeys, jsonKeys;
  for (const PressFitLine& line : pressFitLines()) {
    EXPECT_TRUE(reportKeys.insert(line.reportKey).second) << line.reportKey;
    EXPECT_TRUE(jsonKeys.insert(line.jsonKey).second) << line.jsonKey;
    EXPECT_FALSE(line.label.empty()) << line.reportKey;
    for (const char c : line.jsonKey)
      EXPECT_TRUE((c >= 'a' && c <= 'z') || c == '_') << line.jsonKey;
  }
  for (const char* key :
       {"effective_interference_min_um", "effective_interference_max_um", "pressure_min_mpa",
        "pressure_max_mpa", "torque_min_nm", "axial_force_min_n", "hub_stress_mises_mpa",
        "hub_stress_tresca_mpa", "hub_safety", "shaft_stress_mises_mpa",
        "max_elastic_interference_um", "hub_heating_temperature_c"})
    EXPECT_EQ(jsonKeys.count(key), 1u) << key;
}

TEST(PressFitShown, ValuesRoundSafetiesCutAndMeaninglessOnesSaySo) {
  PressFitResults r = resultsOf(h7s6Steel());
  const auto shown = [&](std::string_view key) { return pressFitLineText(lineOf(key), r); };
  EXPECT_EQ(shown("pression_mini_MPa"), "18.27");
  EXPECT_EQ(shown("effort_axial_mini_N"), "14349");
  EXPECT_EQ(shown("facteur_K"), "2.6667");
  EXPECT_EQ(shown("variation_serrage_service_um"), "0");
  r.hubSafety = 0.999;  // cut, as the reasons cut: never "1" for a failing part
  EXPECT_EQ(shown("securite_moyeu"), "0.99");
  r.hubSafety = std::numeric_limits<double>::infinity();
  EXPECT_EQ(shown("securite_moyeu"), "sans objet");
  EXPECT_FALSE(pressFitLineValue(lineOf("securite_moyeu"), r).has_value());
  r.shaftCoolingTemperatureC = -390;
  EXPECT_EQ(shown("temperature_refroidissement_arbre_C"), "impossible");
  EXPECT_FALSE(pressFitLineValue(lineOf("temperature_refroidissement_arbre_C"), r).has_value());
  r.shaftCoolingTemperatureC = -273;
  EXPECT_EQ(shown("temperature_refroidissement_arbre_C"), "-273");
  r.pressureMinMpa = -0.001;
  EXPECT_EQ(shown("pression_mini_MPa"), "0");
}

TEST(PressFitShown, TheTextReportHasOneLineAResultAndItsAlerts) {
  PressFitInputs in = h7s6Steel();
  const std::string quiet = pressFitReportText(in, resultsOf(in), "H7/s6");
  EXPECT_NE(quiet.find("ajustement = H7/s6\n"), std::string::npos);
  EXPECT_NE(quiet.find("\npression_mini_MPa = 18.27\n"), std::string::npos);
  EXPECT_NE(quiet.find("\nmateriau_moyeu = saisi\n"), std::string::npos);
  EXPECT_EQ(quiet.find("securite_glissement"), std::string::npos);  // no load given
  EXPECT_TRUE(quiet.ends_with("\nalerte = aucune\n")) << quiet;
  in.requiredTorqueNm = 400;
  in.hub = material("acier-c45");
  const std::string loaded = pressFitReportText(in, resultsOf(in), "H7/s6");
  EXPECT_NE(loaded.find("\nmateriau_moyeu = acier-c45\n"), std::string::npos);
  EXPECT_NE(loaded.find("\nsecurite_glissement = 0.89\n"), std::string::npos);
  EXPECT_TRUE(loaded.ends_with("\nalerte = l'assemblage glisse : S = 0.89\n")) << loaded;
}

// ---- Refused inputs -------------------------------------------------------------

struct BadInputCase {
  const char* name;
  void (*spoil)(PressFitInputs&);
  const char* named;  // the input the text names
};

void PrintTo(const BadInputCase& c, std::ostream* os) {
  *os << c.name;
}

class PressFitRefuses : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(PressFitRefuses, NamesTheBadInput) {
  PressFitInputs in = h7s6Steel();
  GetParam().spoil(in);
  const Result<PressFitResults> r = pressFitResults(in);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find(GetParam().named), std::string::npos) << r.error();
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, PressFitRefuses,
    ::testing::Values(
        BadInputCase{"zeroDiameter", [](PressFitInputs& in) { in.diameterMm = 0; }, "diamètre d"},
        BadInputCase{"hubNoLargerThanShaft", [](PressFitInputs& in) { in.hubOuterMm = 50; }, "D_A"},
        BadInputCase{"boreAsLargeAsShaft", [](PressFitInputs& in) { in.shaftBoreMm = 50; }, "d_i"},
        BadInputCase{"negativeBore", [](PressFitInputs& in) { in.shaftBoreMm = -1; }, "d_i"},
        BadInputCase{"noLength", [](PressFitInputs& in) { in.lengthMm = 0; }, "longueur L"},
        BadInputCase{"lengthNotANumber", [](PressFitInputs& in) { in.lengthMm = std::nan(""); },
                     "longueur L"},
        BadInputCase{"hubModulusZero", [](PressFitInputs& in) { in.hub.eMpa = 0; },
                     "module E du moyeu"},
        BadInputCase{"shaftPoissonHalf", [](PressFitInputs& in) { in.shaft.poisson = 0.5; },
                     "Poisson de l'arbre"},
        BadInputCase{"shaftStrengthNegative", [](PressFitInputs& in) { in.shaft.strengthMpa = -1; },
                     "résistance de l'arbre"},
        BadInputCase{"hubAlphaZero", [](PressFitInputs& in) { in.hub.alphaPerK = 0; },
                     "dilatation du moyeu"},
        BadInputCase{"negativeRoughness", [](PressFitInputs& in) { in.rzShaftUm = -1; },
                     "Rz de l'arbre"},
        BadInputCase{"noFriction", [](PressFitInputs& in) { in.frictionSlip = 0; }, "frottement"},
        BadInputCase{"boreDeviationsReversed", [](PressFitInputs& in) { in.fit.boreLowerUm = 30; },
                     "alésage"},
        BadInputCase{"belowAbsoluteZero", [](PressFitInputs& in) { in.hubOperatingC = -300; },
                     "moyeu en service"},
        BadInputCase{"negativeTorque", [](PressFitInputs& in) { in.requiredTorqueNm = -5; },
                     "couple requis"},
        BadInputCase{"infiniteClearance",
                     [](PressFitInputs& in) {
                       in.assemblyClearanceUm = std::numeric_limits<double>::infinity();
                     },
                     "jeu de montage"}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- Materials --------------------------------------------------------------------

TEST(PressFitMaterials, TableHoldsTheCommonMaterialsByKey) {
  std::set<std::string_view> keys;
  for (const PressFitMaterial& m : pressFitMaterials()) {
    EXPECT_TRUE(keys.insert(m.key).second) << "twice: " << m.key;
    EXPECT_EQ(findPressFitMaterial(m.key), &m);
    EXPECT_FALSE(m.name.empty()) << m.key;
    EXPECT_GE(m.eMpa, 60000) << m.key;
    EXPECT_LE(m.eMpa, 220000) << m.key;
    EXPECT_GT(m.poisson, 0.2) << m.key;
    EXPECT_LT(m.poisson, 0.4) << m.key;
    EXPECT_GE(m.strengthMpa, 100) << m.key;
    EXPECT_GT(m.alphaPerK, 8e-6) << m.key;
    EXPECT_LT(m.alphaPerK, 25e-6) << m.key;
    // Only the grey cast iron is checked as brittle.
    EXPECT_EQ(m.brittle, m.key == "fonte-gl250") << m.key;
  }
  for (const char* key :
       {"acier-s235", "acier-c45", "fonte-gl250", "fonte-gs400", "alu-6082", "bronze-cusn12"})
    EXPECT_NE(findPressFitMaterial(key), nullptr) << key;
  EXPECT_EQ(findPressFitMaterial("acier"), nullptr);
  EXPECT_EQ(findPressFitMaterial(""), nullptr);
  EXPECT_EQ(material("acier-c45").strengthMpa, 305);
  EXPECT_EQ(material("fonte-gl250").eMpa, 110000);
}

// ---- The fit through the shipped tables ---------------------------------------------

// The shipped database in a fresh working directory.
class PressFitTables : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "fw-pressfit-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    for (const char* name : {"norme.ind", "norme.dat"})
      std::filesystem::copy_file(std::filesystem::path(FITWRIGHT_SHIPPED_DATA_DIR) / name,
                                 dir / name);
    std::filesystem::current_path(dir);
    db = ToleranceState{};
    loadDatabase();
  }
  void TearDown() override {
    closeDatabase();
    db = ToleranceState{};
    std::filesystem::current_path(previous);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir, previous;
};

TEST_F(PressFitTables, H7s6At50mmGivesTheExpectedPressure) {
  const Result<FitDeviations> fit = fitDeviationsAt("H7", "s6", 50);
  ASSERT_TRUE(fit.ok()) << fit.error();
  EXPECT_EQ(fit->boreUpperUm, 25);
  EXPECT_EQ(fit->boreLowerUm, 0);
  EXPECT_EQ(fit->shaftUpperUm, 59);
  EXPECT_EQ(fit->shaftLowerUm, 43);
  PressFitInputs in = h7s6Steel();
  in.fit = *fit;
  EXPECT_NEAR(resultsOf(in).pressureMinMpa, 18.27, 0.005);
}

TEST_F(PressFitTables, TakesTheStandardsFinerStepAtTheSize) {
  struct Case {
    double sizeMm, upperUm, lowerUm;  // u6
  };
  // u6 is +60/+76 over 30 up to 40 mm and +70/+86 over 40 up to 50 mm, one stored range.
  for (const Case c : {Case{35, 76, 60}, Case{40, 76, 60}, Case{45, 86, 70}, Case{50, 86, 70}}) {
    const Result<FitDeviations> fit = fitDeviationsAt("H7", "u6", c.sizeMm);
    ASSERT_TRUE(fit.ok()) << fit.error();
    EXPECT_EQ(fit->shaftUpperUm, c.upperUm) << c.sizeMm;
    EXPECT_EQ(fit->shaftLowerUm, c.lowerUm) << c.sizeMm;
  }
}

TEST_F(PressFitTables, LeavesTheSelectionAsItWas) {
  db.selectedBore = "H8";
  db.selectedShaft = "f7";
  db.nominalSize = 25;
  loadSelectedDeviations();
  computeFitValues();
  const ToleranceState before = db;
  ASSERT_TRUE(fitDeviationsAt("H7", "s6", 50).ok());
  ASSERT_FALSE(fitDeviationsAt("H7", "zz9", 50).ok());
  EXPECT_EQ(db.selectedBore, before.selectedBore);
  EXPECT_EQ(db.selectedShaft, before.selectedShaft);
  EXPECT_EQ(db.nominalSize, before.nominalSize);
  EXPECT_EQ(db.boreTable.upper, before.boreTable.upper);
  EXPECT_EQ(db.shaftTable.lower, before.shaftTable.lower);
  EXPECT_EQ(db.sizeRange, before.sizeRange);
  EXPECT_EQ(db.fit.maxClearance, before.fit.maxClearance);
  EXPECT_EQ(db.fit.shaftUpper, before.fit.shaftUpper);
}

TEST_F(PressFitTables, RefusesUnknownNamesAndSizesOutsideTheTables) {
  struct Case {
    const char* bore;
    const char* shaft;
    double sizeMm;
    const char* named;
  };
  const Case cases[] = {{"H99", "s6", 50, "alésage inconnu des tables : H99"},
                        {"s6", "s6", 50, "alésage inconnu"},  // a shaft's name as the bore
                        {"H7", "H7", 50, "arbre inconnu des tables : H7"},
                        {"H7", "", 50, "arbre inconnu"},
                        {"H7xxxxxx", "s6", 50, "alésage inconnu"},  // longer than any name
                        {"H7", "s6", 0, "hors des tables"},
                        {"H7", "s6", 500.5, "hors des tables"},
                        {"H7", "s6", std::nan(""), "hors des tables"}};
  for (const Case& c : cases) {
    const Result<FitDeviations> fit = fitDeviationsAt(c.bore, c.shaft, c.sizeMm);
    ASSERT_FALSE(fit.ok()) << c.bore << "/" << c.shaft << " " << c.sizeMm;
    EXPECT_NE(fit.error().find(c.named), std::string::npos) << fit.error();
  }
  EXPECT_TRUE(fitDeviationsAt("H7", "s6", 500).ok());
}

}  // namespace
}  // namespace fw
