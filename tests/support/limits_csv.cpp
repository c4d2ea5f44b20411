/*
 * Looks up limit deviations by class name and size in a CSV file that is parsed once, on the first
 * lookup, and kept until the process ends. Both lookups share one search: one reports a test
 * failure when no step holds the size, the other answers false, so a test can ask before it reads.
 * A separate helper turns a size into text that fits a test name.
 */
#include "tests/support/limits_csv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace fw::test {

namespace {

struct CsvStep {
  double overMm, upToMm;
  CsvLimits limits;
};

const std::map<std::string, std::vector<CsvStep>>& csvSteps() {
  static const std::map<std::string, std::vector<CsvStep>> steps = [] {
    std::map<std::string, std::vector<CsvStep>> out;
    std::ifstream in(FITWRIGHT_LIMITS_CSV);
    // An unreadable file is reported once, in the test that looks up first; later lookups find an
    // empty map.
    EXPECT_TRUE(in.good()) << FITWRIGHT_LIMITS_CSV;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
      // A CRLF file leaves '\r' on the line; it goes before the empty check so that blank lines
      // are skipped too.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      std::stringstream fields(line);
      std::string name, over, upTo, upper, lower;
      std::getline(fields, name, ',');
      std::getline(fields, over, ',');
      std::getline(fields, upTo, ',');
      std::getline(fields, upper, ',');
      std::getline(fields, lower, ',');
      // std::stod throws on an empty or non-numeric field, so a short row stops the parsing
      // instead of counting as zero.
      out[name].push_back({std::stod(over), std::stod(upTo), {std::stod(upper), std::stod(lower)}});
    }
    return out;
  }();
  return steps;
}

const CsvStep* stepOf(const std::string& name, double sizeMm) {
  const auto found = csvSteps().find(name);
  if (found == csvSteps().end()) return nullptr;
  // Neighbouring steps share a bound: 18 belongs to 10-18, not to 18-30. The pointer stays valid
  // because the map is static and const.
  for (const CsvStep& step : found->second)
    if (step.overMm < sizeMm && sizeMm <= step.upToMm) return &step;
  return nullptr;
}

}  // namespace

CsvLimits csvLimitsAt(const std::string& name, double sizeMm) {
  const CsvStep* step = stepOf(name, sizeMm);
  if (step == nullptr) {
    ADD_FAILURE() << name << " has no step holding " << sizeMm << " mm";
    return {};
  }
  return step->limits;
}

bool csvHasLimits(const std::string& name, double sizeMm) {
  return stepOf(name, sizeMm) != nullptr;
}

std::string sizeName(double sizeMm) {
  std::string text = std::to_string(sizeMm);
  // 14.5 goes "14.500000", "14.5", "14_5"; 100 goes "100.000000", "100.", "100", as the point
  // shields the zeros before it.
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  for (char& c : text)
    if (c == '.') c = '_';
  return text;
}

}  // namespace fw::test
