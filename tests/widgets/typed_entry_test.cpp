// Typed entry in a value field: the characters a field takes and how they
// show, the keys that end it, the field left as it was, a press elsewhere;
// typed numbers read and written; the focus frame and the field message
// putting back what they covered.
#include "widgets/typed_entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "tests/support/test_names.h"
#include "tests/widgets/widget_fixture.h"

namespace fw::test {
namespace {

// A field like the nominal size's of the CALCULER screen, with "30" in it.
constexpr TypedField sizeField{134, 66, 188, 81, 135, 68, white, 12, "0123456789."};

class TypedEntryTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    fillScreen(lightGrey);
    setFillStyle(1, white);
    bar(133, 65, 189, 82);
    setColor(darkGrey);
    outTextXY(150, 68, "30");
    setPointerPosition(400, 300);
  }
  void type(const std::string& keys) {
    for (char c : keys) pushKey(static_cast<unsigned char>(c));
  }
  // Keys 30 ms apart from 100 ms on, as a script's "type" gives them.
  void typeLater(const std::string& keys) {
    std::int64_t atMs = 100;
    for (char c : keys) {
      recorder.at(atMs, [c] { pushKey(static_cast<unsigned char>(c)); });
      atMs += 30;
    }
  }
  // The texts drawn in blue, the cursor left out.
  std::vector<std::string> typedTexts() const {
    std::vector<std::string> found;
    for (const DrawnText& t : recorder.texts)
      if (t.colour == blue && t.text != "\xB3") found.push_back(t.text);
    return found;
  }
};

TEST_F(TypedEntryTest, TakesTheFieldsCharactersShowsThemAndPutsTheOldValueBack) {
  const std::vector<std::uint8_t> before = surface();
  showPointer();
  // Letters and "-" are not taken; "," is the decimal mark and shows as ".".
  typeLater("4x5-,5\r");
  const TypedText typed = typeInField(sizeField);
  EXPECT_EQ(typed.text, "45.5");
  EXPECT_EQ(typed.end, EntryEnd::enter);
  EXPECT_EQ(typedTexts().back(), "45.5");
  for (const DrawnText& t : recorder.texts) {
    if (t.colour == blue) {
      EXPECT_EQ(t.y, 68) << t.text;
    }
  }
  // The field is left as it was: the caller writes what it accepts.
  hidePointer();
  EXPECT_EQ(surface(), before);
  EXPECT_EQ(input.lastKey, noKey);
}

struct EndCase {
  const char* name;
  std::vector<int> keys;  // after "12"
  EntryEnd end;
  const char* text;
};
void PrintTo(const EndCase& c, std::ostream* out) {
  *out << c.name;
}

