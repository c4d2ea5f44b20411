// What the standard library of Debian's emscripten (libc++ 13) lacks and the
// program uses: std::bit_cast and the floating-point std::to_chars and
// std::from_chars for double. tools/web.sh force-includes this header into
// every C++ file of the browser build; a newer libc++ has them itself, and
// then this header adds nothing.
//
// The conversions go through the C library's printf and strtod (exact in
// emscripten's musl), with the results std::to_chars and std::from_chars
// define: shortest round-trip digits, fixed or scientific whichever is
// shorter, no leading blanks or '+', a matched prefix reported by ptr.
#pragma once

#if defined(__EMSCRIPTEN__) && defined(__cplusplus)
#include <charconv>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

namespace std {

template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

namespace fw_compat {

inline to_chars_result copyOut(char* first, char* last, const string& text) {
  if (static_cast<size_t>(last - first) < text.size()) return {last, errc::value_too_large};
  memcpy(first, text.data(), text.size());
  return {first + text.size(), errc()};
}

// The shortest decimal digits that read back as value (finite, not
// negative) and the decimal exponent of the first digit.
inline void shortestDigits(double value, string& digits, int& exponent) {
  char buffer[64];
  for (int precision = 1; precision <= 17; ++precision) {
    snprintf(buffer, sizeof buffer, "%.*e", precision - 1, value);
    if (strtod(buffer, nullptr) == value) break;
  }
  const char* e = strchr(buffer, 'e');
  digits.clear();
  for (const char* p = buffer; p != e; ++p)
    if (*p != '.') digits.push_back(*p);
  exponent = atoi(e + 1);
}

// The fixed form of digits d.ddd x 10^exponent; integral values show their
// exact digits, as printf's %.0f does (123456789012345683968, not ...680000).
inline string fixedForm(double value, const string& digits, int exponent) {
  const int count = static_cast<int>(digits.size());
  if (exponent >= count - 1) {
    const int length = snprintf(nullptr, 0, "%.0f", value);
    string text(static_cast<size_t>(length) + 1, '\0');
    snprintf(text.data(), text.size(), "%.0f", value);
    text.pop_back();
    return text;
  }
  if (exponent >= 0)
    return digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
           digits.substr(static_cast<size_t>(exponent + 1));
  return "0." + string(static_cast<size_t>(-exponent - 1), '0') + digits;
}

inline string scientificForm(const string& digits, int exponent) {
  string text(1, digits[0]);
  if (digits.size() > 1) text += "." + digits.substr(1);
  text += exponent < 0 ? "e-" : "e+";
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude < 10) text += '0';
  return text + to_string(magnitude);
}

inline bool nonFinite(double value, string& text) {
  if (isnan(value)) {
    text = signbit(value) ? "-nan" : "nan";
    return true;
  }
  if (isinf(value)) {
    text = value < 0 ? "-inf" : "inf";
    return true;
  }
  return false;
}

inline bool startsWithNoCase(const char* p, const char* last, const char* word) {
  for (; *word != '\0'; ++word, ++p)
    if (p == last || (*p | 0x20) != *word) return false;
  return true;
}

inline bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace fw_compat

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
  string text;
  if (!fw_compat::nonFinite(value, text)) {
    if (format == chars_format::hex) {
      char buffer[64];
      snprintf(buffer, sizeof buffer, "%a", value);
      text = buffer + (value < 0 || signbit(value) ? 3 : 2);  // without "0x"
      if (signbit(value)) text.insert(text.begin(), '-');
    } else {
      string digits;
      int exponent = 0;
      fw_compat::shortestDigits(fabs(value), digits, exponent);
      const string fixed = fw_compat::fixedForm(fabs(value), digits, exponent);
      const string scientific = fw_compat::scientificForm(digits, exponent);
      if (format == chars_format::fixed) {
        text = fixed;
      } else if (format == chars_format::scientific) {
        text = scientific;
      } else {
        text = scientific.size() < fixed.size() ? scientific : fixed;
      }
      if (signbit(value)) text.insert(text.begin(), '-');
    }
  }
  return fw_compat::copyOut(first, last, text);
}

inline to_chars_result to_chars(char* first, char* last, double value) {
  return to_chars(first, last, value, chars_format::general);
}

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
  string text;
  if (!fw_compat::nonFinite(value, text)) {
    if (precision < 0) precision = 6;
    const char* pattern = format == chars_format::fixed        ? "%.*f"
                          : format == chars_format::scientific ? "%.*e"
                          : format == chars_format::hex        ? "%.*a"
                                                               : "%.*g";
    const int length = snprintf(nullptr, 0, pattern, precision, value);
    text.resize(static_cast<size_t>(length) + 1);
    snprintf(text.data(), text.size(), pattern, precision, value);
    text.pop_back();
    if (format == chars_format::hex) {
      const size_t x = text.find('x');
      if (x != string::npos) text.erase(x - 1, 2);
    }
  }
  return fw_compat::copyOut(first, last, text);
}

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) {
  using fw_compat::isDigit;
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (negative) ++p;
  if (fw_compat::startsWithNoCase(p, last, "inf")) {
    p += fw_compat::startsWithNoCase(p, last, "infinity") ? 8 : 3;
    value = negative ? -HUGE_VAL : HUGE_VAL;
    return {p, errc()};
  }
  if (fw_compat::startsWithNoCase(p, last, "nan")) {
    p += 3;
    if (p != last && *p == '(') {
      const char* q = p + 1;
      while (q != last && (isDigit(*q) || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z') || *q == '_'))
        ++q;
      if (q != last && *q == ')') p = q + 1;
    }
    value = negative ? -NAN : NAN;
    return {p, errc()};
  }
  if (format == chars_format::hex) return {first, errc::invalid_argument};
  int digits = 0;
  while (p != last && isDigit(*p)) ++p, ++digits;
  if (p != last && *p == '.') {
    ++p;
    while (p != last && isDigit(*p)) ++p, ++digits;
  }
  if (digits == 0) return {first, errc::invalid_argument};
  bool hasExponent = false;
  if (format != chars_format::fixed && p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    if (q != last && isDigit(*q)) {
      while (q != last && isDigit(*q)) ++q;
      p = q;
      hasExponent = true;
    }
  }
  if (format == chars_format::scientific && !hasExponent) return {first, errc::invalid_argument};
  const string text(first, p);
  errno = 0;
  const double read = strtod(text.c_str(), nullptr);
  if (errno == ERANGE && (isinf(read) || read == 0)) return {p, errc::result_out_of_range};
  value = read;
  return {p, errc()};
}

}  // namespace std

#endif  // libc++ before 14
#endif  // emscripten C++
