// Words shared by the messages of the CSV reader and the image check: numbers,
// quoted names and size steps as the tool prints them. Internal to tolerances/.
#pragma once

#include <string>
#include <string_view>

namespace fw::tableText {

// The shortest text of a number ("0.5", "500").
std::string numberText(double value);
// A name in double quotes, as given.
std::string quotedName(std::string_view name);
// A code page 437 name as the messages show it: in UTF-8, quoted.
std::string shownName(std::string_view cp437);
// A size step, "3 to 6 mm".
std::string stepText(double overMm, double upToMm);
// The step of a size range 1..13, "3 to 6 mm".
std::string rangeText(int range);

}  // namespace fw::tableText
