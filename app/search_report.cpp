// The --search report of the command line (see app/reports.h): the search of
// the CHERCHER screen, by the same engine (findFits), every accepted pair in
// the screen's order, one a line or as a JSON list.
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/reports.h"
#include "fits/fits.h"
#include "platform/text.h"
#include "tolerances/database.h"

namespace fw::app {

namespace {

int usage(const std::string& message) {
  std::fprintf(stderr, "fitwright: %s\n", message.c_str());
  return reportUsage;
}

// Whether the name is in the list.
bool listed(const PositionList& list, const std::string& name) {
  for (int k = 1; k <= list.count; ++k)
    if (list.names[static_cast<std::size_t>(k)] == name) return true;
  return false;
}

// A fixed position from --bore or --shaft, checked against its list.
Result<std::string> fixedPosition(const ReportOptions& options, std::string_view option,
                                  const PositionList& list, const char* what) {
  const std::optional<std::string> given = options.text(option);
  if (!given) return std::string();
  const std::optional<std::string> name = toCp437Strict(*given);
  if (!name || name->empty() || !listed(list, *name))
    return failure(std::string(option) + ": \"" + *given + "\" is not a " + what +
                   " position of the tables");
  return *name;
}

}  // namespace

int runSearchReport(const std::vector<std::string>& words) {
  const Result<ReportOptions> parsed = ReportOptions::parse(
      words, {"--size", "--min-clearance", "--max-clearance", "--bore", "--shaft", "--grade-gap",
              "--mode", "--wanted", "--tolerance", "--format"});
  if (!parsed) return usage(parsed.error());
  const ReportOptions& options = *parsed;
  if (!options.positional().empty())
    return usage("--search: unexpected \"" + options.positional().front() + "\"");
  const Result<ReportFormat> format = options.format();
  if (!format) return usage(format.error());

  SearchState target;
  const Result<double> size = options.number("--size", 1, 500, 30);
  if (!size) return usage(size.error());
  const Result<double> gap = options.number("--grade-gap", 0, 4, 1);
  if (!gap) return usage(gap.error());
  if (*gap != std::floor(*gap))
    return usage("--grade-gap: " + *options.text("--grade-gap") + " is not a whole number");
  target.maxGradeGap = static_cast<int>(*gap);

  // The mode: mini-Maxi with the clearance limits, else --mode with the
  // wanted value and its tolerance.
  const bool bounds = options.has("--min-clearance") || options.has("--max-clearance");
  const std::string mode = options.text("--mode").value_or(bounds ? "mini-maxi" : "mean");
  if (mode == "mini-maxi") {
    if (options.has("--wanted") || options.has("--tolerance"))
      return usage("--wanted and --tolerance belong to --mode mean|mini|maxi");
    if (!options.has("--min-clearance")) return usage("--min-clearance: missing");
    if (!options.has("--max-clearance")) return usage("--max-clearance: missing");
    const Result<double> low = options.number("--min-clearance", -10000, 10000, 0);
    if (!low) return usage(low.error());
    const Result<double> high = options.number("--max-clearance", -10000, 10000, 0);
    if (!high) return usage(high.error());
    if (*low > *high)
      return usage("--min-clearance: " + *options.text("--min-clearance") +
                   " is above --max-clearance " + *options.text("--max-clearance") +
                   ": no fit lies in an empty interval");
    target.searchMode = SearchMode::miniMaxi;
    target.minClearanceLimit = *low;
    target.maxClearanceLimit = *high;
  } else if (mode == "mean" || mode == "mini" || mode == "maxi") {
    if (bounds) return usage("--min-clearance and --max-clearance belong to --mode mini-maxi");
    const Result<double> wanted = options.number("--wanted", -10000, 10000, 50);
    if (!wanted) return usage(wanted.error());
    const Result<double> tolerance = options.number("--tolerance", 0, 10000, 25);
    if (!tolerance) return usage(tolerance.error());
    target.searchMode = mode == "mean"   ? SearchMode::mean
                        : mode == "mini" ? SearchMode::mini
                                         : SearchMode::maxi;
    target.wantedValue = *wanted;
    target.admittedTolerance = *tolerance;
  } else {
    return usage("--mode takes mean, mini, maxi or mini-maxi, not \"" + mode + "\"");
  }

  if (options.has("--bore") && options.has("--shaft"))
    return usage("--bore and --shaft: only one position can stay fixed");
  const Result<std::string> bore = fixedPosition(options, "--bore", db.boreList, "bore");
  if (!bore) return usage(bore.error());
  const Result<std::string> shaft = fixedPosition(options, "--shaft", db.shaftList, "shaft");
  if (!shaft) return usage(shaft.error());

  const FitScan scan = findFits(target, *size, *bore, *shaft);

  std::string out;
  if (*format == ReportFormat::json) {
    JsonWriter json;
    json.beginArray();
    for (const FoundFit& f : scan.found) {
      json.beginObject()
          .key("bore")
          .value(fromCp437(f.bore))
          .key("shaft")
          .value(fromCp437(f.shaft))
          .key("min_clearance_um")
          .value(f.fit.minClearance)
          .key("max_clearance_um")
          .value(f.fit.maxClearance)
          .key("mean_clearance_um")
          .value(f.fit.meanClearance)
          .key("usual")
          .value(f.usual)
          .key("fit_kind")
          .value(fitKindName(fitKindOf(f.fit.minClearance, f.fit.maxClearance)))
          .endObject();
    }
    json.endArray();
    out = json.text() + "\n";
  } else {
    for (const FoundFit& f : scan.found) {
      out += fromCp437(f.bore) + "/" + fromCp437(f.shaft) + " min " +
             formatReportNumber(f.fit.minClearance) + " max " +
             formatReportNumber(f.fit.maxClearance) + " mean " +
             formatReportNumber(f.fit.meanClearance) + (f.usual ? " usual" : "") + "\n";
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return reportDone;
}

}  // namespace fw::app
