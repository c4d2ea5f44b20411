// The words the CSV reader and the image check share in their messages:
// numbers, quoted names and size steps.
#include "tolerances/table_text.h"

#include <charconv>
#include <cstddef>

#include "platform/text.h"
#include "tolerances/tables.h"

namespace fw::tableText {

std::string numberText(double value) {
  char buffer[40];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string quotedName(std::string_view name) {
  return "\"" + std::string(name) + "\"";
}

std::string shownName(std::string_view cp437) {
  return quotedName(fromCp437(cp437));
}

std::string stepText(double overMm, double upToMm) {
  return numberText(overMm) + " to " + numberText(upToMm) + " mm";
}

std::string rangeText(int range) {
  return stepText(rangeOverMm(range), rangeUpToMm(range));
}

}  // namespace fw::tableText
