// Name and value checks of the keyboard entry, and the access-code setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "editor/editor.h"
#include "platform/fonts.h"

namespace fw {
namespace {

// Checks the editor's rules without a screen: which names and typed numbers are accepted, where a
// value starts in its column, and which environment values replace or lock the access code. The
// first tests call functions that need no set-up. The access-code tests share global state filled
// from the environment, so each loads the setting before asking about it, and their fixture unsets
// the variable and loads again afterwards.
TEST(PositionName, AcceptsLetterFirstDigitLast) {
  struct Case {
    const char* name;
    bool accepted;
  };
  // "_" and "[" lie between "Z" and "a" in ASCII, so a single range check from "A" to "z" would
  // wrongly let them in.
  const Case cases[] = {
      {"H7", true},  {"g6", true},  {"js11", true}, {"ZC10", true}, {"a0", true},
      {"7H", false}, {"H", false},  {"HH", false},  {"", false},    {"h", false},
      {"77", false}, {"_7", false}, {"[7", false},  {"H7a", false}, {"é7", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isAcceptedPositionName(c.name), c.accepted) << '"' << c.name << '"';
  }
}

TEST(DeviationText, ReadsDecimalNumbersAndGivesZeroForTheRest) {
  struct Case {
    const char* text;
    bool number;
    double value;
  };
  // A number needs at least one digit and may have one leading minus and one point; a plus sign or
  // an exponent makes it invalid.
  const Case cases[] = {
      {"25", true, 25},       {"-12", true, -12},     {"12.5", true, 12.5}, {"-0.01", true, -0.01},
      {"0", true, 0},         {".5", true, 0.5},      {"-.5", true, -0.5},  {"3.", true, 3},
      {"99999", true, 99999}, {"-1234", true, -1234}, {"-", false, 0},      {"1-2", false, 0},
      {"1.2.3", false, 0},    {"", false, 0},         {".", false, 0},      {"-.", false, 0},
      {"--1", false, 0},      {"1e5", false, 0},      {"+5", false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isDeviationNumber(c.text), c.number) << '"' << c.text << '"';
    // Zero is returned both for "0" and for text that is not a number, so only isDeviationNumber
    // can tell them apart.
    EXPECT_DOUBLE_EQ(parseDeviationText(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(DeviationText, TypedMarkerCountsAsNoValue) {
  // The marker for a missing value is itself a number a user can type, so a real deviation of
  // -0.01 cannot be entered.
  EXPECT_TRUE(isUndefinedDeviation(parseDeviationText("-0.01")));
  EXPECT_TRUE(isUndefinedDeviation(undefinedDeviation));
  EXPECT_FALSE(isUndefinedDeviation(parseDeviationText("-0.02")));
  EXPECT_FALSE(isUndefinedDeviation(0));
  // The 40-bit rounding of the data files keeps the marker recognisable.
  EXPECT_TRUE(isUndefinedDeviation(-0.01 * (1 + 1e-12)));
}

TEST(DeviationText, RightAlignedOnTheColumnEdge) {
  struct Case {
    int column;
    const char* text;
    int x;
  };
  // Digits advance 6, "-" 5, "." 3.
  const Case cases[] = {
      {1, "0", 89}, {1, "-0.01", 69}, {6, "12.5", 294}, {13, "-1234", 594}, {13, "7", 617},
  };
  for (const Case& c : cases) {
    // For "12.5" in column 6 the edge is 44 * 6 + 51 = 315 and the width 3 * 6 + 3 = 21, so the
    // text starts at 294.
    EXPECT_EQ(deviationTextX(c.column, c.text), c.x) << c.column << ' ' << c.text;
    // Whatever the characters, the text ends on x = 44 k + 51.
    EXPECT_EQ(deviationTextX(c.column, c.text) + fonts::textWidth(c.text, 2, 4),
              44 * c.column + 51);
  }
}

// Runs loadAccessCodeSetting with the variable set to a value (or unset) and
// captures what it writes on the standard error.
class AccessCodeSetting : public ::testing::Test {
 protected:
  // A null value unsets the variable, while "" sets it to an empty text; the two must give
  // different results.
  std::string load(const char* value) {
    if (value == nullptr) {
      unsetenv(accessCodeVariable);
    } else {
      setenv(accessCodeVariable, value, 1);
    }
    ::testing::internal::CaptureStderr();
    loadAccessCodeSetting();
    return ::testing::internal::GetCapturedStderr();
  }
  void TearDown() override {
    unsetenv(accessCodeVariable);
    loadAccessCodeSetting();
  }
};

TEST_F(AccessCodeSetting, DefaultWhenUnset) {
  EXPECT_EQ(load(nullptr), "");
  EXPECT_TRUE(accessCodeMatches("KIWA"));
  EXPECT_FALSE(accessCodeMatches("KIWAA"));
  EXPECT_FALSE(accessCodeMatches("KIW"));
  EXPECT_FALSE(accessCodeMatches(""));
  EXPECT_FALSE(accessCodeMatches("kiwa"));  // the prompt turns small letters to capitals
}

TEST_F(AccessCodeSetting, FourLettersInEitherCaseReplaceTheDefault) {
  // The setting is turned to capitals when loaded, so all three spellings match the same typed
  // code.
  for (const char* value : {"ZORG", "zorg", "ZoRg"}) {
    EXPECT_EQ(load(value), "") << value;
    EXPECT_TRUE(accessCodeMatches("ZORG")) << value;
    EXPECT_FALSE(accessCodeMatches("KIWA")) << value;
    EXPECT_FALSE(accessCodeLocked()) << value;
  }
}

TEST_F(AccessCodeSetting, OtherValuesLockWritingWithoutShowingThem) {
  // A variable that is set but empty locks writing too; only an unset one gives the default. "ZOR
  // " and "ZO7G" have the right length but hold a character that is not a letter.
  const char* values[] = {"", "ZORGX", "ZOR", "ZO7G", "ZOR ", "zo g", "SECRETVALUE"};
  for (const char* value : values) {
    const std::string message = load(value);
    EXPECT_NE(message.find("FITWRIGHT_ACCESS_CODE"), std::string::npos) << value;
    EXPECT_NE(message.find("locked"), std::string::npos) << value;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << value;
    // The empty value is left out because find("") succeeds in any message.
    if (*value != '\0') {
      EXPECT_EQ(message.find(value), std::string::npos) << value;
    }
    EXPECT_TRUE(accessCodeLocked()) << value;
  }
  // The lock is not permanent: loading with the variable unset lifts it.
  load(nullptr);
  EXPECT_FALSE(accessCodeLocked());
}

TEST_F(AccessCodeSetting, CodeFollowedByMoreCharactersIsRefused) {
  load(nullptr);
  std::string typed = "KIWA";
  // The comparison must cover the whole string: one that stopped at the null character would
  // accept these five characters as the code.
  typed.push_back('\0');
  EXPECT_FALSE(accessCodeMatches(typed));
  EXPECT_FALSE(accessCodeMatches(std::string("KIWA\x1b", 5)));
  // The literal is split because "\x08A" would be read as one hexadecimal escape. The length of 6
  // counts the backspace, which is compared like any other character.
  EXPECT_FALSE(
      accessCodeMatches(std::string("KIWB\x08"
                                    "A",
                                    6)));
  EXPECT_FALSE(accessCodeMatches(std::string(maxTypedCodeLength, 'K')));
}

TEST(WritingIcon, HasItsFixedSizeInSixteenColours) {
  const Image& icon = writingIcon();
  ASSERT_EQ(icon.width, 32);
  ASSERT_EQ(icon.height, 33);
  ASSERT_EQ(icon.pixels.size(), 32u * 33u);
  // Each pixel is a colour number from 0 to 15.
  for (auto p : icon.pixels) EXPECT_LT(p, 16);
}

}  // namespace
}  // namespace fw
