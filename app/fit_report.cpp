// The --fit report of the command line (see app/reports.h): one fit at one
// size, computed as the CALCULER screen computes it (the same loading and
// the same fit values), printed as the text F2 saves or, with --format json,
// as one object with named keys.
#include "fits/fit_report.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/reports.h"
#include "platform/text.h"
#include "tolerances/database.h"

namespace fw::app {

namespace {

// What the command line asks: "45 H7/g6", "45 H7 g6" or "45 H7/g6" split in
// any way by blanks and one "/".
struct FitQuestion {
  double sizeMm = 0;
  std::string bore;   // code page 437
  std::string shaft;  // code page 437
};

Result<FitQuestion> readQuestion(const std::vector<std::string>& positional) {
  std::string joined;
  for (const std::string& word : positional) joined += word + " ";
  std::vector<std::string> parts;
  std::string part;
  for (const char c : joined) {
    if (c == ' ' || c == '\t' || c == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (parts.size() != 3) return failure("give a size and a pair, as \"45 H7/g6\" or 45 H7 g6");
  const std::optional<double> size = parseDecimal(parts[0]);
  if (!size) return failure("\"" + parts[0] + "\" is not a size in mm");
  if (!(*size > 0 && *size <= 500))
    return failure(parts[0] + " mm is outside the sizes of the tables (over 0 up to 500 mm)");
  FitQuestion question;
  question.sizeMm = *size;
  const auto findIn = [](const PositionList& list, const std::string& utf8,
                         std::string& cp437) -> bool {
    const std::optional<std::string> name = toCp437Strict(utf8);
    if (!name) return false;
    for (int k = 1; k <= list.count; ++k) {
      if (list.names[k] == *name) {
        cp437 = *name;
        return true;
      }
    }
    return false;
  };
  if (!findIn(db.boreList, parts[1], question.bore))
    return failure("\"" + parts[1] + "\" is not a bore position of the tables");
  if (!findIn(db.shaftList, parts[2], question.shaft))
    return failure("\"" + parts[2] + "\" is not a shaft position of the tables");
  return question;
}

void writePosition(JsonWriter& json, const char* prefix, const PositionDetails& p) {
  const std::string k = prefix;
  json.key(k + "_upper_um").value(p.upperUm);
  json.key(k + "_lower_um").value(p.lowerUm);
  json.key(k + "_upper_limit_mm").value(p.upperLimitMm);
  json.key(k + "_lower_limit_mm").value(p.lowerLimitMm);
  json.key(k + "_grade");
  if (p.grade > 0) {
    json.value(p.grade);
  } else {
    json.null();
  }
  json.key(k + "_tolerance_um").value(p.widthUm);
  json.key(k + "_fundamental_um").value(p.fundamentalUm());
  json.key(k + "_values").value(p.source.standard ? "iso" : "database");
  json.key(k + (p.source.standard ? "_iso_step_mm" : "_database_range_mm"))
      .beginArray()
      .value(p.source.overMm)
      .value(p.source.upToMm)
      .endArray();
}

std::string jsonOf(const FitDetails& d) {
  JsonWriter json;
  json.beginObject();
  json.key("size_mm").value(d.sizeMm);
  json.key("bore").value(fromCp437(d.bore.name));
  json.key("shaft").value(fromCp437(d.shaft.name));
  json.key("fit").value(fitNotation(d));
  writePosition(json, "bore", d.bore);
  writePosition(json, "shaft", d.shaft);
  json.key("max_clearance_um").value(d.fit.maxClearance);
  json.key("min_clearance_um").value(d.fit.minClearance);
  json.key("mean_clearance_um").value(d.fit.meanClearance);
  json.key("fit_kind").value(fitKindName(d.kind));
  json.key("fit_kind_text").value(fitKindLabel(d.kind));
  json.key("fit_tolerance_um").value(d.fitToleranceUm);
  // The standard's step when both positions take the standard's values there.
  json.key("iso_step_mm");
  if (d.bore.source.standard && d.shaft.source.standard) {
    json.beginArray().value(d.bore.source.overMm).value(d.bore.source.upToMm).endArray();
  } else {
    json.null();
  }
  json.key("values_source").value(valuesSourceText(d));
  json.endObject();
  return json.text() + "\n";
}

int refuse(const std::string& reason) {
  std::fprintf(stderr, "fitwright: --fit: %s\n", reason.c_str());
  return reportUsage;
}

}  // namespace

int runFitReport(const std::vector<std::string>& words) {
  const Result<ReportOptions> options = ReportOptions::parse(words, {"--format"});
  if (!options) return refuse(options.error());
  const Result<ReportFormat> format = options->format();
  if (!format) return refuse(format.error());
  const Result<FitQuestion> question = readQuestion(options->positional());
  if (!question) return refuse(question.error());

  // The screen's own steps: the selection, the load, the fit values.
  db.selectedBore = question->bore;
  db.selectedShaft = question->shaft;
  db.nominalSize = question->sizeMm;
  loadSelectedDeviations();
  computeFitValues();
  const FitDetails details = currentFitDetails();
  const std::string out = *format == ReportFormat::json ? jsonOf(details) : fitReportText(details);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return reportDone;
}

}  // namespace fw::app
