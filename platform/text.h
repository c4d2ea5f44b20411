// Code page 437 texts. The sources write texts in UTF-8; they become code page
// 437 here, at one place, and are turned back to UTF-8 only for traces.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fw {

// UTF-8 to code page 437; a character without a code page 437 form becomes '?'.
std::string toCp437(std::string_view utf8);
// The same, or nothing when a character has no code page 437 form or the
// UTF-8 is malformed (for outside input such as scripts).
std::optional<std::string> toCp437Strict(std::string_view utf8);
// Code page 437 to UTF-8.
std::string fromCp437(std::string_view cp437);

// "é"_cp is the code page 437 text of a UTF-8 literal.
inline std::string operator""_cp(const char* utf8, std::size_t length) {
  return toCp437(std::string_view(utf8, length));
}

}  // namespace fw
