// The number format and the record layouts, byte for byte.
#include "tolerances/records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/test_names.h"

namespace fw {
namespace {

using Bytes = std::array<std::uint8_t, 6>;

// Compares the stored forms with literal bytes, so that a change of layout fails even when encoder
// and decoder still agree with each other. Numbers come first, then the index entry, the tolerance
// record and the header, and last the order of names and their split into bores and shafts. The
// tests share no state and can run in any order.
struct Real48Case {
  double value;
  Bytes bytes;
};

void PrintTo(const Real48Case& c, std::ostream* out) {
  static const char digits[] = "0123456789ABCDEF";
  *out << test::number(c.value) << " as";
  for (const std::uint8_t byte : c.bytes) *out << ' ' << digits[byte >> 4] << digits[byte & 15];
}

class Real48Vectors : public ::testing::TestWithParam<Real48Case> {};

// The first byte is the exponent plus 129, the other five hold the fraction with its lowest byte
// first, and the top bit of the last byte is the sign. The leading 1 is not stored. 21 is 1.3125 *
// 2^4, so the first byte is 4 + 129 = 0x85 and the last is 0.3125 * 128 = 0x28.
TEST_P(Real48Vectors, EncodesAndDecodesBothWays) {
  const Real48Case& c = GetParam();
  EXPECT_EQ(toReal48(c.value).bytes, c.bytes);
  EXPECT_EQ(toDouble(Real48{c.bytes}), c.value);
}

INSTANTIATE_TEST_SUITE_P(Examples, Real48Vectors,
                         ::testing::Values(Real48Case{0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
                                           Real48Case{21, {0x85, 0x00, 0x00, 0x00, 0x00, 0x28}},
                                           Real48Case{-20, {0x85, 0x00, 0x00, 0x00, 0x00, 0xA0}},
                                           Real48Case{400, {0x89, 0x00, 0x00, 0x00, 0x00, 0x48}},
                                           Real48Case{1, {0x81, 0x00, 0x00, 0x00, 0x00, 0x00}},
                                           Real48Case{-1, {0x81, 0x00, 0x00, 0x00, 0x00, 0x80}},
                                           Real48Case{0.5, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00}},
                                           Real48Case{10.5, {0x84, 0x00, 0x00, 0x00, 0x00, 0x28}},
                                           Real48Case{-13.5, {0x84, 0x00, 0x00, 0x00, 0x00, 0xD8}}),
                         [](const auto& caseInfo) {
                           return test::testName("value " + test::number(caseInfo.param.value));
                         });

TEST(Real48, MinusOneHundredthRoundsToTheNearestFraction) {
  EXPECT_EQ(toReal48(-0.01).bytes, (Bytes{0x7A, 0x71, 0x3D, 0x0A, 0xD7, 0xA3}));
  // Not exact, but the nearest value of the format: within half a unit of the
  // last of 39 fraction bits.
  const double back = toDouble(toReal48(-0.01));
  // 0.0078125 is 2^-7, the power of two just below 0.01. The last fraction bit is worth 2^-46
  // there, and half of that is 2^-47.
  EXPECT_LE(std::fabs(back + 0.01), std::ldexp(0.0078125, -40));
}

TEST(Real48, ZeroExponentMeansZeroWhateverTheOtherBytes) {
  EXPECT_EQ(toDouble(Real48{{0x00, 0xFF, 0x12, 0x34, 0x56, 0xFF}}), 0.0);
}

TEST(Real48, FractionsOfTheTablesAreExact) {
  // Halves, quarters and eighths of a micrometre, up to the largest tabled values.
  for (int eighths = -8 * 3000; eighths <= 8 * 3000; eighths += 7) {
    // The step of 7 shares no factor with 8, so the loop meets all eight fractions. 24000 eighths
    // need only 15 bits, well within the format's precision.
    const double value = eighths / 8.0;
    EXPECT_EQ(toDouble(toReal48(value)), value) << value;
  }
}

TEST(Real48, RoundsCarriesAndLimits) {
  // 1 + 2^-40 lies halfway between two Real48 values: ties go to the even one.
  EXPECT_EQ(toDouble(toReal48(1 + std::ldexp(1.0, -40))), 1.0);
  // Halfway between 1 + 2^-39, whose last bit is odd, and 1 + 2^-38, so this tie goes up where the
  // one above went down.
  EXPECT_EQ(toDouble(toReal48(1 + 3 * std::ldexp(1.0, -40))), 1 + std::ldexp(1.0, -38));
  // Just below 2: the fraction rounds up into the next exponent.
  EXPECT_EQ(toReal48(std::nextafter(2.0, 0.0)).bytes, toReal48(2.0).bytes);
  // Out of range.
  EXPECT_EQ(toDouble(toReal48(std::ldexp(1.0, -140))), 0.0);
  EXPECT_EQ(toReal48(std::numeric_limits<double>::quiet_NaN()).bytes, Bytes{});
  // Values too large, infinity included, are clamped to the greatest magnitude of the format and
  // keep their sign.
  const double largest = toDouble(toReal48(std::numeric_limits<double>::infinity()));
  EXPECT_GT(largest, 1e38);
  EXPECT_EQ(toDouble(toReal48(1e300)), largest);
  EXPECT_EQ(toDouble(toReal48(-1e300)), -largest);
}

TEST(Records, IndexEntryLayout) {
  const IndexEntry entry{toStoredName("H7"), 300};
  const IndexBytes bytes = encodeIndexEntry(entry);
  EXPECT_EQ(bytes, (IndexBytes{2, 'H', '7', 0, 0, 0, 0, 0x2C, 0x01}));
  const IndexEntry back = decodeIndexEntry(bytes.data());
  EXPECT_EQ(back.name.view(), "H7");
  EXPECT_EQ(back.record, 300);

  // Six characters leave no padding, and the record number is signed: -2 is 0xFFFE in 16 bits,
  // stored low byte first.
  const IndexBytes negative = encodeIndexEntry(IndexEntry{toStoredName("zc11ab"), -2});
  EXPECT_EQ(negative, (IndexBytes{6, 'z', 'c', '1', '1', 'a', 'b', 0xFE, 0xFF}));
  EXPECT_EQ(decodeIndexEntry(negative.data()).record, -2);
}

TEST(Records, NamesKeepSixCharactersAndIgnoreTheBytesAfterTheirLength) {
  EXPECT_EQ(toStoredName("ABCDEFGH").view(), "ABCDEF");
  IndexBytes a{2, 'H', '7', 'x', 'y', 'z', 'w', 1, 0};
  IndexBytes b{2, 'H', '7', 0, 0, 0, 0, 1, 0};
  EXPECT_EQ(decodeIndexEntry(a.data()).name.view(), decodeIndexEntry(b.data()).name.view());
  // A damaged length shows no more than the six characters there are.
  IndexBytes damaged{200, 'a', 'b', 'c', 'd', 'e', 'f', 1, 0};
  // Decoding does not reject the entry: view() merely stops at six characters, so damage shows
  // only through wellFormed().
  const IndexEntry entry = decodeIndexEntry(damaged.data());
  EXPECT_FALSE(entry.name.wellFormed());
  EXPECT_EQ(entry.name.view(), "abcdef");
}

TEST(Records, ToleranceRecordLayout) {
  ToleranceRecord record;
  record.name = toStoredName("g6");
  for (int r = 0; r < 13; ++r) {
    record.upper[static_cast<std::size_t>(r)] = toReal48(-(r + 1));
    record.lower[static_cast<std::size_t>(r)] = toReal48(100 + r);
  }
  const RecordBytes bytes = encodeRecord(record);
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(bytes[1], 'g');
  EXPECT_EQ(bytes[2], '6');
  for (int r = 1; r <= 13; ++r) {
    // The name takes 7 bytes, then come 13 numbers of 6 bytes each: upper deviations start at 7,
    // lower ones at 7 + 78 = 85, and the record ends with byte 162.
    EXPECT_EQ(decodeReal48(bytes.data() + 7 + 6 * (r - 1)), -r) << r;
    EXPECT_EQ(decodeReal48(bytes.data() + 85 + 6 * (r - 1)), 99 + r) << r;
  }
  // 21 as the first upper deviation: the bytes of the example value.
  record.upper[0] = toReal48(21);
  const RecordBytes changed = encodeRecord(record);
  EXPECT_EQ((std::array<std::uint8_t, 6>{changed[7], changed[8], changed[9], changed[10],
                                         changed[11], changed[12]}),
            (Bytes{0x85, 0, 0, 0, 0, 0x28}));
  const ToleranceRecord back = decodeRecord(changed.data());
  EXPECT_EQ(back.name.view(), "g6");
  EXPECT_EQ(encodeRecord(back), changed);
}

TEST(Records, HeaderLayoutCarriesItsOtherBytes) {
  DataHeader header;
  header.freeCount = 2;
  header.freeHead = 9;
  // A non-zero filler, so that bytes lost between encoding and decoding would show.
  header.rest.fill(0xAB);
  const RecordBytes bytes = encodeHeader(header);
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[2], 9);
  EXPECT_EQ(bytes[3], 0);
  EXPECT_EQ(bytes[4], 0xAB);
  EXPECT_EQ(bytes[162], 0xAB);
  const DataHeader back = decodeHeader(bytes.data());
  EXPECT_EQ(back.freeCount, 2);
  EXPECT_EQ(back.freeHead, 9);
  EXPECT_EQ(back.rest, header.rest);
}

struct OrderCase {
  const char* smaller;
  const char* larger;
};

void PrintTo(const OrderCase& c, std::ostream* out) {
  *out << test::quoted(c.smaller) << " before " << test::quoted(c.larger);
}

class NameOrder : public ::testing::TestWithParam<OrderCase> {};

// Both directions are checked, so two names held equal would fail. "H11" comes before "H6" here,
// unlike in the sorted lists.
TEST_P(NameOrder, ComparesBytewise) {
  EXPECT_TRUE(nameLess(GetParam().smaller, GetParam().larger));
  EXPECT_FALSE(nameLess(GetParam().larger, GetParam().smaller));
}

INSTANTIATE_TEST_SUITE_P(Examples, NameOrder,
                         ::testing::Values(OrderCase{"H11", "H6"}, OrderCase{"H", "H6"},
                                           OrderCase{"H7", "h7"}, OrderCase{"Z9", "ZA10"},
                                           OrderCase{"_1", "a1"},
                                           OrderCase{"z9",
                                                     "\x80"
                                                     "1"}),
                         [](const auto& caseInfo) {
                           return test::spelledName(caseInfo.param.smaller) + "_before_" +
                                  test::spelledName(caseInfo.param.larger);
                         });

// Bores begin with a character from "A" to "_", shafts with "a" to "z". The backquote lies between
// the two ranges and "{" just after them.
TEST(Records, KindByFirstCharacter) {
  EXPECT_EQ(kindOf("A11"), PositionKind::bore);
  EXPECT_EQ(kindOf("[5"), PositionKind::bore);
  EXPECT_EQ(kindOf("_7"), PositionKind::bore);
  EXPECT_EQ(kindOf("a11"), PositionKind::shaft);
  EXPECT_EQ(kindOf("z8"), PositionKind::shaft);
  EXPECT_EQ(kindOf("`7"), PositionKind::none);
  EXPECT_EQ(kindOf("7H"), PositionKind::none);
  EXPECT_EQ(kindOf("{1"), PositionKind::none);
  EXPECT_EQ(kindOf(""), PositionKind::none);
}

}  // namespace
}  // namespace fw