class TypedEntryEnds : public TypedEntryTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TypedEntryEnds, WithItsKeyAndTheTextTyped) {
  type("12");
  for (int key : GetParam().keys) pushKey(key);
  const TypedText typed = typeInField(sizeField);
  EXPECT_EQ(typed.end, GetParam().end);
  EXPECT_EQ(typed.text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TypedEntryEnds,
    ::testing::Values(
        EndCase{"Enter", {enterKey}, EntryEnd::enter, "12"},
        EndCase{"Esc gives no text", {escKey}, EntryEnd::cancelled, ""},
        EndCase{"Tab", {tabKey}, EntryEnd::tab, "12"},
        EndCase{"Shift Tab", {extendedKey, scanBackTab}, EntryEnd::backTab, "12"},
        EndCase{"arrows are ignored", {extendedKey, scanUp, '3', enterKey}, EntryEnd::enter, "123"},
        EndCase{"Backspace takes back",
                {backspaceKey, backspaceKey, backspaceKey, '7', enterKey},
                EntryEnd::enter,
                "7"}),
    [](const auto& caseInfo) { return testName(caseInfo.param.name); });

TEST_F(TypedEntryTest, FirstKeysLengthAndLetterCase) {
  const TypedField nameField{154,
                             117,
                             188,
                             132,
                             155,
                             118,
                             white,
                             6,
                             "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789",
                             LetterCase::upper};
  type("s7\r");
  TypedText typed = typeInField(nameField, "j");
  EXPECT_EQ(typed.text, "JS7");
  // Beyond the length nothing more is taken.
  type("1234567890\r");
  typed = typeInField(nameField);
  EXPECT_EQ(typed.text, "123456");
}

TEST_F(TypedEntryTest, ALongTextShowsItsEndInsideTheField) {
  const TypedField lineField{134, 66, 188, 81, 135, 68, white, 20, "0123456789. /HGhg"};
  typeLater("500.25 HH7/gg6 \r");
  // At every wait, text and cursor keep inside the field's rows 66..81, 134..188.
  bool outside = false;
  recorder.onDelay = [&](int) {
    for (int y = 60; y < 90; ++y)
      for (int x = 120; x < 200; ++x)
        if (getPixel(x, y) == blue && (x < 134 || x > 188 || y < 66 || y > 81)) outside = true;
  };
  (void)typeInField(lineField);
  EXPECT_FALSE(outside);
  EXPECT_EQ(typedTexts().back(), " HH7/gg6 ");
}

TEST_F(TypedEntryTest, APressElsewhereEndsItAndIsLeftForTheScreen) {
  type("45");
  recorder.at(500, [] {
    userMovesPointer(20, 15);
    userPressesButton(leftButton);
    userReleasesButton(leftButton);
  });
  const TypedText typed = typeInField(sizeField);
  EXPECT_EQ(typed.end, EntryEnd::click);
  EXPECT_EQ(typed.text, "45");
  // The screen's next poll sees the press.
  pollPointer();
  EXPECT_EQ(input.buttons, 1);
  EXPECT_EQ(input.x, 20);
}

TEST_F(TypedEntryTest, TheCursorBlinksFiftyMillisecondsEachWay) {
  recorder.at(400, [] { pushKey(escKey); });
  (void)typeInField(sizeField);
  std::vector<DrawnText> bars;
  for (const DrawnText& t : recorder.texts)
    if (t.text == "\xB3") bars.push_back(t);
  ASSERT_GE(bars.size(), 6u);
  for (std::size_t i = 1; i < bars.size(); ++i) {
    EXPECT_EQ(bars[i].colour, i % 2 == 0 ? blue : white) << i;
    EXPECT_EQ(bars[i].ms - bars[i - 1].ms, 50) << i;
  }
}

struct NumberCase {
  const char* text;
  int decimals;
  bool sign;
  std::optional<double> value;
};
void PrintTo(const NumberCase& c, std::ostream* out) {
  *out << '"' << c.text << "\" with " << c.decimals << " decimals";
}

class TypedNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(TypedNumbers, ReadExactlyOrNotAtAll) {
  EXPECT_EQ(parseTypedNumber(GetParam().text, GetParam().decimals, GetParam().sign),
            GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TypedNumbers,
    ::testing::Values(
        NumberCase{"45", 2, false, 45.0}, NumberCase{"45.5", 2, false, 45.5},
        NumberCase{"45,5", 2, false, 45.5}, NumberCase{"0.01", 2, false, 0.01},
        NumberCase{"50.25", 2, false, 50.25}, NumberCase{".5", 2, false, 0.5},
        NumberCase{"7.", 2, false, 7.0}, NumberCase{"-30", 1, true, -30.0},
        NumberCase{"-12,5", 1, true, -12.5}, NumberCase{"1.234", 2, false, std::nullopt},
        NumberCase{"-3", 2, false, std::nullopt}, NumberCase{"3.5", 0, false, std::nullopt},
        NumberCase{"", 2, false, std::nullopt}, NumberCase{"-", 2, true, std::nullopt},
        NumberCase{".", 2, false, std::nullopt}, NumberCase{"4.5.5", 2, false, std::nullopt},
        NumberCase{"4 5", 2, false, std::nullopt}, NumberCase{"12a", 2, false, std::nullopt},
        NumberCase{"99999999999999999999", 2, false, std::nullopt}),
    [](const auto& caseInfo) {
      return spelledName(std::string(caseInfo.param.text) + " decimals " +
                         std::to_string(caseInfo.param.decimals));
    });

TEST(TypedNumberText, WholeNumbersAndUpToTwoDecimals) {
  EXPECT_EQ(formatTypedNumber(45), "45");
  EXPECT_EQ(formatTypedNumber(45.5), "45.5");
  EXPECT_EQ(formatTypedNumber(0.01), "0.01");
  EXPECT_EQ(formatTypedNumber(50.25), "50.25");
  EXPECT_EQ(formatTypedNumber(-12.5), "-12.5");
  EXPECT_EQ(formatTypedNumber(-0.001), "0");
}

TEST_F(TypedEntryTest, FocusFrameOnlyOnceAKeyWasUsedAndGoneWithoutATrace) {
  hidePointer();
  const std::vector<std::uint8_t> before = surface();
  showFocusFrame(130, 62, 60, 20);
  EXPECT_EQ(surface(), before) << "no key used yet";
  noteKeyUsed();
  showFocusFrame(130, 62, 60, 20);
  // Two pixels of blue right around the field (130..192, 62..84), clear of a
  // spin button at x 195.
  EXPECT_EQ(getPixel(127, 70), lightGrey);
  EXPECT_EQ(getPixel(128, 70), blue);
  EXPECT_EQ(getPixel(129, 70), blue);
  EXPECT_EQ(getPixel(194, 60), blue);
  EXPECT_EQ(getPixel(195, 70), lightGrey);
  EXPECT_EQ(getPixel(150, 86), blue);
  EXPECT_EQ(getPixel(150, 87), lightGrey);
  // Moving it elsewhere puts the first place back.
  showFocusFrame(150, 113, 40, 20);
  EXPECT_EQ(getPixel(128, 70), lightGrey);
  EXPECT_EQ(getPixel(148, 120), blue);
  hideFocusFrame();
  EXPECT_EQ(surface(), before);
}

TEST_F(TypedEntryTest, FieldMessageComesAndGoesWithoutATrace) {
  hidePointer();
  const std::vector<std::uint8_t> before = surface();
  showFieldMessage(35, 93, "Cote entre 0,01 et 500 mm");
  EXPECT_EQ(textsEqual("Cote entre 0,01 et 500 mm").at(0).colour, lightRed);
  showFieldMessage(35, 93, "Position inconnue : Q7");
  clearFieldMessage();
  hidePointer();
  EXPECT_EQ(surface(), before);
}

}  // namespace
}  // namespace fw::test
