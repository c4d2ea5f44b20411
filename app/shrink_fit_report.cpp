// The --shrink-fit report of the command line (see app/reports.h): the complete
// shrink-fit check of a fit at its size, the very engine and the very texts of
// the "Frettage : vérification complète" screen, printed one result a line
// ("pression_mini_MPa = 18.27") or as one JSON object.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/reports.h"
#include "platform/text.h"
#include "verification/press_fit.h"

namespace fw::app {

namespace {

// Every option of the report.
const std::vector<std::string_view> knownOptions = {"--size",
                                                    "--fit",
                                                    "--hub-outer",
                                                    "--shaft-bore",
                                                    "--length",
                                                    "--hub-material",
                                                    "--shaft-material",
                                                    "--hub-e",
                                                    "--hub-nu",
                                                    "--hub-re",
                                                    "--hub-alpha",
                                                    "--shaft-e",
                                                    "--shaft-nu",
                                                    "--shaft-re",
                                                    "--shaft-alpha",
                                                    "--rz-hub",
                                                    "--rz-shaft",
                                                    "--friction",
                                                    "--friction-assembly",
                                                    "--ambient",
                                                    "--hub-temperature",
                                                    "--shaft-temperature",
                                                    "--assembly-clearance",
                                                    "--torque",
                                                    "--axial-force",
                                                    "--format"};

constexpr double largestSizeMm = 500;
constexpr double largeMm = 100000;  // a generous bound on a diameter or a length
constexpr double hotC = 2000;       // a generous bound on a temperature

// A value refused: "fitwright: <option>: <reason>" on the standard error.
int refuse(const std::string& message) {
  std::fprintf(stderr, "fitwright: %s\n", message.c_str());
  return reportUsage;
}

// The material of a part: the table's entry named by --<part>-material, then
// each property given on the command line in its place (a typed material).
Result<PressFitMaterial> materialOf(const ReportOptions& options, const std::string& part) {
  const std::string materialOption = "--" + part + "-material";
  PressFitMaterial material = *findPressFitMaterial("acier-c45");
  if (const std::optional<std::string> key = options.text(materialOption)) {
    const PressFitMaterial* found = findPressFitMaterial(*key);
    if (found == nullptr) {
      std::string keys;
      for (const PressFitMaterial& m : pressFitMaterials())
        keys += (keys.empty() ? "" : ", ") + std::string(m.key);
      return failure(materialOption + ": unknown material \"" + *key + "\" (" + keys + ")");
    }
    material = *found;
  }
  struct Property {
    const char* suffix;
    double PressFitMaterial::*field;
    double low, high;
  };
  const Property properties[] = {{"-e", &PressFitMaterial::eMpa, 1, 1e7},
                                 {"-nu", &PressFitMaterial::poisson, 0, 0.4999},
                                 {"-re", &PressFitMaterial::strengthMpa, 1, 1e5},
                                 {"-alpha", &PressFitMaterial::alphaPerK, 1e-8, 1e-3}};
  bool typed = false;
  for (const Property& p : properties) {
    const std::string name = "--" + part + p.suffix;
    if (!options.has(name)) continue;
    Result<double> value = options.number(name, p.low, p.high, 0);
    if (!value) return failure(value.error());
    material.*p.field = *value;
    typed = true;
  }
  if (typed) {
    // Typed values: no longer the table's material (a brittle one stays brittle).
    material.key = {};
    material.name = {};
  }
  return material;
}

// The fit "H7/s6" at the size, through the database.
Result<FitDeviations> fitOf(const std::string& fit, double sizeMm) {
  const std::size_t slash = fit.find('/');
  if (slash == std::string::npos || slash == 0 || slash + 1 == fit.size())
    return failure("--fit: \"" + fit + "\" is not a bore/shaft pair such as H7/s6");
  Result<FitDeviations> deviations =
      fitDeviationsAt(toCp437(fit.substr(0, slash)), toCp437(fit.substr(slash + 1)), sizeMm);
  if (!deviations) return failure("--fit: " + deviations.error());
  return deviations;
}

struct Reading {
  PressFitInputs in;
  std::string fit;
  bool withLoad = false;  // a required torque or axial force is given
};

Result<Reading> readInputs(const ReportOptions& options) {
  Reading r;
  PressFitInputs& in = r.in;
  if (!options.positional().empty())
    return failure("--shrink-fit: unexpected word \"" + options.positional().front() + "\"");
  if (!options.has("--size")) return failure("--size: the joint diameter is needed (mm)");
  if (!options.has("--fit")) return failure("--fit: the fit is needed (such as H7/s6)");
  Result<double> size = options.number("--size", 0, largestSizeMm, 0);
  if (!size) return failure(size.error());
  if (*size <= 0) return failure("--size: " + *options.text("--size") + " is not above 0");
  in.diameterMm = *size;
  r.fit = *options.text("--fit");

  // A value with its range; the fallback when absent.
  std::string problem;
  auto number = [&](std::string_view name, double low, double high, double fallback) {
    Result<double> value = options.number(name, low, high, fallback);
    if (!value) {
      if (problem.empty()) problem = value.error();
      return fallback;
    }
    return *value;
  };
  const double d = in.diameterMm;
  in.hubOuterMm = number("--hub-outer", 0, largeMm, 2 * d);
  if (problem.empty() && in.hubOuterMm <= d)
    problem = "--hub-outer: " + formatReportNumber(in.hubOuterMm, 6) + " is not above the size " +
              formatReportNumber(d, 6);
  in.shaftBoreMm = number("--shaft-bore", 0, largeMm, 0);
  if (problem.empty() && in.shaftBoreMm >= d)
    problem = "--shaft-bore: " + formatReportNumber(in.shaftBoreMm, 6) + " is not below the size " +
              formatReportNumber(d, 6);
  in.lengthMm = number("--length", 0, largeMm, d);
  if (problem.empty() && in.lengthMm <= 0)
    problem = "--length: " + options.text("--length").value_or("0") + " is not above 0";
  in.rzHubUm = number("--rz-hub", 0, 1000, in.rzHubUm);
  in.rzShaftUm = number("--rz-shaft", 0, 1000, in.rzShaftUm);
  in.frictionSlip = number("--friction", 0.001, 2, in.frictionSlip);
  if (options.has("--friction-assembly"))
    in.frictionAssembly = number("--friction-assembly", 0.001, 2, in.frictionSlip);
  in.ambientC = number("--ambient", -273.15, hotC, in.ambientC);
  in.hubOperatingC = number("--hub-temperature", -273.15, hotC, in.ambientC);
  in.shaftOperatingC = number("--shaft-temperature", -273.15, hotC, in.ambientC);
  if (options.has("--assembly-clearance"))
    in.assemblyClearanceUm = number("--assembly-clearance", 0, 100000, 0);
  if (options.has("--torque")) in.requiredTorqueNm = number("--torque", 0, 1e9, 0);
  if (options.has("--axial-force")) in.requiredAxialForceN = number("--axial-force", 0, 1e10, 0);
  r.withLoad = in.requiredTorqueNm.has_value() || in.requiredAxialForceN.has_value();
  if (!problem.empty()) return failure(problem);

  Result<PressFitMaterial> hub = materialOf(options, "hub");
  if (!hub) return failure(hub.error());
  in.hub = *hub;
  Result<PressFitMaterial> shaft = materialOf(options, "shaft");
  if (!shaft) return failure(shaft.error());
  in.shaft = *shaft;

  Result<FitDeviations> fit = fitOf(r.fit, d);
  if (!fit) return failure(fit.error());
  in.fit = *fit;
  return r;
}

std::string materialText(const PressFitMaterial& m) {
  return m.key.empty() ? "saisi" : std::string(m.key);
}
const char* itemName(PressFitItem item) {
  switch (item) {
    case PressFitItem::interference:
      return "interference";
    case PressFitItem::slip:
      return "slip";
    case PressFitItem::hub:
      return "hub";
    case PressFitItem::shaft:
      return "shaft";
  }
  return "";
}

void printJson(const Reading& r, const PressFitResults& results) {
  const PressFitInputs& in = r.in;
  JsonWriter json;
  json.beginObject();
  json.key("method").value(pressFitMethodText);
  json.key("fit").value(r.fit);
  json.key("size_mm").value(in.diameterMm);
  json.key("bore_upper_um").value(in.fit.boreUpperUm);
  json.key("bore_lower_um").value(in.fit.boreLowerUm);
  json.key("shaft_upper_um").value(in.fit.shaftUpperUm);
  json.key("shaft_lower_um").value(in.fit.shaftLowerUm);
  json.key("hub_material").value(materialText(in.hub));
  json.key("shaft_material").value(materialText(in.shaft));
  for (const PressFitLine& line : pressFitLines()) {
    json.key(line.jsonKey);
    // A value that means nothing here (no load given, a part under no
    // stress, a cooling below absolute zero) is null.
    const std::optional<double> value = pressFitLineValue(line, results);
    if ((line.onlyWithLoad && !r.withLoad) || !value)
      json.null();
    else
      json.value(*value);
  }
  json.key("flags").beginArray();
  for (const PressFitFlag& flag : results.flags) {
    json.beginObject();
    json.key("item").value(itemName(flag.item));
    json.key("in_service").value(flag.inService);
    json.key("reason").value(flag.reason);
    json.endObject();
  }
  json.endArray();
  json.endObject();
  std::printf("%s\n", json.text().c_str());
}

}  // namespace

int runShrinkFitReport(const std::vector<std::string>& words) {
  Result<ReportOptions> options = ReportOptions::parse(words, knownOptions);
  if (!options) return refuse("--shrink-fit: " + options.error());
  Result<ReportFormat> format = options->format();
  if (!format) return refuse(format.error());
  Result<Reading> reading = readInputs(*options);
  if (!reading) return refuse(reading.error());
  Result<PressFitResults> results = pressFitResults(reading->in);
  if (!results) return refuse("--shrink-fit: " + results.error());
  if (*format == ReportFormat::json)
    printJson(*reading, *results);
  else
    std::fputs(pressFitReportText(reading->in, *results, reading->fit).c_str(), stdout);
  return reportDone;
}

}  // namespace fw::app
