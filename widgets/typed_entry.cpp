// Typed entry in a value field, the reading and writing of typed numbers, the
// focus frame around the field Tab and Enter act on, and the short message
// written near a field.
#include "widgets/typed_entry.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/text.h"

namespace fw {

TypedEntryState typedEntry;

namespace {

constexpr int blinkMs = 50;      // each half of the cursor's blink
constexpr int sliceMs = 10;      // keys and presses are looked at this often
constexpr int cursorColumn = 2;  // the bar's column in its cell, kept inside the field
constexpr int longestText = 40;

void fill(int colour, int x1, int y1, int x2, int y2) {
  setFillStyle(1, colour);
  bar(x1, y1, x2, y2);
}

// The end of the text that fits in the field with the cursor after it.
std::string visiblePart(const std::string& text, int width) {
  std::size_t start = 0;
  while (start < text.size() && textWidth(std::string_view(text).substr(start)) > width) ++start;
  return text.substr(start);
}

char folded(char c, LetterCase letters) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 128) return c;
  if (letters == LetterCase::upper) return static_cast<char>(std::toupper(u));
  if (letters == LetterCase::lower) return static_cast<char>(std::tolower(u));
  return c;
}

// The character a key adds to the field, or 0 when the field does not take it.
char takenCharacter(int key, const TypedField& field) {
  if (key < ' ' || key > 255 || key == 127) return 0;
  char c = static_cast<char>(key);
  const bool decimal = field.accepted.find('.') != std::string_view::npos;
  if (decimal && c == ',') c = '.';
  // Letters are taken in either case when the field takes one of them.
  const auto inAccepted = [&](char k) { return field.accepted.find(k) != std::string_view::npos; };
  const auto u = static_cast<unsigned char>(c);
  const bool letter = u < 128 && std::isalpha(u) != 0;
  if (!inAccepted(c) && !(letter && (inAccepted(static_cast<char>(std::toupper(u))) ||
                                     inAccepted(static_cast<char>(std::tolower(u))))))
    return 0;
  return folded(c, field.letters);
}

class Entry {
 public:
  explicit Entry(const TypedField& field)
      : field_(field), maxLength_(std::clamp(field.maxLength, 1, longestText)) {}

  TypedText run(std::string_view firstKeys) {
    hidePointer();
    under_ = getImage(field_.x1, field_.y1, field_.x2, field_.y2);
    for (char c : firstKeys) add(static_cast<unsigned char>(c));
    redraw();
    showPointer();
    // The press that opened the field is not one that ends it.
    (void)readButtonPresses(leftButton);
    TypedText result;
    bool done = false;
    bool cursorOn = true;
    std::int64_t nextBlinkMs = clockMs() + blinkMs;
    while (!done) {
      // Keys and presses are looked at every few ms; the cursor blinks on time.
      const std::int64_t waitMs = std::clamp<std::int64_t>(nextBlinkMs - clockMs(), 0, sliceMs);
      if (waitMs > 0) delayMs(static_cast<int>(waitMs));
      if (clockMs() >= nextBlinkMs) {
        cursorOn = !cursorOn;
        hidePointer();
        drawCursor(cursorOn ? blue : field_.background);
        showPointer();
        nextBlinkMs += blinkMs;
      }
      bool changed = false;
      while (!done && keyPressed()) {
        const int key = readKey();
        if (key == escKey) {
          result.end = EntryEnd::cancelled;
          done = true;
        } else if (key == enterKey) {
          result.end = EntryEnd::enter;
          done = true;
        } else if (key == tabKey) {
          result.end = EntryEnd::tab;
          done = true;
        } else if (key == extendedKey) {
          if (keyPressed() && readKey() == scanBackTab) {
            result.end = EntryEnd::backTab;
            done = true;
          }
        } else if (key == backspaceKey) {
          if (!text_.empty()) text_.pop_back();
          changed = true;
        } else {
          changed = add(key) || changed;
        }
      }
      if (!done && readButtonPresses(leftButton) > 0) {
        result.end = EntryEnd::click;
        done = true;
      }
      if (changed && !done) {
        hidePointer();
        redraw();
        showPointer();
        cursorOn = true;
        nextBlinkMs = clockMs() + blinkMs;
      }
    }
    hidePointer();
    putImage(field_.x1, field_.y1, under_);
    showPointer();
    setColor(darkGrey);
    input.lastKey = noKey;
    if (result.end != EntryEnd::cancelled) result.text = text_;
    return result;
  }

 private:
  bool add(int key) {
    const char c = takenCharacter(key, field_);
    if (c == 0 || static_cast<int>(text_.size()) >= maxLength_) return false;
    text_ += c;
    return true;
  }

  int textSpace() const { return field_.x2 - field_.textX - cursorColumn; }

  void drawCursor(int colour) {
    setColor(colour);
    outTextXY(cursorX_, field_.textY, "│"_cp);
    setColor(darkGrey);
  }

  void redraw() {
    fill(field_.background, field_.x1, field_.y1, field_.x2, field_.y2);
    const std::string shown = visiblePart(text_, textSpace());
    setColor(blue);
    if (!shown.empty()) outTextXY(field_.textX, field_.textY, shown);
    cursorX_ = field_.textX + textWidth(shown);
    drawCursor(blue);
  }

