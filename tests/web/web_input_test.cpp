// The page's keys as the program receives them, which keys the browser keeps,
// and page points mapped to the surface.
#include "web/web_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "platform/input.h"
#include "platform/keyboard.h"

namespace fw {
namespace {

struct KeyCase {
  std::string_view domKey;
  int code;
  bool extended;
};

TEST(WebKeys, KeysReachTheProgramInCodePage437OrAsExtendedKeys) {
  const KeyCase cases[] = {
      {"a", 'a', false},
      {"A", 'A', false},
      {"7", '7', false},
      {" ", ' ', false},
      {"-", '-', false},
      {".", '.', false},
      {"é", 130, false},
      {"è", 138, false},
      {"ê", 136, false},
      {"à", 133, false},
      {"ç", 135, false},
      {"ù", 151, false},
      {"É", 144, false},
      {"µ", 230, false},
      {"°", 248, false},
      {"²", 253, false},
      {"Escape", escKey, false},
      {"Enter", enterKey, false},
      {"Backspace", 8, false},
      {"Tab", 9, false},
      {"ArrowUp", scanUp, true},
      {"ArrowDown", scanDown, true},
      {"ArrowLeft", scanLeft, true},
      {"ArrowRight", scanRight, true},
      {"Home", scanHome, true},
      {"End", scanEnd, true},
      {"PageUp", scanPgUp, true},
      {"PageDown", scanPgDn, true},
      {"Insert", scanIns, true},
      {"Delete", scanDel, true},
      {"F1", scanF1, true},
      {"F5", scanF1 + 4, true},
      {"F10", scanF1 + 9, true},
      {"F11", scanF11, true},
      {"F12", scanF12, true},
  };
  for (const KeyCase& c : cases) {
    const std::optional<WebKey> key = webKeyOf(c.domKey);
    ASSERT_TRUE(key.has_value()) << c.domKey;
    EXPECT_EQ(key->code, c.code) << c.domKey;
    EXPECT_EQ(key->extended, c.extended) << c.domKey;
  }
}

TEST(WebKeys, ShiftTabIsTheBackTabKeyAndShiftLeavesOtherKeysAlone) {
  const std::optional<WebKey> backTab = webKeyOf("Tab", true);
  ASSERT_TRUE(backTab.has_value());
  EXPECT_EQ(backTab->code, scanBackTab);
  EXPECT_TRUE(backTab->extended);
  // A shifted character comes as its own character; Shift changes nothing more.
  for (const KeyCase& c : {KeyCase{"A", 'A', false}, KeyCase{"Enter", enterKey, false},
                           KeyCase{"ArrowUp", scanUp, true}}) {
    const std::optional<WebKey> key = webKeyOf(c.domKey, true);
    ASSERT_TRUE(key.has_value()) << c.domKey;
    EXPECT_EQ(key->code, c.code) << c.domKey;
    EXPECT_EQ(key->extended, c.extended) << c.domKey;
  }
}

TEST(WebKeys, KeysOfNoUseGiveNothing) {
  // Modifiers and other named keys, function keys the program has no code
  // for, characters outside code page 437, two characters, control codes.
  for (std::string_view domKey :
       {"", "Shift", "Control", "Alt", "AltGraph", "Meta", "CapsLock", "Dead", "Unidentified", "F0",
        "F13", "F1x", "€", "ab", "\x01", "\x7f", "\xff"})
    EXPECT_FALSE(webKeyOf(domKey).has_value()) << domKey;
}

TEST(WebKeys, CharactersWithoutACodePage437FormGoAsTypedText) {
  // "€" and "✓" reach a name field, which refuses them by name; a code page
  // 437 letter is an ordinary key, and named keys and malformed text are not
  // characters at all.
  for (std::string_view domKey : {"€", "✓", "\u0153"})
    EXPECT_TRUE(isForeignCharacter(domKey)) << domKey;
  for (std::string_view domKey : {"é", "a", "Shift", "Dead", "ab", "", "\xff", "\xe2\x82"})
    EXPECT_FALSE(isForeignCharacter(domKey)) << domKey;
}

struct KeepCase {
  const char* what;
  std::string_view domKey;
  bool ctrl, alt, meta;
  bool kept;  // the browser's default action stays
};

TEST(WebKeys, TheBrowserKeepsItsShortcutsAndDeadKeysOnly) {
  const KeepCase cases[] = {
      {"Ctrl+R reloads", "r", true, false, false, true},
      {"the system key's shortcuts", "w", false, false, true, true},
      {"Alt+Left goes back", "ArrowLeft", false, true, false, true},
      {"Alt+letter opens a browser menu", "a", false, true, false, true},
      {"dead keys compose", "Dead", false, false, false, true},
      {"F5 reloads", "F5", false, false, false, true},
      {"F11 is full screen", "F11", false, false, false, true},
      {"F12 opens the developer tools", "F12", false, false, false, true},
      {"AltGr comes as Ctrl+Alt and types", "@", true, true, false, false},
      {"F1 is the program's", "F1", false, false, false, false},
      {"Tab is the program's", "Tab", false, false, false, false},
      {"Backspace is the program's", "Backspace", false, false, false, false},
      {"Space is the program's", " ", false, false, false, false},
  };
  for (const KeepCase& c : cases)
    EXPECT_EQ(browserKeeps(c.domKey, c.ctrl, c.alt, c.meta), c.kept) << c.what;
}

struct PointCase {
  double pageX, pageY;  // CSS pixels
  int x, y;             // surface pixels
};

TEST(WebPointer, PagePointsMapToTheSurfaceAndClampToIt) {
  // A canvas at (100, 50) shown at twice its size.
  const PointCase doubled[] = {
      {100, 50, 0, 0},      {101.9, 51.9, 0, 0}, {102, 52, 1, 1},    {1379.9, 1009.9, 639, 479},
      {740, 530, 320, 240}, {0, 0, 0, 0},        {99.5, 49.5, 0, 0}, {5000, 5000, 639, 479},
      {1380, 50, 639, 0},
  };
  for (const PointCase& c : doubled) {
    int x = -1, y = -1;
    pageToSurface(c.pageX, c.pageY, 100, 50, 1280, 960, x, y);
    EXPECT_EQ(x, c.x) << c.pageX << "," << c.pageY;
    EXPECT_EQ(y, c.y) << c.pageX << "," << c.pageY;
  }
  // A fractional size (a whole factor of device pixels at 1.25 device pixels
  // per CSS pixel): 512 x 384 CSS pixels for the 640 x 480 surface.
  int x = -1, y = -1;
  pageToSurface(511.9, 383.9, 0, 0, 512, 384, x, y);
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 479);
  pageToSurface(256, 192, 0, 0, 512, 384, x, y);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 240);
  // A canvas without a size yet counts as 640 x 480 instead of dividing by 0.
  pageToSurface(30, 40, 0, 0, 0, 0, x, y);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);
}

}  // namespace
}  // namespace fw
