// The text entry field: accepted keys per mode, the length message, Enter on an
// empty value, the drawn result and the moved click point or pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fonts.h"
#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/text.h"
#include "tests/support/test_names.h"
#include "tests/widgets/widget_fixture.h"
#include "tolerances/database.h"
#include "widgets/widgets.h"

namespace fw::test {
namespace {

// One key code and the text translateKey must give for it; an empty text means that the code has
// no character.
struct KeyCase {
  int code;
  const char* text;
};

void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << "key code " << c.code << " types " << quoted(c.text);
}

class TranslateKeyTest : public ::testing::TestWithParam<KeyCase> {};

// The code is printed on failure because several of the texts are blank, empty or not printable on
// a modern terminal.
TEST_P(TranslateKeyTest, MapsThroughTheKeyTable) {
  EXPECT_EQ(translateKey(GetParam().code), GetParam().text) << GetParam().code;
}

INSTANTIATE_TEST_SUITE_P(
    Codes, TranslateKeyTest,
    ::testing::Values(KeyCase{32, " "}, KeyCase{'A', "A"}, KeyCase{'z', "z"}, KeyCase{'0', "0"},
                      KeyCase{'-', "-"}, KeyCase{'{', "["}, KeyCase{'}', "]"}, KeyCase{'|', "|"},
                      KeyCase{127, " "}, KeyCase{152, " "}, KeyCase{130, "\x82"},
                      KeyCase{165, "\xA5"}, KeyCase{166, ""}, KeyCase{31, ""}, KeyCase{13, ""},
                      KeyCase{8, ""}, KeyCase{0, ""}, KeyCase{-1, ""}, KeyCase{255, ""}),
    [](const auto& caseInfo) { return testName("code " + std::to_string(caseInfo.param.code)); });

// 134 is the count of codes from 32 to 165, both included: 165 - 32 + 1.
TEST(KeyTableTest, EveryCodeIsOneCharacter) {
  for (const std::string& text : keyTable()) EXPECT_EQ(text.size(), 1u);
  EXPECT_EQ(keyTable().size(), 134u);
}

// Shared base of the field tests. Keys are queued before editTextField is called, so the field
// finds its whole input waiting, and the tests then read textEntry, input, the pixels and the
// recorder.
class TextFieldTest : public WidgetTest {
 protected:
  // The base set-up comes first because it initialises the graphics that fillScreen draws on. It
  // does not touch db, so selections and tables are cleared here; a selection left by another test
  // would change what Enter on an empty value brings back.
  void SetUp() override {
    WidgetTest::SetUp();
    fillScreen(lightGrey);
    db.selectedBore.clear();
    db.selectedShaft.clear();
    db.boreTable = DeviationTable{};
    db.shaftTable = DeviationTable{};
  }
  void TearDown() override {
    db.selectedBore.clear();
    db.selectedShaft.clear();
    WidgetTest::TearDown();
  }
  // The cast keeps characters above 127 from becoming negative key codes where char is signed.
  void type(const std::string& keys) {
    for (char c : keys) pushKey(static_cast<unsigned char>(c));
  }
  // Characters drawn in blue (the typed text and the result), not the cursor.
  std::vector<DrawnText> blueTexts() const {
    std::vector<DrawnText> found;
    for (const DrawnText& t : recorder.texts) {
      if (t.colour == blue && t.text != "\xB3") found.push_back(t);
    }
    return found;
  }
};

// Each typed character is drawn as a text of its own, 6 pixels after the last and 5 below the
// field's top: "H" at x = 20, "7" at 26. The pointer ends 44 to the right of and 40 below the
// corner (20, 90). Two blue texts in all also means that a name is not drawn again as a whole.
TEST_F(TextFieldTest, NameModeTakesLettersAndDigitsAndMovesThePointer) {
  type("H7\r");
  editTextField(20, 90, lightCyan, 4);
  EXPECT_EQ(textEntry.enteredText, "H7");
  EXPECT_FALSE(textEntry.entryCancelled);
  EXPECT_EQ(pointerDriver.x, 64);
  EXPECT_EQ(pointerDriver.y, 130);
  EXPECT_EQ(input.lastKey, noKey);
  const auto typed = blueTexts();
  ASSERT_EQ(typed.size(), 2u);
  EXPECT_EQ(typed[0].text, "H");
  EXPECT_EQ(typed[0].x, 20);
  EXPECT_EQ(typed[0].y, 95);
  EXPECT_EQ(typed[1].text, "7");
  EXPECT_EQ(typed[1].x, 26);
}

// Enter is already queued, yet one full blink is shown. Redrawing the bar in the field colour is
// what erases it. The gap of exactly 50 ms also shows that no poll came between the two drawings,
// as each would add 1 ms.
TEST_F(TextFieldTest, CursorBlinksFiftyMillisecondsInBlueThenFieldColour) {
  type("\r");
  editTextField(20, 90, lightCyan, 4);
  ASSERT_GE(recorder.texts.size(), 2u);
  EXPECT_EQ(recorder.texts[0].text, "│"_cp);
  EXPECT_EQ(recorder.texts[0].colour, blue);
  EXPECT_EQ(recorder.texts[0].x, 20);
  EXPECT_EQ(recorder.texts[0].y, 95);
  EXPECT_EQ(recorder.texts[1].text, "│"_cp);
  EXPECT_EQ(recorder.texts[1].colour, lightCyan);
  EXPECT_EQ(recorder.texts[1].ms - recorder.texts[0].ms, 50);
  EXPECT_EQ((std::vector<int>(recorder.delays.begin(), recorder.delays.begin() + 2)),
            (std::vector<int>{50, 50}));
}

TEST_F(TextFieldTest, FifthNameCharacterShowsTheLimitAndIsTakenBack) {
  // A label on the message's line, as the entry screen draws it.
  setColor(blue);
  outTextXY(20, 170, "Cliquer pour supprimer cette position :");
  const Image label = getImage(0, 160, 250, 190);
  // Drops the label from the record, so that only texts drawn by the field are counted below.
  recorder.texts.clear();
  // Starts false and is set only at a 750 ms delay, so the test also fails if the message is never
  // held on the screen.
  bool messageAlone = false;
  // The hook runs before the clock moves on, when the surface looks as it does during the delay.
  // The index finds that delay's length in the record.
  recorder.onDelay = [&](int index) {
    if (recorder.delays[static_cast<std::size_t>(index)] != 750) return;
    messageAlone = true;
    for (int y = 165; y <= 185; ++y)
      for (int x = 14; x <= 243; ++x) messageAlone = messageAlone && getPixel(x, y) != blue;
  };
  type("ABCDE\r");
  editTextField(20, 90, lightCyan, 4);
  EXPECT_EQ(textEntry.enteredText, "ABCD");
  // Only letters are typed, so a lone "4" can come from nowhere but the message, which draws the
  // limit and its words as two texts.
  const auto counts = textsEqual("4");
  const auto messages = textsEqual("caractères maxi"_cp);
  ASSERT_EQ(counts.size(), 1u);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(counts[0].colour, lightRed);
  EXPECT_EQ(counts[0].x, 20);
  EXPECT_EQ(counts[0].y, 170);
  EXPECT_EQ(messages[0].colour, lightRed);
  EXPECT_EQ(messages[0].x, 32);
  EXPECT_EQ(messages[0].y, 170);
  // While the message is shown it stands alone on the line: no label pixel.
  EXPECT_TRUE(messageAlone);
  // The label is whole again once the message has gone.
  EXPECT_EQ(getImage(0, 160, 250, 190).pixels, label.pixels);
  // The fifth character's cell is back to the field colour.
  for (int y = 92; y <= 105; ++y) {
    for (int x = 44; x <= 50; ++x) ASSERT_EQ(getPixel(x, y), lightCyan) << x << ", " << y;
  }
}

// One cell of the deviation grid. Columns count from 0 and are 44 pixels apart, so fieldX is 56 +
// 44 * cellColumn: column 5 gives 276. The upper cells have fieldY 112, the lower ones 134.
struct ValueCase {
  const char* name;
  int cellColumn;
  int clickX, clickY;  // the click point as the field finds it
  int fieldX, fieldY;  // the cell's field
  const char* keys;
  int textX;         // where the value is drawn
  int nextX, nextY;  // the click point afterwards
};

void PrintTo(const ValueCase& c, std::ostream* out) {
  *out << c.name << ": " << quoted(c.keys) << " in column " << c.cellColumn << " clicked at ("
       << c.clickX << ", " << c.clickY << "), next click point (" << c.nextX << ", " << c.nextY
       << ")";
}

// WithParamInterface adds the parameter to an existing fixture; TestWithParam would bring in a
// second ::testing::Test base.
class ValueFieldTest : public TextFieldTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ValueFieldTest, DrawsTheValueRightAlignedAndMovesTheClickPoint) {
  const ValueCase& c = GetParam();
  // The column and click point must be set before the call, since the field takes the cell from
  // them and moves the click point on from there.
  textEntry.cellColumn = c.cellColumn;
  input.clickX = static_cast<std::int16_t>(c.clickX);
  input.clickY = static_cast<std::int16_t>(c.clickY);
  type(std::string(c.keys) + "\r");
  editTextField(c.fieldX, c.fieldY, lightGrey, 5);
  EXPECT_EQ(textEntry.enteredText, c.keys);
  // A one-character value such as "7" is recorded both as the typed key and as the result, so the
  // last match is the one to check.
  const auto result = textsEqual(c.keys);
  ASSERT_FALSE(result.empty());
  EXPECT_EQ(result.back().x, c.textX);
  EXPECT_EQ(result.back().y, c.fieldY + 5);
  EXPECT_EQ(result.back().colour, blue);
  EXPECT_EQ(input.clickX, c.nextX);
  EXPECT_EQ(input.clickY, c.nextY);
  EXPECT_EQ(input.lastKey, noKey);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, ValueFieldTest,
    ::testing::Values(
        // Upper cell of column 6: down to the lower cell of the same column.
        ValueCase{"upperToLower", 5, 290, 117, 276, 112, "12.5", 294, 290, 152},
        // The upper row reaches y = 135: still an upper cell.
        ValueCase{"upperRowEdge", 0, 60, 135, 56, 112, "7", 89, 60, 152},
        // Lower cells: to the upper cell of the next column.
        ValueCase{"lowerToNextUpper", 2, 160, 140, 144, 134, "-3", 44 * 2 + 95 - 11, 204, 120},
        ValueCase{"lowerRowEdge", 4, 250, 136, 232, 134, "0", 44 * 4 + 53 + 36, 294, 116},
        ValueCase{"lastLowerLeavesTheGrid", 12, 600, 150, 584, 134, "-1234", 44 * 12 + 95 - 29, 644,
                  130}),
    NameField());

