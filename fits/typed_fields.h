// What the CALCULER and CHERCHER screens share to take typing in their value
// fields (not part of the module's interface): the keys a waiting screen acts
// on, the checks of a typed size and position name, and the reading of a
// whole fit typed on one line ("45 H7/g6").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tolerances/database.h"

namespace fw::fitsdetail {

inline constexpr double smallestTypedSizeMm = 0.01;
inline constexpr double largestTypedSizeMm = 500;
inline constexpr int sizeDecimals = 2;  // decimals a typed size may have
inline constexpr const char* sizeRefusal = "Cote entre 0,01 et 500 mm";
inline constexpr const char* sizeDecimalsRefusal = "Cote : deux décimales au plus";
inline constexpr const char* unknownPosition = "Position inconnue : ";
inline constexpr const char* fitLineExample = "Exemple : 45 H7/g6";
inline constexpr int longestShownName = 8;  // characters of a refused name the message repeats

// The characters of the fields: digits with the decimal mark, position names,
// a whole fit on one line.
inline constexpr const char* sizeCharacters = "0123456789.";
inline constexpr const char* nameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
inline constexpr const char* fitLineCharacters =
    "0123456789. /ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// A key a waiting screen acts on, as its wait left it in input.lastKey (an
// extended key's scan code is read here).
enum class ScreenKey { none, tab, backTab, enter, digit, minus, letter };
ScreenKey screenKeyOf(int key);

// The index 1..count of a typed position name in a list, letters compared
// without regard to case ("h7" finds H7, "JS6" finds js6); 0 when not there.
int typedPositionIndex(const PositionList& list, std::string_view typed);

// A typed size in mm, or the message that refuses it (sizeRefusal or
// sizeDecimalsRefusal, UTF-8).
struct TypedSize {
  std::optional<double> sizeMm;  // 0.01..500, to the hundredth
  std::string refusal;           // UTF-8, empty when accepted
};
TypedSize typedSizeOf(std::string_view text);

// A fit typed on one line: a size and two names in either order, separated by
// blanks or "/" or nothing ("45 H7/g6", "45 H7 g6", "45H7/g6", "H7/g6 45"),
// or a size alone, or the two names alone.
struct FitLine {
  std::string sizeText;            // the size as typed, empty when not given
  std::vector<std::string> names;  // the names as typed, in order (bore first)
  bool wellFormed = false;         // at most one size, and no or two names
};
FitLine readFitLine(std::string_view text);

}  // namespace fw::fitsdetail
