// The command-line reports (--fit, --search, --shrink-fit): each runs the
// computation of its screen on the configured data folder and prints the
// result, as text lines or, with --format json, as one JSON value. Shared
// here: the reports' option reader and the JSON writer, so that every report
// reads its values and names its errors the same way.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace fw::app {

// Exit statuses of a report: done, or a wrong value on its command line.
inline constexpr int reportDone = 0;
inline constexpr int reportUsage = 64;

enum class ReportFormat { text, json };

// The words of one report's command line, after its own option
// ("--fit 45 H7/g6 --format json" gives {"45", "H7/g6", "--format", "json"}).
// Options are "--name value" or "--name=value"; other words are positional.
class ReportOptions {
 public:
  // Fails naming the first option that is not in `known` or lacks a value.
  static Result<ReportOptions> parse(const std::vector<std::string>& words,
                                     const std::vector<std::string_view>& known);

  bool has(std::string_view name) const;
  std::optional<std::string> text(std::string_view name) const;
  // A decimal number ("." or "," as the decimal mark) within [low, high], or
  // the fallback when the option is absent; fails with "--name: ..." otherwise.
  Result<double> number(std::string_view name, double low, double high, double fallback) const;
  Result<ReportFormat> format() const;  // --format text|json, text by default
  const std::vector<std::string>& positional() const { return positional_; }

 private:
  std::vector<std::pair<std::string, std::string>> values_;  // option name (with --) and value
  std::vector<std::string> positional_;                      // words that are not options
};

// A decimal number typed by a user: optional sign, digits, at most one "." or
// "," decimal mark; nothing else.
std::optional<double> parseDecimal(std::string_view text);

// Builds one JSON value as text: objects and arrays nest, keys and strings are
// escaped (UTF-8 passes through), numbers print with up to 6 significant
// decimals and no exponent for the values reports hold.
class JsonWriter {
 public:
  JsonWriter& beginObject();
  JsonWriter& endObject();
  JsonWriter& beginArray();
  JsonWriter& endArray();
  JsonWriter& key(std::string_view name);
  JsonWriter& value(std::string_view text);
  JsonWriter& value(const char* text) { return value(std::string_view(text)); }
  JsonWriter& value(double number);
  JsonWriter& value(int number) { return value(static_cast<double>(number)); }
  JsonWriter& value(bool flag);
  JsonWriter& null();
  const std::string& text() const { return out_; }

 private:
  void separate();
  std::string out_;
  std::vector<bool> first_;  // per open object/array: no member written yet
  bool afterKey_ = false;
};

// A number as reports print it: at most `decimals` decimals, trailing zeros
// and a trailing "." dropped, "-0" printed as "0", "." as the decimal mark.
std::string formatReportNumber(double value, int decimals = 3);

// The reports; each returns its exit status (reportDone or reportUsage, its
// message already on standard error). The database is open on the data folder.
int runFitReport(const std::vector<std::string>& words);
int runSearchReport(const std::vector<std::string>& words);
int runShrinkFitReport(const std::vector<std::string>& words);

}  // namespace fw::app
