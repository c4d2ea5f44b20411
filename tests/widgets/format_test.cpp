// Number texts: snapping, 11 significant digits, cut decimals, no "-0".
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "tests/support/test_names.h"
#include "widgets/widgets.h"

namespace fw::test {
namespace {

// Checks the number texts of formatReal and the 40-bit rounding of roundToReal48 with tables of
// values. formatReal reads its settings from the global resultFormat and leaves its text there
// too, so the tests reset that object before they use it. One group runs with the default
// settings, one with a limit on the decimals, and single tests cover the flag and values that are
// not finite. The rounding tests stand apart and need no shared state.
struct FormatCase {
  double value;
  const char* text;
};

void PrintTo(const FormatCase& c, std::ostream* out) {
  *out << number(c.value) << " gives " << c.text;
}

class FormatRealTest : public ::testing::TestWithParam<FormatCase> {
 protected:
  void SetUp() override { resultFormat = ResultFormat{}; }
};

TEST_P(FormatRealTest, GivesTheShortText) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(formatReal(c.value), c.text) << "value " << c.value;
  // The returned text must also be left in the shared state.
  EXPECT_EQ(resultFormat.resultText, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, FormatRealTest,
    ::testing::Values(FormatCase{0, "0"}, FormatCase{12.5, "12.5"}, FormatCase{-12.5, "-12.5"},
                      FormatCase{0.1, "0.1"}, FormatCase{2.0004, "2"}, FormatCase{2.0015, "2.0015"},
                      FormatCase{2.99995, "3"}, FormatCase{2.49995, "2.5"},
                      FormatCase{2.50004, "2.5"}, FormatCase{99.99996, "100"},
                      FormatCase{-99.99996, "-99.99996"}, FormatCase{0.0005, "0"},
                      FormatCase{-0.0004, "0"}, FormatCase{0.00123, "0.00123"},
                      FormatCase{-0.01, "-0.01"}, FormatCase{1.0 / 3.0, "0.33333333333"},
                      FormatCase{1234.5678, "1234.5678"}, FormatCase{1000, "1000"}),
    PrintedName());

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, FormatRealTest,
    ::testing::Values(
        // Negative values never snap upward.
        FormatCase{-2.99995, "-2.99995"}, FormatCase{25, "25"}, FormatCase{-25, "-25"},
        // At most 11 significant digits, cut after rounding at the 11th.
        FormatCase{0.123456789012, "0.12345678901"}, FormatCase{2.0 / 3.0, "0.66666666667"},
        FormatCase{12345.678901234, "12345.678901"}, FormatCase{98765432109.0, "98765432109"},
        // Rounding at the 11th digit carries into the exponent.
        FormatCase{9.999999999996, "10"}, FormatCase{-0.0009, "0"},
        // A thousandth is just below 0.001 in the 40-bit format: it drops.
        FormatCase{0.001, "0"}, FormatCase{-0.001, "0"}, FormatCase{0.0011, "0.0011"},
        FormatCase{-0.0011, "-0.0011"}, FormatCase{1e-10, "0"}, FormatCase{0.00999, "0.00999"},
        // Snapping to a tenth.
        FormatCase{7.39996, "7.4"}, FormatCase{7.30002, "7.3"}, FormatCase{-7.30002, "-7.3"},
        FormatCase{-7.39996, "-7.39996"}, FormatCase{0.7, "0.7"}, FormatCase{-0.5, "-0.5"},
        // Typical clearances of the tables.
        FormatCase{33.0 - -8.0, "41"}, FormatCase{-0.016 * 1000, "-16"},
        FormatCase{(25.0 + -9.0) / 2.0, "8"}, FormatCase{(21.0 - 13.0 + 0.5) / 2, "4.25"}),
    PrintedName());

struct DecimalsCase {
  int decimals;
  double value;
  const char* text;
};

void PrintTo(const DecimalsCase& c, std::ostream* out) {
  *out << c.decimals << " decimals of " << number(c.value) << " give " << c.text;
}

class ResultDecimalsTest : public ::testing::TestWithParam<DecimalsCase> {
 protected:
  void SetUp() override { resultFormat = ResultFormat{}; }
  // The limit is switched on in a global object, so it is put back for tests that run later in the
  // same process.
  void TearDown() override { resultFormat = ResultFormat{}; }
};

TEST_P(ResultDecimalsTest, CutsToTheAllowedDecimals) {
  const DecimalsCase& c = GetParam();
  resultFormat.useResultDecimals = true;
  resultFormat.resultDecimals = c.decimals;
  EXPECT_EQ(formatReal(c.value), c.text) << c.decimals << " decimals of " << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Decimals, ResultDecimalsTest,
    ::testing::Values(DecimalsCase{2, 3.14159, "3.14"}, DecimalsCase{0, 2.75, "2"},
                      DecimalsCase{0, -2.75, "-2"}, DecimalsCase{3, 2.0015, "2.001"},
                      DecimalsCase{1, 12.5, "12.5"}, DecimalsCase{2, 0.00123, "0"},
                      DecimalsCase{4, 0.00123, "0.0012"},
                      DecimalsCase{13, 1.0 / 3.0, "0.33333333333"},
                      // Below 1 with no decimals left: "0", never "-0".
                      DecimalsCase{0, 0.75, "0"}, DecimalsCase{0, -0.75, "0"},
                      DecimalsCase{0, -0.01, "0"}, DecimalsCase{1, -0.04, "0"},
                      DecimalsCase{2, -0.004, "0"}, DecimalsCase{0, -1.5, "-1"},
                      // Out-of-range settings are clamped.
                      DecimalsCase{-3, 2.75, "2"}, DecimalsCase{40, 1.0 / 3.0, "0.33333333333"}),
    PrintedName());

TEST(FormatRealFlagTest, DecimalsCountOnlyWhileTheFlagIsOn) {
  resultFormat = ResultFormat{};
  // A limit of 0 would give "3" if it were obeyed; with the flag at its default it is ignored.
  resultFormat.resultDecimals = 0;
  EXPECT_EQ(formatReal(3.14159), "3.14159");
  resultFormat = ResultFormat{};
}

TEST(FormatRealFlagTest, NonFiniteValuesGiveAWordInsteadOfDigits) {
  resultFormat = ResultFormat{};
  EXPECT_EQ(formatReal(std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(formatReal(-std::numeric_limits<double>::infinity()), "-inf");
  EXPECT_EQ(formatReal(std::nan("")), "nan");
  // 1e300 is finite as a double, but rounding to the 40-bit format turns it into infinity before
  // the digits are made.
  EXPECT_EQ(formatReal(1e300), "inf");  // beyond the file format's range
}

struct Real48Case {
  double value;
  double expected;
};

void PrintTo(const Real48Case& c, std::ostream* out) {
  *out << number(c.value) << " rounds to " << number(c.expected);
}

class RoundToReal48Test : public ::testing::TestWithParam<Real48Case> {};

TEST_P(RoundToReal48Test, KeepsFortySignificantBits) {
  const Real48Case& c = GetParam();
  // The comparison is exact on purpose: one bit too many or too few in the result must fail.
  EXPECT_EQ(roundToReal48(c.value), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, RoundToReal48Test,
    ::testing::Values(Real48Case{0, 0}, Real48Case{21, 21}, Real48Case{-20, -20},
                      Real48Case{400, 400},
                      // 1 + 2^-39 is the next value after 1; 2^-40 more is a half and rounds up.
                      Real48Case{1 + std::ldexp(1, -39), 1 + std::ldexp(1, -39)},
                      Real48Case{1 + std::ldexp(1, -40), 1 + std::ldexp(1, -39)},
                      Real48Case{-(1 + std::ldexp(1, -40)), -(1 + std::ldexp(1, -39))},
                      Real48Case{1 + std::ldexp(1, -41), 1},
                      // The fraction carries into the exponent.
                      Real48Case{2 - std::ldexp(1, -45), 2},
                      // 0.1 keeps the 40-bit pattern 0xCCCCCCCCCD x 2^-43.
                      Real48Case{0.1, std::ldexp(static_cast<double>(0xCCCCCCCCCDLL), -43)},
                      // Below the smallest power of two of the format: 0.
                      Real48Case{std::ldexp(1, -128), std::ldexp(1, -128)},
                      Real48Case{std::ldexp(1, -129), 0},
                      Real48Case{std::ldexp(1, 126), std::ldexp(1, 126)},
                      Real48Case{std::ldexp(1, 127), std::numeric_limits<double>::infinity()}),
    PrintedName());

}  // namespace
}  // namespace fw::test
