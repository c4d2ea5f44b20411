// Names for parameterised tests: turns a case's description into a name of letters, digits and
// underscores, and gives the name generators (the fourth argument of INSTANTIATE_TEST_SUITE_P)
// the suites share, so every build lists the same readable names.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <charconv>
#include <string>
#include <string_view>

namespace fw::test {

// `text` as a test name: letters and digits kept, a minus sign before a number written "minus",
// every other run of characters one underscore; "empty" when nothing is left.
inline std::string testName(std::string_view text) {
  std::string name;
  bool gap = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const bool numberFollows =
        i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]));
    const bool afterWord = !name.empty() && !gap;
    if (c < 0x80 && std::isalnum(c)) {
      if (gap && !name.empty()) name += '_';
      gap = false;
      name += static_cast<char>(c);
    } else if (c == '-' && numberFollows && !afterWord) {
      if (!name.empty()) name += '_';
      gap = false;
      name += "minus";
    } else {
      gap = true;
    }
  }
  return name.empty() ? "empty" : name;
}

// `text` as a test name that keeps apart texts differing only in their signs and blanks: letters
// and digits kept, every other character spelled as a word ("H-3 " gives "H_minus_3_blank", a byte
// 0x80 "x80"), "empty" for no text.
inline std::string spelledName(std::string_view text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string name;
  bool inWord = false;
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x80 && std::isalnum(byte)) {
      if (!inWord && !name.empty()) name += '_';
      name += c;
      inWord = true;
      continue;
    }
    if (!name.empty()) name += '_';
    switch (c) {
      case ' ':
        name += "blank";
        break;
      case '-':
        name += "minus";
        break;
      case '+':
        name += "plus";
        break;
      case '.':
        name += "point";
        break;
      case '_':
        name += "underscore";
        break;
      default:
        name += 'x';
        name += digits[byte >> 4];
        name += digits[byte & 15];
    }
    inWord = false;
  }
  return name.empty() ? "empty" : name;
}

// The shortest text that reads back as `value` ("0.1", "1.000000000001819", "-2.5e-39"), for
// printers and names of cases holding reals.
inline std::string number(double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

// `text` in double quotes for a printer: printable ASCII as it is, a line end as \n and any other
// byte as \xNN.
inline std::string quoted(std::string_view text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string shown = "\"";
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '"' || c == '\\') {
      shown += '\\';
      shown += c;
    } else if (byte >= 0x20 && byte < 0x7F) {
      shown += c;
    } else {
      shown += "\\x";
      shown += digits[byte >> 4];
      shown += digits[byte & 15];
    }
  }
  return shown + '"';
}

// A name of digits alone is no good: test discovery lists such a test under its printed value,
// so give these names a word first ("value_21", not "21").

// Name generator for cases with a `name` field.
struct NameField {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return testName(info.param.name);
  }
};

// Name generator for cases with a `label` field.
struct LabelField {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return testName(info.param.label);
  }
};

// Name generator for cases without a name: the words their PrintTo writes, as a name.
struct PrintedName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return testName(::testing::PrintToString(info.param));
  }
};

}  // namespace fw::test
