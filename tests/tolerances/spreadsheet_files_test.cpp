// Limits tables as spreadsheets really save them: each fixture holds the
// bytes a given program writes (the comment says which, with which settings),
// and the reader must take its numbers as the teacher sees them or refuse the
// file saying why: thousands separators, decimal commas, minus signs, blank
// columns, code pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/text.h"
#include "tests/support/test_names.h"
#include "tolerances/tables.h"

namespace fw {
namespace {

// The values a position holds in one range of an accepted file.
struct Probe {
  std::string name;  // code page 437
  int range = 1;
  double upper = 0;
  double lower = 0;
};

struct SpreadsheetCase {
  std::string label;          // test name
  std::string bytes;          // the file as the program writes it
  std::string error;          // part of the expected message; empty: accepted
  std::string note;           // part of an expected note; empty: none
  std::vector<Probe> probes;  // for an accepted file
};

void PrintTo(const SpreadsheetCase& c, std::ostream* out) {
  *out << c.label << (c.error.empty() ? ": accepted" : ": refused");
}

// A literal's bytes, zero bytes included.
template <std::size_t size>
std::string bytes(const char (&literal)[size]) {
  return std::string(literal, size - 1);
}

// "\xE2\x88\x92" is U+2212, "\xE2\x80\xAF" U+202F, "\xC2\xA0" U+00A0 in UTF-8.
std::vector<SpreadsheetCase> spreadsheetCases() {
  return {
      // LibreOffice Calc 7, locale German (Germany) or Dutch (Belgium), "Text CSV"
      // with field delimiter ";", "save cell content as shown" (the default) and a
      // number format with thousands separator: "." groups, "," decimals, LF.
      {"LibreOfficeGermanThousands",
       "position;over_mm;up_to_mm;upper_um;lower_um\n"
       "A11;0;450;1.900;1.500\n"
       "A11;450;500;2.050;1.650\n"
       "js5;0;500;2,5;-2,5\n",
       "line 2: \"A11\", 0 to 450 mm: upper_um (column 4) \"1.900\": thousands separator?",
       "",
       {}},
      // The same with a shaft below the line: the minus sign before the group.
      {"LibreOfficeBelgianNegativeThousands",
       "position;over_mm;up_to_mm;upper_um;lower_um\n"
       "a11;0;500;-1.650;-2.050\n",
       "line 2: \"a11\", 0 to 500 mm: upper_um (column 4) \"-1.650\": thousands separator?",
       "",
       {}},
      // LibreOffice Calc 7, locale French (France), "Text CSV" with ";": decimal
      // commas, U+202F thousands groups as shown, and an empty column after E on
      // every line, the header's too (column F once held a note).
      {"LibreOfficeFrenchBlankColumns",
       "position;over_mm;up_to_mm;upper_um;lower_um;;\n"
       "JS7;0;500;10,5;-10,5;;\n"
       "a11;0;450;-1\xE2\x80\xAF"
       "500;-1\xE2\x80\xAF"
       "900;;\n"
       "a11;450;500;-1\xE2\x80\xAF"
       "650;-2\xE2\x80\xAF"
       "050;;\n",
       "",
       "",
       {{"JS7", 7, 10.5, -10.5}, {"a11", 12, -1500, -1900}, {"a11", 13, -1650, -2050}}},
      // Gnumeric 1.12, locale French, "Text (configurable)" export with the
      // default "," separator, quoting "as needed" and formats kept: decimal
      // commas in quotes, minus signs U+2212, LF.
      {"GnumericFrenchQuotedCommas",
       "position,over_mm,up_to_mm,upper_um,lower_um\n"
       "js7,0,500,\"10,5\",\"\xE2\x88\x92"
       "10,5\"\n"
       "g6,0,500,\xE2\x88\x92"
       "7,\xE2\x88\x92"
       "20\n",
       "",
       "",
       {{"js7", 3, 10.5, -10.5}, {"g6", 9, -7, -20}}},
      // Gnumeric, locale German, "," separator: quoted decimal commas make it a
      // decimal-comma file, so an unquoted "1.650" can only be a thousands group.
      {"GnumericGermanThousandsBesideQuotedCommas",
       "position,over_mm,up_to_mm,upper_um,lower_um\n"
       "js5,0,500,\"2,5\",\"-2,5\"\n"
       "A11,0,500,2.050,1.650\n",
       "line 3: \"A11\", 0 to 500 mm: upper_um (column 4) \"2.050\": thousands separator?",
       "",
       {}},
      // LibreOffice Calc, locale English (USA), "," separator, a thousands
      // format: the grouped number is quoted since it holds the separator.
      {"LibreOfficeEnglishQuotedThousands",
       "position,over_mm,up_to_mm,upper_um,lower_um\n"
       "A11,0,500,\"2,050\",\"1,650\"\n",
       "line 2: \"A11\", 0 to 500 mm: upper_um (column 4) \"2,050\": thousands separator?",
       "",
       {}},
      // Excel 2016 French, "CSV (séparateur : point-virgule)": Windows-1252 ("é"
      // is 0xE9), CRLF, decimal commas, U+00A0 (0xA0) thousands groups as shown,
      // a trailing ";" for a column used once.
      {"ExcelFrenchWindows1252",
       "position;over_mm;up_to_mm;upper_um;lower_um;\r\n"
       "H\xE9"
       "7;0;500;25;0;\r\n"
       "a11;0;450;-1\xA0"
       "500;-1\xA0"
       "900;\r\n"
       "a11;450;500;-1\xA0"
       "650;-2\xA0"
       "050;\r\n"
       "js5;0;500;2,5;-2,5;\r\n",
       "",
       "read as Windows-1252",
       {{"H\x82"
         "7",
         1, 25, 0},
        {"a11", 13, -1650, -2050},
        {"js5", 4, 2.5, -2.5}}},
      // The same file with a fault: the message says how the file was read.
      {"ExcelFrenchWindows1252WithAFault",
       "position;over_mm;up_to_mm;upper_um;lower_um;\r\n"
       "H\xE9"
       "7;0;500;0;25;\r\n",
       "line 2: \"Hé7\", 0 to 500 mm: the upper deviation 0 is below the lower deviation 25 (the "
       "file is not UTF-8 (line 2): read as Windows-1252)",
       "",
       {}},
      // Excel 2016, "Texte Unicode (*.txt)": UTF-16LE with a byte-order mark, tabs, CRLF.
      {"ExcelUnicodeText",
       bytes("\xFF\xFEp\0o\0s\0i\0t\0i\0o\0n\0\t\0o\0v\0e\0r\0_\0m\0m\0\r\0\n\0"),
       "the file is UTF-16 text: save it as CSV UTF-8",
       "",
       {}},
      // UTF-16BE with a byte-order mark (iconv -t UTF-16BE after a mark).
      {"Utf16BigEndian",
       bytes("\xFE\xFF\0p\0o\0s\0i\0t\0i\0o\0n\0,"),
       "save it as CSV UTF-8",
       "",
       {}},
      // UTF-16LE without a mark (iconv -f UTF-8 -t UTF-16LE): ASCII between zero bytes.
      {"Utf16WithoutAMark",
       bytes("p\0o\0s\0i\0t\0i\0o\0n\0,\0o\0v\0e\0r\0_\0m\0m\0,\0"),
       "save it as CSV UTF-8",
       "",
       {}},
      // Neither UTF-8 nor Windows-1252: 0x81 has no character in the code page.
      {"NeitherUtf8NorWindows1252",
       "position,over_mm,up_to_mm,upper_um,lower_um\nH\x81"
       "7,0,500,25,0\n",
       "line 2: the file is neither UTF-8 nor Windows-1252 text (byte 0x81)",
       "",
       {}},
  };
}

class SpreadsheetFile : public ::testing::TestWithParam<SpreadsheetCase> {};

TEST_P(SpreadsheetFile, IsReadAsTheTeacherSeesItOrRefusedSayingWhy) {
  const SpreadsheetCase& c = GetParam();
  std::vector<std::string> notes;
  const Result<std::vector<PositionTable>> built = tablesFromCsv(c.bytes, notes);
  if (!c.error.empty()) {
    ASSERT_FALSE(built);
    EXPECT_NE(built.error().find(c.error), std::string::npos) << built.error();
    return;
  }
  ASSERT_TRUE(built) << built.error();
  std::string allNotes;
  for (const std::string& note : notes) allNotes += note + "\n";
  if (c.note.empty())
    EXPECT_EQ(allNotes, "");
  else
    EXPECT_NE(allNotes.find(c.note), std::string::npos) << allNotes;
  for (const Probe& probe : c.probes) {
    const auto table = std::find_if(built->begin(), built->end(),
                                    [&](const PositionTable& t) { return t.name == probe.name; });
    ASSERT_NE(table, built->end()) << fromCp437(probe.name);
    EXPECT_EQ(table->table.upper[probe.range], probe.upper)
        << fromCp437(probe.name) << " range " << probe.range;
    EXPECT_EQ(table->table.lower[probe.range], probe.lower)
        << fromCp437(probe.name) << " range " << probe.range;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, SpreadsheetFile, ::testing::ValuesIn(spreadsheetCases()),
                         test::LabelField());

// One number field in a file of each form: what it reads as, or the start of
// the fault ("thousands", "not a number").
struct NumberCase {
  std::string label;  // test name
  CsvForm form;
  std::string field;  // as the file holds it
  double value;       // when accepted
  std::string fault;  // empty: accepted
};

void PrintTo(const NumberCase& c, std::ostream* out) {
  *out << c.label;
}

std::vector<NumberCase> numberCases() {
  const CsvForm comma = CsvForm::comma;
  const CsvForm semicolon = CsvForm::semicolon;
  return {
      {"PlainInteger", semicolon, "-20", -20, ""},
      {"PlusSign", comma, "+12", 12, ""},
      {"MinusSignU2212", semicolon,
       "\xE2\x88\x92"
       "12,5",
       -12.5, ""},
      {"DecimalComma", semicolon, "0,75", 0.75, ""},
      {"DecimalCommaBeforeThreeDigits", semicolon, "1,625", 1.625, ""},
      {"DecimalPointBeforeThreeDigits", comma, "1.625", 1.625, ""},
      {"LonePointInASemicolonFile", semicolon, "1.5", 1.5, ""},
      {"SpaceGroups", semicolon, "-1 650", -1650, ""},
      {"NoBreakSpaceGroups", semicolon,
       "10\xC2\xA0"
       "000",
       10000, ""},
      {"NarrowNoBreakSpaceGroupsWithDecimals", semicolon,
       "1\xE2\x80\xAF"
       "650,5",
       1650.5, ""},
      {"SurroundingBlanks", comma, " 7 ", 7, ""},
      {"PointThousandsInASemicolonFile", semicolon, "-1.650", 0, "thousands separator?"},
      {"PointThousandsWithDecimals", semicolon, "1.650,5", 0, "thousands separator?"},
      {"RepeatedPointGroups", comma, "1.650.000", 0, "thousands separator?"},
      {"MixedMarks", semicolon, "1.5,3", 0, "is not a number"},
      {"ShortGroup", semicolon, "1 65", 0, "is not a number"},
      {"LongFirstGroup", semicolon, "1650 000", 0, "is not a number"},
      {"GroupInTheDecimals", semicolon, "1,650 5", 0, "is not a number"},
      {"Exponent", comma, "1e3", 0, "is not a number"},
      {"Infinity", comma, "inf", 0, "is not a number"},
      {"SignAlone", comma, "-", 0, "is not a number"},
      {"TwoSigns", comma, "--5", 0, "is not a number"},
  };
}

class NumberField : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberField, ReadsOnlyInOneUnambiguousForm) {
  const NumberCase& c = GetParam();
  const bool semicolon = c.form == CsvForm::semicolon;
  const std::string separator = semicolon ? ";" : ",";
  std::string field = c.field;
  if (!semicolon && field.find(',') != std::string::npos) field = "\"" + field + "\"";
  const std::string text = semicolon ? "position;over_mm;up_to_mm;upper_um;lower_um\n"
                                     : "position,over_mm,up_to_mm,upper_um,lower_um\n";
  const Result<std::vector<LimitsRow>> rows =
      parseLimitsCsv(text + "H7" + separator + "0" + separator + "500" + separator + field +
                     separator + "-10000\n");
  if (!c.fault.empty()) {
    ASSERT_FALSE(rows);
    EXPECT_NE(rows.error().find(c.fault), std::string::npos) << rows.error();
    return;
  }
  ASSERT_TRUE(rows) << rows.error();
  EXPECT_EQ((*rows)[0].upperUm, c.value);
}

INSTANTIATE_TEST_SUITE_P(Forms, NumberField, ::testing::ValuesIn(numberCases()),
                         test::LabelField());

}  // namespace
}  // namespace fw
