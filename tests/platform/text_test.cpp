// Code page 437 conversion.
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing.h"

namespace fw::test {
namespace {

// Compares UTF-8 to code page 437 conversions with known pairs. Fixed characters are checked in
// both directions, then all 256 codes go out and back, and last comes input without an exact form,
// in the replacing and the strict conversion.
TEST(Cp437, CharactersOfTheProgramTextsMapToTheirCodes) {
  struct Case {
    const char* utf8;
    int code;
  };
  const Case cases[] = {
      {"A", 'A'}, {"~", '~'}, {"é", 130}, {"è", 138}, {"à", 133}, {"â", 131}, {"ç", 135},
      {"ê", 136}, {"ë", 137}, {"î", 140}, {"ï", 139}, {"ô", 147}, {"ù", 151}, {"û", 150},
      {"É", 144}, {"µ", 230}, {"²", 253}, {"π", 227}, {"τ", 231}, {"─", 196}, {"█", 219},
      {"±", 241}, {"⌂", 127}, {"°", 248}, {"Ç", 128}, {"ü", 129},
  };
  for (const Case& c : cases) {
    const std::string cp = toCp437(c.utf8);
    ASSERT_EQ(cp.size(), 1u) << c.utf8;
    // Where char is signed, é would read as -126 without the cast, not 130.
    EXPECT_EQ(static_cast<unsigned char>(cp[0]), c.code) << c.utf8;
    EXPECT_EQ(fromCp437(cp), c.utf8) << c.code;
    EXPECT_EQ(cp437CharToUtf8(static_cast<unsigned char>(c.code)), c.utf8);
  }
}

TEST(Cp437, EveryCodeRoundTrips) {
  for (int code = 0; code < 256; ++code) {
    // Built with a length, so code 0 gives a one-byte string, not an empty one.
    const std::string one(1, static_cast<char>(code));
    EXPECT_EQ(toCp437(fromCp437(one)), one) << "code " << code;
  }
}

TEST(Cp437, UnknownAndMalformedInput) {
  struct Case {
    std::string utf8;
    std::string cp437;
    bool strictOk;
  };
  // Greek mu does not convert back: it becomes 0xE6 (230), which the first test reads as the micro
  // sign.
  const Case cases[] = {
      {"abc", "abc", true},
      {"€", "?", false},       // no code page 437 form
      {"a\xC3", "a?", false},  // truncated sequence
      {"\xFF"
       "b",
       "?b", false},              // invalid lead byte
      {"\xC3\x28", "?(", false},  // bad continuation byte
      {"μ", "\xE6", true},        // Greek mu as the micro sign
      {"Δ", "\x7F", true},        // delta as the house
      {"", "", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toCp437(c.utf8), c.cp437) << c.utf8;
    // The strict form has no value in just the rows where the other writes a question mark.
    EXPECT_EQ(toCp437Strict(c.utf8).has_value(), c.strictOk) << c.utf8;
  }
  EXPECT_EQ("Jeu µm"_cp, std::string("Jeu \xE6m"));
}

}  // namespace
}  // namespace fw::test
