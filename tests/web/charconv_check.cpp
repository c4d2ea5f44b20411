// Conversions the program relies on, printed one per line: built once with
// the native standard library and once for WebAssembly with
// web/libcxx_compat.h, the two outputs must be identical (run.sh compares
// them). Covers shortest round-trip to_chars, the exact scientific expansion
// the number texts use, from_chars on edge inputs and bit_cast.
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

namespace {

// FNV-1a over many conversions, so that a single differing character shows.
struct Digest {
  std::uint64_t h = 1469598103934665603ULL;
  void add(std::string_view text) {
    for (const char c : text) {
      // The cast keeps a negative char from being sign-extended into the upper bits of h. Whether
      // plain char is signed depends on the target, so without it the same text could give
      // different digests.
      h ^= static_cast<unsigned char>(c);
      h *= 1099511628211ULL;
    }
    // A line end closes each text, so that moving a character from one text to the next changes
    // the digest: "ab", "c" and "a", "bc" do not hash alike.
    h ^= '\n';
    h *= 1099511628211ULL;
  }
};

// Without a format or precision, to_chars writes the fewest digits that read back to the same
// double. It adds no terminating zero, so the string's end comes from result.ptr. The longest
// results have 24 characters, as in -2.2250738585072014e-308, well within the buffer.
std::string shortest(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Draws whole bit patterns, so tiny, huge and negative values come up as readily as ordinary ones.
// Infinities and NaNs, about one pattern in 2048, are drawn again. The standard fixes the output
// of mt19937_64, so both builds see the same values.
double randomFinite(std::mt19937_64& generator) {
  for (;;) {
    const double value = std::bit_cast<double>(generator());
    if (std::isfinite(value)) return value;
  }
}

// Error codes by name: their numbers differ between C libraries.
const char* errorName(std::errc ec) {
  if (ec == std::errc()) return "ok";
  if (ec == std::errc::invalid_argument) return "invalid";
  if (ec == std::errc::result_out_of_range) return "out-of-range";
  if (ec == std::errc::value_too_large) return "too-large";
  return "other";
}

}  // namespace

int main() {
  const double table[] = {0.0,
                          -0.0,
                          1,
                          0.1,
                          0.3,
                          2.0 / 3,
                          -2.5,
                          100,
                          12345.678,
                          123456.0,
                          1234567.0,
                          1e-7,
                          1e-5,
                          1e-4,
                          0.001,
                          -0.000123,
                          1e15,
                          1e16,
                          1e21,
                          1e22,
                          123456789012345680000.0,
                          9.5367431640625e-07,
                          5e-324,
                          2.2250738585072014e-308,
                          1.7976931348623157e308,
                          -0.01,
                          -0.0099999999997635314,
                          62.5,
                          0.025};
  for (const double value : table) std::printf("shortest %s\n", shortest(value).c_str());

  // Shortest texts of random values, and that each reads back exactly.
  std::mt19937_64 generator(12345);
  Digest texts;
  int roundTripFailures = 0;
  for (int i = 0; i < 200000; ++i) {
    const double value = randomFinite(generator);
    const std::string text = shortest(value);
    texts.add(text);
    double back = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), back);
    // The text must be read without error, to its last character and to the same bits. Comparing
    // bits rather than values also tells -0 from 0.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        std::bit_cast<std::uint64_t>(back) != std::bit_cast<std::uint64_t>(value))
      ++roundTripFailures;
  }
  std::printf("shortest digest %llu, round-trip failures %d\n",
              static_cast<unsigned long long>(texts.h), roundTripFailures);

  // The exact decimal expansion in scientific form, 800 digits.
  Digest expansions;
  // One digit, the point, 800 decimals and an exponent such as e-308 make 807 characters at most,
  // as fabs removes the sign.
  static char wide[1100];
  for (int i = 0; i < 3000; ++i) {
    // The generator carries on from the loop above, so changing the number of draws there changes
    // this digest too.
    const double value = std::fabs(randomFinite(generator));
    const auto result =
        std::to_chars(wide, wide + sizeof wide, value, std::chars_format::scientific, 800);
    expansions.add(std::string_view(wide, static_cast<std::size_t>(result.ptr - wide)));
  }
  std::printf("scientific 800 digest %llu\n", static_cast<unsigned long long>(expansions.h));
  {
    const auto result =
        std::to_chars(wide, wide + sizeof wide, 0.1, std::chars_format::scientific, 60);
    // The buffer has no terminating zero and still holds the previous expansion beyond result.ptr,
    // so the length is passed explicitly.
    std::printf("scientific 60 %.*s\n", static_cast<int>(result.ptr - wide), wide);
    char small[4];
    // "0.125" needs five characters and only four fit, so this must report too-large.
    const auto tooLong = std::to_chars(small, small + sizeof small, 0.125);
    std::printf("too small %s\n", errorName(tooLong.ec));
  }

  const char* inputs[] = {"1.",
                          "0.5",
                          ".5",
                          "-.5",
                          "+1",
                          " 1",
                          "1e",
                          "1e+",
                          "1e5x",
                          "1E-3",
                          "inf",
                          "-INF",
                          "infinity",
                          "infinit",
                          "nan",
                          "-nan",
                          "nan(123)",
                          "nan(",
                          "1e400",
                          "-1e400",
                          "1e-400",
                          "abc",
                          "-",
                          "",
                          "12.34.5",
                          "0x10",
                          "007",
                          "1e+308",
                          "4.9e-324",
                          "2.2250738585072014e-308",
                          "123456789012345678901234567890",
                          "-0.01",
                          "62.5",
                          "0.025"};
  for (const char* input : inputs) {
    // A failed conversion leaves value alone, so "abc" prints the bits of -7.25, c01d000000000000.
    // A library that wrote something on failure would show in the output.
    double value = -7.25;
    const auto result = std::from_chars(input, input + std::strlen(input), value);
    // NaNs by sign only: their payload bits are the library's choice.
    const unsigned long long bits = std::isnan(value) ? (std::signbit(value) ? 1ULL : 2ULL)
                                                      : std::bit_cast<std::uint64_t>(value);
    // The first number is how many characters were consumed: 3 for "1e5x", 1 for "1e+", whose
    // exponent has no digits, and 5 for "12.34.5".
    std::printf("from_chars \"%s\" -> %d %s %016llx\n", input, static_cast<int>(result.ptr - input),
                errorName(result.ec), bits);
  }
  // The exit status reflects the round trips only; a difference in any other conversion shows only
  // when the two outputs are compared.
  return roundTripFailures == 0 ? 0 : 1;
}
