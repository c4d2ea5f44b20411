// Conversions between the bytes of "norme.ind" and "norme.dat" and their
// values: the 6-byte real, names (length byte and 6 characters), index
// entries, tolerance records and the header record.
#include "tolerances/records.h"

#include <cmath>
#include <cstring>

namespace fw {

namespace {

constexpr std::uint64_t fractionMask = (std::uint64_t{1} << 39) - 1;

// Low byte first: -2 becomes the bits 0xFFFE and is stored as FE FF. Going through the unsigned
// type keeps the shift free of sign bits.
void putInt16(std::uint8_t* out, std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  out[0] = static_cast<std::uint8_t>(bits & 0xFF);
  out[1] = static_cast<std::uint8_t>(bits >> 8);
}

std::int16_t getInt16(const std::uint8_t* in) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(in[0] | (in[1] << 8)));
}

void putName(std::uint8_t* out, const StoredName& name) {
  out[0] = name.length;
  std::memcpy(out + 1, name.chars.data(), maxNameLength);
}

StoredName getName(const std::uint8_t* in) {
  StoredName name;
  name.length = in[0];
  std::memcpy(name.chars.data(), in + 1, maxNameLength);
  return name;
}

}  // namespace

double toDouble(const Real48& value) {
  return decodeReal48(value.bytes.data());
}

// Worked value: 10 is 0.625 * 2^4, so the fraction is 0.25 * 2^39 = 2^37 and the exponent 4 - 1 +
// 129 = 132; the bytes are 84 00 00 00 00 20. Negative zero loses its sign here.
Real48 toReal48(double value) {
  Real48 out;
  if (std::isnan(value) || value == 0.0) return out;
  const bool negative = std::signbit(value);
  std::uint64_t fraction = 0;
  int exponent = 0;
  if (std::isinf(value)) {
    exponent = 255;
    fraction = fractionMask;
  } else {
    int power = 0;
    const double mantissa = std::frexp(std::fabs(value), &power);  // [0.5, 1)
    // value = (2 * mantissa) * 2^(power - 1), with 2 * mantissa in [1, 2).
    const double scaled = std::nearbyint((2.0 * mantissa - 1.0) * 549755813888.0);  // 2^39
    fraction = static_cast<std::uint64_t>(scaled);
    exponent = power - 1 + 129;
    // A fraction of exactly 2^39 would spill into the sign bit, so it becomes 0 with the next
    // exponent.
    if (fraction > fractionMask) {  // rounded up to the next power of two
      fraction = 0;
      ++exponent;
    }
    // Tested after rounding, so a value just under the smallest Real48 may still round up to it.
    if (exponent <= 0) return out;  // below the smallest Real48
    if (exponent > 255) {
      exponent = 255;
      fraction = fractionMask;
    }
  }
  out.bytes[0] = static_cast<std::uint8_t>(exponent);
  const std::uint64_t raw = fraction | (negative ? (std::uint64_t{1} << 39) : 0);
  for (int i = 1; i <= 5; ++i) out.bytes[i] = static_cast<std::uint8_t>(raw >> (8 * (i - 1)));
  return out;
}

StoredName toStoredName(std::string_view name) {
  StoredName stored;  // unused characters stay zero
  const std::size_t length = name.size() < maxNameLength ? name.size() : maxNameLength;
  stored.length = static_cast<std::uint8_t>(length);
  std::memcpy(stored.chars.data(), name.data(), length);
  return stored;
}

IndexBytes encodeIndexEntry(const IndexEntry& entry) {
  IndexBytes out{};
  putName(out.data(), entry.name);
  putInt16(out.data() + 7, entry.record);
  return out;
}

RecordBytes encodeRecord(const ToleranceRecord& record) {
  RecordBytes out{};
  putName(out.data(), record.name);
  // Thirteen reals of 6 bytes fill 78 bytes: the upper ones run from 7 to 84, the lower ones from
  // 85 to 162.
  for (int r = 0; r < 13; ++r) {
    std::memcpy(out.data() + upperOffset + real48Size * r, record.upper[r].bytes.data(),
                real48Size);
    std::memcpy(out.data() + lowerOffset + real48Size * r, record.lower[r].bytes.data(),
                real48Size);
  }
  return out;
}

ToleranceRecord decodeRecord(const std::uint8_t* bytes) {
  ToleranceRecord record;
  record.name = getName(bytes);
  for (int r = 0; r < 13; ++r) {
    std::memcpy(record.upper[r].bytes.data(), bytes + upperOffset + real48Size * r, real48Size);
    std::memcpy(record.lower[r].bytes.data(), bytes + lowerOffset + real48Size * r, real48Size);
  }
  return record;
}

RecordBytes encodeHeader(const DataHeader& header) {
  RecordBytes out{};
  putInt16(out.data(), header.freeCount);
  putInt16(out.data() + 2, header.freeHead);
  std::memcpy(out.data() + 4, header.rest.data(), header.rest.size());
  return out;
}

DataHeader decodeHeader(const std::uint8_t* bytes) {
  DataHeader header;
  header.freeCount = getInt16(bytes);
  header.freeHead = getInt16(bytes + 2);
  std::memcpy(header.rest.data(), bytes + 4, header.rest.size());
  return header;
}

}  // namespace fw
