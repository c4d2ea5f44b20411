// Words shared by the messages of the CSV reader, the builder and the image
// check: numbers, quoted names and size steps as the tool prints them, and the
// choice between the English and the French text of each message. Internal to
// tolerances/ and its tool, fitwright-db.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace fw::tableText {

// The text of `english` or `french` in the language of tableMessages, each
// "{}" replaced by the next of `args`.
std::string say(std::string_view english, std::string_view french,
                std::initializer_list<std::string_view> args = {});
// "line N: " or "ligne N : ", the start of a message about line N.
std::string lineText(int line);
// The shortest text of a number ("0.5", "500").
std::string numberText(double value);
// A name in double quotes, as given.
std::string quotedName(std::string_view name);
// A code page 437 name as the messages show it: in UTF-8, quoted.
std::string shownName(std::string_view cp437);
// A size step, "3 to 6 mm" ("3 à 6 mm").
std::string stepText(double overMm, double upToMm);
// The step of a size range 1..13, "3 to 6 mm".
std::string rangeText(int range);
// What an errno value means, in the messages' language.
std::string errnoText(int error);

}  // namespace fw::tableText
