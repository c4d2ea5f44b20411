// The byte layouts of "norme.ind" and "norme.dat": the 6-byte real number,
// the 9-byte index entry, the 163-byte tolerance record and the header record.
// Pure conversions between bytes and values; no file access.
#pragma once

#include <array>
#include <cstdint>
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
double decodeReal48(const std::uint8_t* bytes);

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
IndexEntry decodeIndexEntry(const std::uint8_t* bytes);  // 9 bytes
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
PositionKind kindOf(std::string_view name);

}  // namespace fw
