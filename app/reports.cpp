// The reports' shared parts: the option reader, decimal numbers as users type
// them, the JSON writer and the number format of every report.
#include "app/reports.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "widgets/widgets.h"

namespace fw::app {

Result<ReportOptions> ReportOptions::parse(const std::vector<std::string>& words,
                                           const std::vector<std::string_view>& known) {
  ReportOptions options;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (!word.starts_with("--")) {
      options.positional_.push_back(word);
      continue;
    }
    std::string name = word;
    std::optional<std::string> value;
    if (const std::size_t equals = word.find('='); equals != std::string::npos) {
      name = word.substr(0, equals);
      value = word.substr(equals + 1);
    }
    if (std::find(known.begin(), known.end(), name) == known.end())
      return failure("unknown option " + name);
    if (!value) {
      if (i + 1 >= words.size()) return failure(name + " needs a value");
      value = words[++i];
    }
    options.values_.emplace_back(name, *value);
  }
  return options;
}

bool ReportOptions::has(std::string_view name) const {
  return text(name).has_value();
}

std::optional<std::string> ReportOptions::text(std::string_view name) const {
  std::optional<std::string> found;  // the last one given wins
  for (const auto& [optionName, value] : values_)
    if (optionName == name) found = value;
  return found;
}

Result<double> ReportOptions::number(std::string_view name, double low, double high,
                                     double fallback) const {
  const std::optional<std::string> given = text(name);
  if (!given) return fallback;
  const std::optional<double> parsed = parseDecimal(*given);
  const std::string range = formatReportNumber(low, 6) + " to " + formatReportNumber(high, 6);
  if (!parsed) return failure(std::string(name) + ": \"" + *given + "\" is not a number");
  if (*parsed < low || *parsed > high)
    return failure(std::string(name) + ": " + *given + " is outside " + range);
  return *parsed;
}

Result<ReportFormat> ReportOptions::format() const {
  const std::optional<std::string> given = text("--format");
  if (!given || *given == "text") return ReportFormat::text;
  if (*given == "json") return ReportFormat::json;
  return failure("--format takes text or json, not \"" + *given + "\"");
}

std::optional<double> parseDecimal(std::string_view text) {
  // The form is checked by hand, then the digits read exactly by from_chars.
  std::string plain;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    if (text[i] == '-') plain += '-';
    ++i;
  }
  bool digits = false, mark = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      plain += c;
    } else if ((c == '.' || c == ',') && !mark) {
      mark = true;
      plain += '.';
    } else {
      return std::nullopt;
    }
  }
  if (!digits || plain.size() > 40) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (error != std::errc() || end != plain.data() + plain.size()) return std::nullopt;
  return value;
}

std::string formatReportNumber(double value, int decimals) {
  return plainNumber(value, decimals);
}

void JsonWriter::separate() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!first_.empty()) {
    if (!first_.back()) out_ += ',';
    first_.back() = false;
  }
}

JsonWriter& JsonWriter::beginObject() {
  separate();
  out_ += '{';
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::endObject() {
  out_ += '}';
  first_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::beginArray() {
  separate();
  out_ += '[';
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::endArray() {
  out_ += ']';
  first_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
  value(name);
  out_ += ':';
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::value(std::string_view text) {
  separate();
  out_ += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out_ += '\\';
      out_ += c;
    } else if (c == '\n') {
      out_ += "\\n";
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out_ += escaped;
    } else {
      out_ += c;
    }
  }
  out_ += '"';
  return *this;
}

JsonWriter& JsonWriter::value(double number) {
  separate();
  out_ += std::isfinite(number) ? formatReportNumber(number, 6) : "null";
  return *this;
}

JsonWriter& JsonWriter::value(bool flag) {
  separate();
  out_ += flag ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::null() {
  separate();
  out_ += "null";
  return *this;
}

}  // namespace fw::app
