// The keys a waiting fits screen acts on, the checks of a typed size and
// position name, and the reading of a whole fit typed on one line.
#include "fits/typed_fields.h"

#include <cctype>

#include "platform/input.h"
#include "platform/keyboard.h"
#include "widgets/typed_entry.h"

namespace fw::fitsdetail {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
char lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

}  // namespace

ScreenKey screenKeyOf(int key) {
  if (key == extendedKey) {
    // The scan code came with the 0; only Shift+Tab means something here.
    return keyPressed() && readKey() == scanBackTab ? ScreenKey::backTab : ScreenKey::none;
  }
  if (key == tabKey) return ScreenKey::tab;
  if (key == enterKey) return ScreenKey::enter;
  if (key == '-') return ScreenKey::minus;
  if (key >= 0 && key < 128 && isDigit(static_cast<char>(key))) return ScreenKey::digit;
  if (key >= 0 && key < 128 && isLetter(static_cast<char>(key))) return ScreenKey::letter;
  return ScreenKey::none;
}

int typedPositionIndex(const PositionList& list, std::string_view typed) {
  if (typed.empty()) return 0;
  for (int k = 1; k <= list.count; ++k) {
    const std::string& name = list.names[static_cast<std::size_t>(k)];
    if (name.size() != typed.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i) same = lower(name[i]) == lower(typed[i]);
    if (same) return k;
  }
  return 0;
}

TypedSize typedSizeOf(std::string_view text) {
  TypedSize result;
  const std::optional<double> mm = parseTypedNumber(text, sizeDecimals, false);
  if (!mm) {
    // A number with too many decimals says so; anything else is no size.
    result.refusal = parseTypedNumber(text, 12, false) ? sizeDecimalsRefusal : sizeRefusal;
    return result;
  }
  if (*mm < smallestTypedSizeMm || *mm > largestTypedSizeMm) {
    result.refusal = sizeRefusal;
    return result;
  }
  result.sizeMm = mm;
  return result;
}

FitLine readFitLine(std::string_view text) {
  FitLine line;
  int numbers = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '/') {
      ++i;
    } else if (isDigit(c) || c == '.' || c == ',') {
      const std::size_t start = i;
      while (i < text.size() && (isDigit(text[i]) || text[i] == '.' || text[i] == ',')) ++i;
      line.sizeText = std::string(text.substr(start, i - start));
      ++numbers;
    } else if (isLetter(c)) {
      // A name is its letters and the grade after them: "H7g6" is two names.
      const std::size_t start = i;
      while (i < text.size() && isLetter(text[i])) ++i;
      while (i < text.size() && isDigit(text[i])) ++i;
      line.names.emplace_back(text.substr(start, i - start));
    } else {
      return line;  // not well formed
    }
  }
  line.wellFormed = numbers <= 1 && (line.names.empty() || line.names.size() == 2) &&
                    (numbers == 1 || !line.names.empty());
  return line;
}

}  // namespace fw::fitsdetail
