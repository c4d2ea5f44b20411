// The byte layouts of "norme.ind" and "norme.dat": the 6-byte real number,
// the 9-byte index entry, the 163-byte tolerance record and the header record.
// Pure conversions between bytes and values; no file access.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace fw {

inline constexpr int indexEntrySize = 9;  // bytes of one entry of "norme.ind"
inline constexpr int recordSize = 163;    // bytes of one record of "norme.dat"
inline constexpr int maxNameLength = 6;   // characters of a position name
inline constexpr int real48Size = 6;      // bytes of one Real48
inline constexpr int upperOffset = 7;     // offset of the upper deviation of range 1
inline constexpr int lowerOffset = 85;    // offset of the lower deviation of range 1

// A 6-byte real: byte 0 biased exponent (bias 129, 0 = zero), bytes 1..5 a
// 39-bit fraction, bit 7 of byte 5 the sign.
struct Real48 {
  std::array<std::uint8_t, real48Size> bytes{};  // little-endian, as stored
};

// Exact value of a Real48.
double toDouble(const Real48& value);
// Nearest Real48 (fraction rounded to 39 bits, ties to even). Values too small
// for the format give 0, too large ones (and infinities) the largest finite
// value of their sign, NaN gives 0.
Real48 toReal48(double value);
// Decodes the Real48 at bytes[0..5] without copying.
inline double decodeReal48(const std::uint8_t* bytes) {
  std::uint64_t raw = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::uint32_t low = 0;  // two loads instead of six
    std::uint16_t high = 0;
    std::memcpy(&low, bytes, 4);
    std::memcpy(&high, bytes + 4, 2);
    raw = low | (std::uint64_t{high} << 32);
  } else {
    for (int i = 5; i >= 0; --i) raw = (raw << 8) | bytes[i];
  }
  const std::uint64_t exponent = raw & 0xFF;
  // Every Real48 exponent (2^-128 .. 2^126) is a normal double exponent and
  // 39 fraction bits fit into 52: the value is built exactly from its bits.
  // Exponent 0 (the value 0) clears every bit; no branch, as zeros are common.
  const std::uint64_t sign = (raw >> 47) & 1;
  const std::uint64_t fraction = (raw >> 8) & ((std::uint64_t{1} << 39) - 1);
  const std::uint64_t bits =
      (sign << 63) | ((exponent + 1023 - 129) << 52) | (fraction << (52 - 39));
  return std::bit_cast<double>(bits & (std::uint64_t{0} - (exponent != 0)));
}

// A position name as stored: a length byte and 6 characters.
struct StoredName {
  std::uint8_t length = 0;                  // as stored; only 0..6 is well formed
  std::array<char, maxNameLength> chars{};  // characters after the length are meaningless

  // The characters that count (at most 6, even when the length byte is larger).
  std::string_view view() const {
    return {chars.data(), length > maxNameLength ? std::size_t{maxNameLength} : length};
  }
  bool wellFormed() const { return length <= maxNameLength; }
};
// The stored form of the first 6 characters of a name; unused bytes are zero.
StoredName toStoredName(std::string_view name);

// One entry of "norme.ind".
struct IndexEntry {
  StoredName name;          // position name
  std::int16_t record = 0;  // record number in "norme.dat"
};

// One record of "norme.dat" from record 1 on.
struct ToleranceRecord {
  StoredName name;                 // the name of its index entry
  std::array<Real48, 13> upper{};  // ES / es of size ranges 1..13
  std::array<Real48, 13> lower{};  // EI / ei of size ranges 1..13
};

// Record 0 of "norme.dat".
struct DataHeader {
  std::int16_t freeCount = 0;            // records on the free list
  std::int16_t freeHead = 0;             // first record of the free list
  std::array<std::uint8_t, 159> rest{};  // bytes 4..162, carried along unread
};

using IndexBytes = std::array<std::uint8_t, indexEntrySize>;
using RecordBytes = std::array<std::uint8_t, recordSize>;

IndexBytes encodeIndexEntry(const IndexEntry& entry);
// 9 bytes.
inline IndexEntry decodeIndexEntry(const std::uint8_t* bytes) {
  IndexEntry entry;
  entry.name.length = bytes[0];
  std::memcpy(entry.name.chars.data(), bytes + 1, maxNameLength);
  entry.record = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[7] | (bytes[8] << 8)));
  return entry;
}
RecordBytes encodeRecord(const ToleranceRecord& record);
ToleranceRecord decodeRecord(const std::uint8_t* bytes);  // 163 bytes
RecordBytes encodeHeader(const DataHeader& header);
DataHeader decodeHeader(const std::uint8_t* bytes);  // 163 bytes

// Byte-wise, case-sensitive order of names; a prefix comes first.
inline bool nameLess(std::string_view a, std::string_view b) {
  return a.compare(b) < 0;  // std::char_traits<char> compares as unsigned char
}

// Kind of a position by the code of its first character.
enum class PositionKind { none, bore, shaft };
inline PositionKind kindOf(std::string_view name) {
  if (name.empty()) return PositionKind::none;
  const auto code = static_cast<unsigned char>(name[0]);
  if (code >= 65 && code <= 95) return PositionKind::bore;
  if (code >= 97 && code <= 122) return PositionKind::shaft;
  return PositionKind::none;
}

}  // namespace fw
