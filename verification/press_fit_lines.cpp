// The results of the complete shrink-fit check as they are shown: one table
// of labels, report keys, units and decimals that the screen and the command
// line both read, the text of each value and the whole check as text.
#include <cmath>
#include <cstdio>
#include <string>

#include "verification/press_fit.h"
#include "widgets/widgets.h"

namespace fw {

namespace {

using R = PressFitResults;
constexpr auto hub = PressFitItem::hub;
constexpr auto shaft = PressFitItem::shaft;
constexpr auto slip = PressFitItem::slip;
constexpr auto interference = PressFitItem::interference;
constexpr std::optional<PressFitItem> none;
constexpr double absoluteZeroC = -273.15;

// reportKey, jsonKey, label, unit, value, decimals, safety, flaggedBy, onlyWithLoad, onScreen
constexpr PressFitLine lines[] = {
    {"serrage_mini_um", "interference_min_um", "Serrage mini de l'ajustement", "µm",
     &R::interferenceMinUm, 1, false, none, false, false},
    {"serrage_maxi_um", "interference_max_um", "Serrage maxi de l'ajustement", "µm",
     &R::interferenceMaxUm, 1, false, none, false, false},
    {"lissage_um", "smoothing_um", "Lissage 0.8 (RzA + RzI)", "µm", &R::smoothingUm, 1, false, none,
     false, false},
    {"serrage_effectif_mini_um", "effective_interference_min_um", "Serrage effectif mini", "µm",
     &R::effectiveMinUm, 1, false, interference, false, true},
    {"serrage_effectif_maxi_um", "effective_interference_max_um", "Serrage effectif maxi", "µm",
     &R::effectiveMaxUm, 1, false, none, false, true},
    {"facteur_K", "k_factor", "Facteur K", "", &R::kFactor, 4, false, none, false, false},
    {"pression_mini_MPa", "pressure_min_mpa", "Pression mini", "MPa", &R::pressureMinMpa, 2, false,
     interference, false, true},
    {"pression_maxi_MPa", "pressure_max_mpa", "Pression maxi", "MPa", &R::pressureMaxMpa, 2, false,
     none, false, true},
    {"couple_mini_Nm", "torque_min_nm", "Couple transmissible", "N.m", &R::torqueMinNm, 1, false,
     slip, false, true},
    {"effort_axial_mini_N", "axial_force_min_n", "Effort axial transmissible", "N",
     &R::axialForceMinN, 0, false, slip, false, true},
    {"effort_emmanchement_maxi_N", "press_in_force_max_n", "Effort d'emmanchement maxi", "N",
     &R::pressInForceMaxN, 0, false, none, false, false},
    {"effort_resultant_requis_N", "required_resultant_n", "Effort résultant requis", "N",
     &R::requiredResultantN, 0, false, none, true, false},
    {"securite_glissement", "slip_safety", "Sécurité au glissement", "", &R::slipSafety, 2, true,
     slip, true, true},
    {"couple_avec_effort_axial_Nm", "torque_with_axial_force_nm", "Couple avec l'effort axial",
     "N.m", &R::torqueWithAxialForceNm, 1, false, none, true, false},
    {"contrainte_tangentielle_moyeu_MPa", "hub_tangential_stress_mpa",
     "Contrainte tangentielle au moyeu", "MPa", &R::hubTangentialMpa, 1, false, none, false, false},
    {"contrainte_moyeu_tresca_MPa", "hub_stress_tresca_mpa", "Contrainte moyeu (Tresca)", "MPa",
     &R::hubStressTrescaMpa, 1, false, hub, false, true},
    {"contrainte_moyeu_mises_MPa", "hub_stress_mises_mpa", "Contrainte moyeu (von Mises)", "MPa",
     &R::hubStressMisesMpa, 1, false, none, false, true},
    {"securite_moyeu", "hub_safety", "Sécurité du moyeu", "", &R::hubSafety, 2, true, hub, false,
     true},
    {"securite_moyeu_mises", "hub_safety_mises", "Sécurité du moyeu (von Mises)", "",
     &R::hubSafetyMises, 2, true, none, false, false},
    {"contrainte_arbre_tresca_MPa", "shaft_stress_tresca_mpa", "Contrainte arbre (Tresca)", "MPa",
     &R::shaftStressTrescaMpa, 1, false, none, false, false},
    {"contrainte_arbre_mises_MPa", "shaft_stress_mises_mpa", "Contrainte équivalente arbre", "MPa",
     &R::shaftStressMisesMpa, 1, false, shaft, false, true},
    {"securite_arbre", "shaft_safety", "Sécurité de l'arbre", "", &R::shaftSafety, 2, true, shaft,
     false, true},
    {"serrage_maxi_elastique_moyeu_um", "max_elastic_interference_um",
     "Serrage maxi élastique (moyeu)", "µm", &R::maxElasticInterferenceUm, 1, false, hub, false,
     true},
    {"serrage_maxi_elastique_arbre_um", "shaft_max_elastic_interference_um",
     "Serrage maxi élastique (arbre)", "µm", &R::shaftMaxElasticInterferenceUm, 1, false, shaft,
     false, true},
    {"jeu_montage_um", "assembly_clearance_um", "Jeu de montage", "µm", &R::assemblyClearanceUm, 1,
     false, none, false, false},
    {"temperature_chauffage_moyeu_C", "hub_heating_temperature_c", "Moyeu chauffé au montage à",
     "degrés", &R::hubHeatingTemperatureC, 0, false, none, false, true},
    {"temperature_refroidissement_arbre_C", "shaft_cooling_temperature_c", "ou arbre refroidi à",
     "degrés", &R::shaftCoolingTemperatureC, 0, false, none, false, true},
    {"variation_serrage_service_um", "operating_change_um", "Variation du serrage en service", "µm",
     &R::operatingChangeUm, 1, false, none, false, true},
    {"serrage_effectif_mini_service_um", "effective_interference_min_operating_um",
     "Serrage effectif mini en service", "µm", &R::effectiveMinOperatingUm, 1, false, none, false,
     false},
    {"serrage_effectif_maxi_service_um", "effective_interference_max_operating_um",
     "Serrage effectif maxi en service", "µm", &R::effectiveMaxOperatingUm, 1, false, none, false,
     false},
    {"pression_mini_service_MPa", "pressure_min_operating_mpa", "Pression mini en service", "MPa",
     &R::pressureMinOperatingMpa, 2, false, none, false, true},
    {"pression_maxi_service_MPa", "pressure_max_operating_mpa", "Pression maxi en service", "MPa",
     &R::pressureMaxOperatingMpa, 2, false, none, false, false},
    {"couple_mini_service_Nm", "torque_min_operating_nm", "Couple transmissible en service", "N.m",
     &R::torqueMinOperatingNm, 1, false, none, false, false},
    {"securite_moyeu_service", "hub_safety_operating", "Sécurité du moyeu en service", "",
     &R::hubSafetyOperating, 2, true, none, false, false},
    {"securite_arbre_service", "shaft_safety_operating", "Sécurité de l'arbre en service", "",
     &R::shaftSafetyOperating, 2, true, none, false, false},
};

}  // namespace

std::span<const PressFitLine> pressFitLines() {
  return lines;
}

std::string pressFitNumber(double value, int decimals) {
  if (!std::isfinite(value)) return value > 0 ? "infini" : value < 0 ? "-infini" : "?";
  return plainNumber(value, decimals);
}

std::optional<double> pressFitLineValue(const PressFitLine& line, const PressFitResults& results) {
  const double value = results.*line.value;
  if (line.safety && std::isinf(value)) return std::nullopt;
  if (line.value == &R::shaftCoolingTemperatureC && value < absoluteZeroC) return std::nullopt;
  return value;
}

std::string pressFitLineText(const PressFitLine& line, const PressFitResults& results) {
  const std::optional<double> shown = pressFitLineValue(line, results);
  if (!shown) return std::string(line.safety ? noSafetyText : impossibleText);
  const double value = *shown;
  if (!line.safety) return pressFitNumber(value, line.decimals);
  // Cut as the flags' reasons cut it, so that a failing factor never reads 1.
  return reasonNumber(value, line.decimals);
}

std::string pressFitReportText(const PressFitInputs& in, const PressFitResults& results,
                               std::string_view fit) {
  std::string text;
  auto line = [&](std::string_view key, std::string_view value) {
    text.append(key).append(" = ").append(value).append("\n");
  };
  auto materialKey = [](const PressFitMaterial& m) {
    return m.key.empty() ? std::string("saisi") : std::string(m.key);
  };
  line("methode", pressFitMethodText);
  line("ajustement", fit);
  line("diametre_mm", pressFitNumber(in.diameterMm, 3));
  line("ecart_superieur_alesage_um", pressFitNumber(in.fit.boreUpperUm, 1));
  line("ecart_inferieur_alesage_um", pressFitNumber(in.fit.boreLowerUm, 1));
  line("ecart_superieur_arbre_um", pressFitNumber(in.fit.shaftUpperUm, 1));
  line("ecart_inferieur_arbre_um", pressFitNumber(in.fit.shaftLowerUm, 1));
  line("materiau_moyeu", materialKey(in.hub));
  line("materiau_arbre", materialKey(in.shaft));
  const bool withLoad = in.requiredTorqueNm.has_value() || in.requiredAxialForceN.has_value();
  for (const PressFitLine& shown : pressFitLines())
    if (!shown.onlyWithLoad || withLoad) line(shown.reportKey, pressFitLineText(shown, results));
  if (results.flags.empty()) line("alerte", "aucune");
  for (const PressFitFlag& flag : results.flags) line("alerte", flag.reason);
  return text;
}

}  // namespace fw
