// The short text of a real number.
//
// The snapping and printing run in the precision of the data files' 6-byte
// reals: every intermediate result is rounded to 40 significant bits, so that a
// value decides its snapping as it does when it is read from the tables.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "widgets/widgets.h"

namespace fw {

ResultFormat resultFormat;

namespace {

constexpr int real48Bits = 40;           // significant bits, hidden bit included
constexpr int real48MinExponent = -128;  // smallest power of two, exponent byte 1
constexpr int real48MaxExponent = 126;   // largest power of two, exponent byte 255
constexpr int significantDigits = 11;    // digits of the scientific form
constexpr int maxDecimals = 13;

// Cuts toward zero; exact for every value of the format.
double intPart(double v) {
  return std::trunc(v);
}
double fracPart(double v) {
  return v - std::trunc(v);
}

// Trunc of a scaled fraction (below 10000 in magnitude); a value that left the
// format's range (NaN after an overflow) counts as 0.
long long truncToInteger(double v) {
  return std::isfinite(v) ? static_cast<long long>(std::trunc(v)) : 0;
}

struct Scientific {
  bool negative = false;
  std::string digits;  // exactly 11 digits, the first non-zero unless the value is 0
  int exponent = 0;
};

// x in 11 significant digits, rounded at the 11th digit by the exact decimal
// expansion (a following digit of 5 or more rounds up).
Scientific toScientific(double x) {
  Scientific s;
  if (x == 0) {
    s.digits.assign(significantDigits, '0');
    return s;
  }
  s.negative = x < 0;
  // The exact expansion: a double has at most 767 significant decimal digits,
  // so this precision rounds nothing away.
  char buffer[1100];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x),
                                    std::chars_format::scientific, 800);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t ePos = text.find('e');
  std::string all;
  all.push_back(text[0]);
  all.append(text.substr(2, ePos - 2));
  int exponent = 0;
  std::from_chars(text.data() + ePos + 1 + (text[ePos + 1] == '+' ? 1 : 0),
                  text.data() + text.size(), exponent);
  std::string digits = all.substr(0, significantDigits);
  if (all[significantDigits] >= '5') {
    int i = significantDigits - 1;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
      digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++digits[static_cast<std::size_t>(i)];
    } else {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++exponent;
    }
  }
  s.digits = digits;
  s.exponent = exponent;
  return s;
}

double snap(double x) {
  if (truncToInteger(roundToReal48(fracPart(x) * 1000)) == 0) x = intPart(x);
  if (truncToInteger(roundToReal48(fracPart(x) * 10000)) == 9999) x = roundToReal48(intPart(x) + 1);
  double tenfold = roundToReal48(10 * x);
  if (truncToInteger(roundToReal48(fracPart(tenfold) * 1000)) == 0) {
    x = roundToReal48(intPart(tenfold) / 10);
  }
  tenfold = roundToReal48(10 * x);
  if (truncToInteger(roundToReal48(fracPart(tenfold) * 1000)) == 999) {
    x = roundToReal48((intPart(tenfold) + 1) / 10);
  }
  return x == 0 ? 0.0 : x;  // the format has no negative zero
}

}  // namespace

double roundToReal48(double x) {
  if (x == 0 || !std::isfinite(x)) return x == 0 ? 0.0 : x;
  int exponent = 0;
  const double mantissa = std::frexp(x, &exponent);  // 0.5 <= |mantissa| < 1
  // std::round rounds halves away from zero; the rounded mantissa may reach 1,
  // which ldexp carries into the exponent.
  const double rounded =
      std::ldexp(std::round(std::ldexp(mantissa, real48Bits)), exponent - real48Bits);
  int roundedExponent = 0;
  std::frexp(rounded, &roundedExponent);
  // Value = 2^(e - 129) x (1 + f), e = 1..255: powers 2^-128 .. 2^126 (frexp's
  // exponent is one more than the power).
  if (roundedExponent - 1 < real48MinExponent) return 0.0;
  if (roundedExponent - 1 > real48MaxExponent) return std::copysign(HUGE_VAL, x);
  return rounded;
}

std::string formatReal(double x) {
  std::string text;
  if (std::isnan(x)) {
    text = "nan";
  } else if (std::isinf(x)) {
    text = x < 0 ? "-inf" : "inf";
  } else {
    x = roundToReal48(x);
    if (std::isinf(x)) {
      text = x < 0 ? "-inf" : "inf";
    } else {
      const Scientific s = toScientific(snap(x));
      const int allowed = resultFormat.useResultDecimals
                              ? std::clamp(resultFormat.resultDecimals, 0, maxDecimals)
                              : maxDecimals;
      if (s.negative) text.push_back('-');
      if (s.exponent >= 0) {
        const int integerDigits = s.exponent + 1;
        if (integerDigits <= significantDigits) {
          text.append(s.digits, 0, static_cast<std::size_t>(integerDigits));
          const int decimals = std::min(allowed, significantDigits - integerDigits);
          if (allowed > 0) {
            text.push_back('.');
            text.append(s.digits, static_cast<std::size_t>(integerDigits),
                        static_cast<std::size_t>(decimals));
          }
        } else {
          // Beyond 11 digits the integer part is filled with zeros.
          text.append(s.digits);
          text.append(static_cast<std::size_t>(integerDigits - significantDigits), '0');
        }
      } else {
        std::string decimals(static_cast<std::size_t>(-s.exponent - 1), '0');
        decimals.append(s.digits);
        decimals.resize(std::min(decimals.size(), static_cast<std::size_t>(allowed)));
        text.append("0.");
        text.append(decimals);
      }
      if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
      }
      // Decimals cut away to nothing leave no sign: "-0" reads "0".
      if (text.find_first_not_of("-0") == std::string::npos) text = "0";
    }
  }
  resultFormat.resultText = text;
  return text;
}

std::string plainNumber(double x, int decimals) {
  decimals = std::clamp(decimals, 0, 9);
  // Sized first: a huge value (1e300) has hundreds of digits before the point.
  const int length = std::max(std::snprintf(nullptr, 0, "%.*f", decimals, x), 0);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%.*f", decimals, x);
  text.resize(static_cast<std::size_t>(length));
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  return text;
}

}  // namespace fw