struct FilterCase {
  const char* name;
  int maxLength;
  std::vector<int> keys;  // negative: an extended key with that scan code
  const char* entered;
};

void PrintTo(const FilterCase& c, std::ostream* out) {
  *out << c.name << ": " << c.keys.size() << " keys, at most " << c.maxLength << ", enters "
       << quoted(c.entered);
}

class TextFieldFilterTest : public TextFieldTest,
                            public ::testing::WithParamInterface<FilterCase> {};

// Enter is added here, not in the cases, because a field that runs out of keys would wait for
// ever. The empty queue at the end shows that ignored keys are consumed too and cannot reach the
// next screen.
TEST_P(TextFieldFilterTest, KeepsOnlyTheKeysOfTheMode) {
  const FilterCase& c = GetParam();
  for (int key : c.keys) {
    if (key < 0) {
      pushExtendedKey(-key);
    } else {
      pushKey(key);
    }
  }
  pushKey(enterKey);
  editTextField(20, 90, lightCyan, c.maxLength);
  EXPECT_EQ(textEntry.enteredText, c.entered);
  EXPECT_TRUE(keyboard.queue.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TextFieldFilterTest,
    ::testing::Values(
        FilterCase{"nameIgnoresControlKeys", 4, {'g', 9, 127, '6', 1}, "g6"},
        // Every character a stored name may hold, kept as typed (no key table).
        FilterCase{"nameTakesSignsAsTyped", 4, {'g', '-', '{', '6'}, "g-{6"},
        FilterCase{"nameTakesCodePage437Letters",
                   4,
                   {'H', 0x82, 0x98, '7'},
                   "H\x82\x98"
                   "7"},
        FilterCase{"valueIgnoresLetters", 5, {'a', '1', 'Z', '.', '5', '+'}, "1.5"},
        FilterCase{"arrowsAndFunctionKeysDoNothing", 5, {-scanUp, '2', -scanF1, -scanLeft}, "2"},
        FilterCase{"extendedScanCodeIsNotTyped", 4, {-scanF1, -scanDel, 'K'}, "K"},
        FilterCase{"backspaceAtStartRemovesNothing", 4, {8, 8, 'J', 's'}, "Js"},
        FilterCase{"backspaceRemovesTheLast", 5, {'1', '2', 8, '3'}, "13"},
        FilterCase{"valueLimitIsFive", 5, {'1', '2', '3', '4', '5', '6', '7'}, "12345"},
        FilterCase{"sixIsTheLargestLimit", 9, {'1', '2', '3', '4', '5', '6', '7'}, "123456"},
        FilterCase{"emptyName", 4, {}, ""}),
    NameField());

// If Backspace moved the cursor back from an empty field, the "5" would be drawn at x = 14.
TEST_F(TextFieldTest, BackspaceAtStartKeepsTheCursorInPlace) {
  type("\b5\r");
  editTextField(20, 90, lightCyan, 4);
  ASSERT_EQ(textsEqual("5").size(), 1u);
  EXPECT_EQ(textsEqual("5")[0].x, 20);
}

// What Enter alone brings back for a cell: entered is the text kept, drawn whether it also appears
// on the screen. The two differ for "-0.01", the undefined value, which is kept but leaves the
// cell blank.
struct EmptyEnterCase {
  const char* name;
  const char* bore;
  const char* shaft;
  int y;
  const char* entered;
  bool drawn;
};

void PrintTo(const EmptyEnterCase& c, std::ostream* out) {
  *out << c.name << ": bore " << quoted(c.bore) << ", shaft " << quoted(c.shaft) << ", row y "
       << c.y << ", enters " << quoted(c.entered) << (c.drawn ? ", drawn" : ", not drawn");
}

class EmptyEnterTest : public TextFieldTest,
                       public ::testing::WithParamInterface<EmptyEnterCase> {};

TEST_P(EmptyEnterTest, EnterOnAnEmptyValueBringsBackTheCell) {
  const EmptyEnterCase& c = GetParam();
  db.selectedBore = c.bore;
  db.selectedShaft = c.shaft;
  // Tables count from 1, so column 3 reads element 4. The four values differ, which lets the
  // expected text show the table and the limit it was read from.
  db.boreTable.upper[4] = 25;
  db.boreTable.lower[4] = -0.01;
  db.shaftTable.upper[4] = -9;
  db.shaftTable.lower[4] = -25;
  textEntry.cellColumn = 3;
  input.clickY = static_cast<std::int16_t>(c.y + 5);
  type("\r");
  editTextField(188, c.y, lightGrey, 5);
  EXPECT_EQ(textEntry.enteredText, c.entered);
  const auto drawn = textsEqual(c.entered);
  // An empty text never counts as drawn, whatever the record holds.
  EXPECT_EQ(!drawn.empty() && std::string(c.entered) != "", c.drawn);
  if (c.drawn) {
    // Right-aligned: the text ends on 44 * 3 + 95.
    EXPECT_EQ(drawn[0].x + fonts::textWidth(c.entered, 2, 4), 44 * 3 + 95);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cells, EmptyEnterTest,
    ::testing::Values(EmptyEnterCase{"boreUpper", "H7", "", 112, "25", true},
                      EmptyEnterCase{"undefinedStaysBlank", "H7", "", 134, "-0.01", false},
                      EmptyEnterCase{"shaftWinsWhenBothAreSet", "H7", "g6", 112, "-9", true},
                      EmptyEnterCase{"shaftLower", "", "g6", 134, "-25", true},
                      EmptyEnterCase{"otherRowsAreUndefined", "H7", "", 150, "-0.01", false},
                      EmptyEnterCase{"noPositionStaysEmpty", "", "", 112, "", false}),
    NameField());

// The column is held within elements 1 to 13: 40 reads the last one, 63, and -7 the first, 10.
TEST_F(TextFieldTest, ColumnOutsideTheTableReadsNoFurtherThanItsEnd) {
  db.selectedBore = "H7";
  db.boreTable.upper[13] = 63;
  db.boreTable.upper[1] = 10;
  textEntry.cellColumn = 40;
  type("\r");
  editTextField(188, 112, lightGrey, 5);
  EXPECT_EQ(textEntry.enteredText, "63");
  textEntry.cellColumn = -7;
  type("\r");
  editTextField(188, 112, lightGrey, 5);
  EXPECT_EQ(textEntry.enteredText, "10");
}

// The "12" typed before Esc is discarded. Click point and pointer get known values first, so that
// any move made for a finished entry would show. Typed characters are recorded singly, so a text
// "12" could only be the final result.
TEST_F(TextFieldTest, EscLeavesAtOnceAndKeepsThePreviousText) {
  textEntry.enteredText = "G7";
  input.clickX = 100;
  input.clickY = 117;
  setPointerPosition(300, 300);
  type("12\x1B");
  editTextField(20, 112, lightGrey, 5);
  EXPECT_TRUE(textEntry.entryCancelled);
  EXPECT_EQ(textEntry.enteredText, "G7");
  EXPECT_EQ(input.clickX, 100);
  EXPECT_EQ(input.clickY, 117);
  EXPECT_EQ(pointerDriver.x, 300);
  EXPECT_EQ(pointerDriver.y, 300);
  EXPECT_EQ(input.lastKey, noKey);
  // Nothing was drawn at the cell's place after the typed characters.
  EXPECT_TRUE(textsEqual("12").empty());
}

// The white bar reaches beyond the field on all sides, so the cleared area shows against it. For a
// field at x = 20 the cleared columns are 19 to 61, which is 43 of the 44 pixels between cells; 18
// and 62 must stay white.
TEST_F(TextFieldTest, ValueFieldClearsItsAreaAtTheFirstKey) {
  setFillStyle(1, white);
  bar(0, 100, 100, 140);
  type("7\r");
  editTextField(20, 112, lightGrey, 5);
  EXPECT_EQ(getPixel(19, 113), lightGrey);
  EXPECT_EQ(getPixel(61, 133), lightGrey);
  EXPECT_EQ(getPixel(18, 113), white);
  EXPECT_EQ(getPixel(62, 133), white);
}

}  // namespace
}  // namespace fw::test