  TypedField field_;
  int maxLength_;
  std::string text_;
  Image under_;
  int cursorX_ = 0;
};

// One side of the focus frame: its pixels kept, then painted.
void paintSide(Image& under, int x1, int y1, int x2, int y2) {
  under = getImage(x1, y1, x2, y2);
  fill(focusFrameColour, x1, y1, x2, y2);
}

}  // namespace

TypedText typeInField(const TypedField& field, std::string_view firstKeys) {
  Entry entry(field);
  return entry.run(firstKeys);
}

std::optional<double> parseTypedNumber(std::string_view text, int maxDecimals, bool allowSign) {
  bool negative = false;
  std::size_t i = 0;
  if (allowSign && i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  long long whole = 0;
  int digits = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits) {
    if (whole > 1'000'000'000LL) return std::nullopt;  // far beyond any field's range
    whole = whole * 10 + (text[i] - '0');
  }
  long long fraction = 0;
  int decimals = 0;
  if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
    for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
      if (++decimals > maxDecimals) return std::nullopt;
      fraction = fraction * 10 + (text[i] - '0');
    }
  }
  if (i != text.size() || digits + decimals == 0) return std::nullopt;
  for (int d = decimals; d < 2; ++d) fraction *= 10;
  const long long hundredths = whole * 100 + fraction;
  const double value = static_cast<double>(hundredths) / 100.0;
  return negative ? -value : value;
}

std::string formatTypedNumber(double value) {
  const long long hundredths = std::llround(value * 100.0);
  const long long magnitude = std::llabs(hundredths);
  std::string text = (hundredths < 0 ? "-" : "") + std::to_string(magnitude / 100);
  const long long fraction = magnitude % 100;
  if (fraction != 0) {
    text += '.';
    text += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
  }
  return text;
}

void noteKeyUsed() {
  typedEntry.keyUsed = true;
}

void showFocusFrame(int x, int y, int w, int h) {
  hideFocusFrame();
  if (!typedEntry.keyUsed) return;
  TypedEntryState& s = typedEntry;
  constexpr int out = focusFrameGap + focusFrameThickness;
  s.frameX1 = x - out;
  s.frameY1 = y - out;
  s.frameX2 = x + w + 2 + out;
  s.frameY2 = y + h + 2 + out;
  constexpr int t = focusFrameThickness - 1;
  paintSide(s.frameUnder[0], s.frameX1, s.frameY1, s.frameX2, s.frameY1 + t);
  paintSide(s.frameUnder[1], s.frameX1, s.frameY2 - t, s.frameX2, s.frameY2);
  paintSide(s.frameUnder[2], s.frameX1, s.frameY1, s.frameX1 + t, s.frameY2);
  paintSide(s.frameUnder[3], s.frameX2 - t, s.frameY1, s.frameX2, s.frameY2);
  s.frameShown = true;
  setColor(darkGrey);
}

void hideFocusFrame() {
  TypedEntryState& s = typedEntry;
  if (!s.frameShown) return;
  constexpr int t = focusFrameThickness - 1;
  // In the reverse order of painting, so that the corners come back as they were.
  putImage(s.frameX2 - t, s.frameY1, s.frameUnder[3]);
  putImage(s.frameX1, s.frameY1, s.frameUnder[2]);
  putImage(s.frameX1, s.frameY2 - t, s.frameUnder[1]);
  putImage(s.frameX1, s.frameY1, s.frameUnder[0]);
  s.frameShown = false;
}

void forgetFocusFrame() {
  typedEntry.frameShown = false;
}

void showFieldMessage(int x, int y, std::string_view cp437Text) {
  TypedEntryState& s = typedEntry;
  if (s.messageShown) putImage(s.messageX, s.messageY, s.messageUnder);
  const int x2 = x + textWidth(cp437Text);
  const int y2 = y + textHeight(cp437Text);
  s.messageUnder = getImage(x, y, x2, y2);
  s.messageX = x;
  s.messageY = y;
  s.messageShown = true;
  setColor(fieldMessageColour);
  outTextXY(x, y, cp437Text);
  setColor(darkGrey);
}

void clearFieldMessage() {
  TypedEntryState& s = typedEntry;
  if (!s.messageShown) return;
  hidePointer();
  putImage(s.messageX, s.messageY, s.messageUnder);
  showPointer();
  s.messageShown = false;
}

void enterField(const TypedField& field, std::string_view firstKeys,
                const std::function<void(const std::string& text)>& take,
                const std::function<void(int by)>& moveFocus,
                const std::function<void()>& showFocus) {
  if (!firstKeys.empty()) noteKeyUsed();
  showFocus();
  const TypedText typed = typeInField(field, firstKeys);
  if (typed.end != EntryEnd::click || !typed.text.empty()) noteKeyUsed();
  if (typed.end != EntryEnd::cancelled && !typed.text.empty()) take(typed.text);
  if (typed.end == EntryEnd::tab)
    moveFocus(1);
  else if (typed.end == EntryEnd::backTab)
    moveFocus(-1);
  else
    showFocus();
}

}  // namespace fw
