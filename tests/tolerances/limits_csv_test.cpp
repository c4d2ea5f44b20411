// Reading a teacher's limits CSV (comma and French spreadsheet forms, names in
// UTF-8, plausibility) and writing one back that rebuilds the same files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text.h"
#include "tests/support/test_names.h"
#include "tests/tolerances/database_fixture.h"
#include "tolerances/records.h"
#include "tolerances/tables.h"

namespace fw {
namespace {

const std::string header = "position,over_mm,up_to_mm,upper_um,lower_um\n";
const std::string frenchHeader = "position;over_mm;up_to_mm;upper_um;lower_um\r\n";

// The 13 rows of one position over the program's ranges, range r holding
// upper = base + r and lower = -base - r; `skipRange` leaves one row out.
std::string positionRows(const std::string& name, double base, int skipRange = 0,
                         char separator = ',', const char* lineEnd = "\n") {
  std::string out;
  for (int r = 1; r <= sizeRangeCount; ++r) {
    if (r == skipRange) continue;
    std::ostringstream row;
    row << name << separator << rangeOverMm(r) << separator << rangeUpToMm(r) << separator
        << base + r << separator << -base - r << lineEnd;
    out += row.str();
  }
  return out;
}

// One probe of an accepted file: the values a position holds in one range.
struct Probe {
  // Compared byte for byte with the stored name, so an accented letter has to be given here as its
  // code page byte and not as UTF-8.
  std::string name;  // code page 437
  int range = 1;
  double upper = 0;
  double lower = 0;
};

// An empty `error` is what marks a case as accepted. Probes given beside an expected message are
// not looked at, and an accepted case without probes checks only that the file is taken.
struct CsvCase {
  std::string label;          // test name
  std::string text;           // the file
  // Searched for anywhere in the message, so a case may leave out the line number or the end of
  // the text.
  std::string error;          // part of the expected message; empty: accepted
  std::vector<Probe> probes;  // for an accepted file
};

void PrintTo(const CsvCase& c, std::ostream* out) {
  *out << c.label << (c.error.empty() ? ": accepted" : ": refused");
}

std::vector<CsvCase> csvCases() {
  const std::string h7 = positionRows("H7", 10);
  return {
      // Accepted files.
      {"CommaForm",
       header + h7 + positionRows("g6", 5),
       "",
       {{"H7", 5, 15, -15}, {"g6", 13, 18, -18}}},
      {"ByteOrderMark", "\xEF\xBB\xBF" + header + h7, "", {{"H7", 1, 11, -11}}},
      {"CrlfLineEnds",
       "position,over_mm,up_to_mm,upper_um,lower_um\r\n" + positionRows("H7", 10, 0, ',', "\r\n"),
       "",
       {{"H7", 13, 23, -23}}},
      {"FrenchSpreadsheet",
       "\xEF\xBB\xBF" + frenchHeader + positionRows("JS7", 0.5, 0, ';', "\r\n") +
           ";;;;\r\n;;;;\r\n",
       "",
       {{"JS7", 1, 1.5, -1.5}}},
      {"FrenchDecimalComma",
       frenchHeader + "H7;0;500;10,5;-0,25\r\n",
       "",
       {{"H7", 7, 10.5, -0.25}}},
      {"QuotedFrenchFields",
       "\"position\";\"over_mm\";\"up_to_mm\";\"upper_um\";\"lower_um\"\n"
       "\"H7\";\"0\";\"500\";\"21\";\"0\"\n",
       "",
       {{"H7", 2, 21, 0}}},
      {"NameReadAsWindows1252WhenNotUtf8",
       header + "H\xE9"
                "7,0,500,1,0\n",
       "",
       {{"H\x82"
         "7",
         4, 1, 0}}},
      {"TrailingEmptyColumnsOnEveryLine",
       "position,over_mm,up_to_mm,upper_um,lower_um,,\nH7,0,500,21,0,,\n",
       "",
       {{"H7", 5, 21, 0}}},
      {"NameReadAsUtf8",
       header + "Hé7,0,500,25,0\n",
       "",
       {{"H\x82"
         "7",
         4, 25, 0}}},
      {"GradesOutsideTheShippedSet",
       header + "H4,0,500,4,0\nh18,0,500,0,-4000\n",
       "",
       {{"H4", 1, 4, 0}, {"h18", 13, 0, -4000}}},
      {"SixCharacterName", header + "Hbague,0,500,30,10\n", "", {{"Hbague", 6, 30, 10}}},
      {"InnerBlankKept", header + "\"H 7\",0,500,30,10\n", "", {{"H 7", 6, 30, 10}}},
      {"FinerStepsTakeTheUpperOne",
       header + "H7,0,24,21,0\nH7,24,500,25,0\n",
       "",
       {{"H7", 4, 21, 0}, {"H7", 5, 25, 0}}},
      {"LimitsOfPlausibility", header + "h9,0,500,10000,-10000\n", "", {{"h9", 3, 10000, -10000}}},
      {"EqualDeviations", header + "X1,0,500,7,7\n", "", {{"X1", 3, 7, 7}}},
      // Refused files.
      {"Empty", "", "the file is empty", {}},
      {"OnlyAByteOrderMark", "\xEF\xBB\xBF", "the file is empty", {}},
      {"WrongHeaderColumn",
       "position,over_mm,upto_mm,upper_um,lower_um\n",
       "line 1: expected the header position,over_mm,up_to_mm,upper_um,lower_um "
       "(or the same with \";\"): column 3 should be \"up_to_mm\", found \"upto_mm\"",
       {}},
      {"MissingHeaderColumn",
       "position;over_mm;up_to_mm;upper_um\n",
       "column 5 should be \"lower_um\", found nothing",
       {}},
      {"ExtraHeaderColumn",
       header.substr(0, header.size() - 1) + ",note\n",
       "column 6 should not be there, found \"note\"",
       {}},
      {"NoHeader", h7, "column 1 should be \"position\", found \"H7\"", {}},
      {"DecimalCommaInTheCommaForm",
       header + "H7,0,500,10,5,0\n",
       "line 2: expected 5 fields, found 6",
       {}},
      {"NotANumber", header + "H7,0,500,ten,0\n", "line 2: upper_um is not a number: \"ten\"", {}},
      {"StepGoingDown", header + "H7,3,3,1,0\n", "line 2: the size step must go up", {}},
      {"NameTooLong",
       header + "ABCDEFG,0,500,1,0\n",
       "line 2: the position name \"ABCDEFG\" has 7 characters; at most 6 can be stored",
       {}},
      {"NameWithATrailingBlank",
       header + "H7 ,0,500,1,0\n",
       "line 2: the position name \"H7 \" begins or ends with a blank",
       {}},
      {"NameWithALeadingBlank",
       header + "\" g6\",0,500,1,0\n",
       "line 2: the position name \" g6\" begins or ends with a blank",
       {}},
      {"EmptyName", header + ",0,500,1,0\n", "line 2: the position name is empty", {}},
      {"NameOutsideCodePage437",
       header + "H€7,0,500,1,0\n",
       "line 2: the position name \"H€7\" has a character that code page 437 cannot store",
       {}},
      {"NameWithAControlCharacter",
       header + "H\t7,0,500,1,0\n",
       "line 2: the position name \"H\t7\" holds a control character",
       {}},
      {"NameOutsideCodePage437InWindows1252",
       header + "H\x80"
                "7,0,500,1,0\n",
       "the position name \"H€7\" has a character that code page 437 cannot store",
       {}},
      {"HugeValue",
       header + h7 + "g6,0,500,99999,0\n",
       "line 15: \"g6\", 0 to 500 mm: upper_um 99999 lies outside -10000 to 10000 µm",
       {}},
      {"ExponentIsNotANumber",
       header + h7 + "g6,0,500,1e300,0\n",
       "line 15: upper_um is not a number: \"1e300\"",
       {}},
      {"ValueJustBeyondTheLimit",
       frenchHeader + "g6;0;500;0;-10000,5\n",
       "line 2: \"g6\", 0 to 500 mm: lower_um -10000,5 lies outside",
       {}},
      {"UpperBelowLower",
       header + "H7,0,18,10,0\nH7,18,30,5,10\nH7,30,500,10,0\n",
       "line 3: \"H7\", 18 to 30 mm: the upper deviation 5 is below the lower deviation 10",
       {}},
      {"ShippedPositionLackingOneRow",
       header + positionRows("H7", 10, 5),
       "line 2: \"H7\" has no value for the range 18 to 30 mm",
       {}},
      {"PositionFromTwentyFourOnly",
       header + "T7,24,500,-20,-40\n",
       "\"T7\" has no value for the range 0 to 3 mm",
       {}},
      {"GapUnderARangeLimit",
       header + "g6,0,3,-2,-8\ng6,6,500,-5,-14\n",
       "\"g6\" has no value for the range 3 to 6 mm",
       {}},
      {"OverlappingSteps",
       header + "H7,0,3,10,0\nH7,2,500,12,0\n",
       "line 3: the step of \"H7\" overlaps the one of line 2",
       {}},
      {"UnterminatedQuote", header + "\"H7,0,500,1,0\n", "line 2: unterminated quote", {}},
  };
}

class CsvInput : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvInput, GivesTheTablesOrTheMessage) {
  const CsvCase& c = GetParam();
  std::vector<std::string> notes;
  const Result<std::vector<PositionTable>> built = tablesFromCsv(c.text, notes);
  if (!c.error.empty()) {
    EXPECT_FALSE(built);
    EXPECT_NE(built.error().find(c.error), std::string::npos) << built.error();
    return;
  }
  ASSERT_TRUE(built) << built.error();
  const std::vector<PositionTable>& tables = *built;
  for (const Probe& probe : c.probes) {
    const auto table = std::find_if(tables.begin(), tables.end(),
                                    [&](const PositionTable& t) { return t.name == probe.name; });
    ASSERT_NE(table, tables.end()) << fromCp437(probe.name);
    EXPECT_EQ(table->table.upper[probe.range], probe.upper)
        << fromCp437(probe.name) << " range " << probe.range;
    EXPECT_EQ(table->table.lower[probe.range], probe.lower)
        << fromCp437(probe.name) << " range " << probe.range;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CsvInput, ::testing::ValuesIn(csvCases()), test::LabelField());

// The numbers and quoted texts of a message: what both languages must say alike.
std::vector<std::string> informationOf(const std::string& message) {
  std::vector<std::string> parts;
  for (std::size_t i = 0; i < message.size();) {
    if (message[i] >= '0' && message[i] <= '9') {
      std::size_t end = i;
      while (end < message.size() &&
             ((message[end] >= '0' && message[end] <= '9') || message[end] == '.'))
        ++end;
      parts.push_back(message.substr(i, end - i));
      i = end;
    } else if (message[i] == '"') {
      const std::size_t end = message.find('"', i + 1);
      if (end == std::string::npos) break;
      parts.push_back(message.substr(i, end - i + 1));
      i = end + 1;
    } else {
      ++i;
    }
  }
  std::sort(parts.begin(), parts.end());
  return parts;
}

// Every refusal of the reader in French: another text, the same line,
// position, step, column and values.
TEST(LimitsCsv, FrenchMessagesSayTheSameAsTheEnglishOnes) {
  for (const CsvCase& c : csvCases()) {
    if (c.error.empty()) continue;
    std::vector<std::string> notes;
    const Result<std::vector<PositionTable>> english = tablesFromCsv(c.text, notes);
    tableMessages.language = MessageLanguage::french;
    const Result<std::vector<PositionTable>> french = tablesFromCsv(c.text, notes);
    tableMessages.language = MessageLanguage::english;
    ASSERT_FALSE(english);
    ASSERT_FALSE(french);
    EXPECT_NE(french.error(), english.error()) << c.label;
    if (english.error().rfind("line ", 0) == 0) {
      EXPECT_EQ(french.error().rfind("ligne ", 0), 0u) << french.error();
    }
    // The header's column names are quoted in both; the English words are not.
    EXPECT_EQ(informationOf(french.error()), informationOf(english.error()))
        << english.error() << "\n"
        << french.error();
  }
}

TEST(LimitsCsv, TheStreamFormReadsLikeTheText) {
  std::istringstream in("\xEF\xBB\xBF" + frenchHeader + "H7;0;500;10,5;0\r\n");
  const Result<std::vector<LimitsRow>> parsed = parseLimitsCsv(in);
  ASSERT_TRUE(parsed) << parsed.error();
  const std::vector<LimitsRow>& rows = *parsed;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].line, 2);
  EXPECT_EQ(rows[0].upperUm, 10.5);
}

TEST(LimitsCsv, TooManyPositionsOfOneKindAreRefused) {
  std::string text = header;
  for (int i = 0; i <= maxPositions; ++i) text += "B" + std::to_string(i) + ",0,500,1,0\n";
  std::vector<std::string> notes;
  const Result<std::vector<PositionTable>> built = tablesFromCsv(text, notes);
  EXPECT_FALSE(built);
  EXPECT_NE(built.error().find("201 bore positions: the program's list holds 200"),
            std::string::npos)
      << built.error();
}

TEST(LimitsCsv, NamesOfNeitherKindAreKeptWithANote) {
  std::vector<std::string> notes;
  const Result<std::vector<PositionTable>> built =
      tablesFromCsv(header + "\"1,6\",0,500,0,-9\nH7,0,500,1,0\n", notes);
  ASSERT_TRUE(built) << built.error();
  const std::vector<PositionTable>& tables = *built;
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0].name, "1,6");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("neither a bore nor a shaft"), std::string::npos);
}

TEST(LimitsCsv, TheShippedSetLeavesOutOtherGradesAndPartialPositionsWithANote) {
  const Result<std::vector<LimitsRow>> rows =
      parseLimitsCsv(header + "H7,0,500,1,0\nH4,0,500,1,0\nT7,24,500,-20,-40\n");
  ASSERT_TRUE(rows) << rows.error();
  std::vector<std::string> notes;
  const Result<std::vector<PositionTable>> built =
      tablesFromLimits(*rows, Selection::shipped, notes);
  ASSERT_TRUE(built) << built.error();
  const std::vector<PositionTable>& tables = *built;
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].name, "H7");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0], "left out, not defined over the whole of 0 to 500 mm: T7");
}

// The two texts are named after the field separator of the form, not after its decimal mark: the
// comma form writes "0.8" and the semicolon form "0,8".
struct DecimalCase {
  double value;
  const char* comma;
  const char* semicolon;
};

TEST(ShortestDecimal, KnownValues) {
  const DecimalCase cases[] = {{0.8, "0.8", "0,8"},    {-0.01, "-0.01", "-0,01"},
                               {12.5, "12.5", "12,5"}, {10000, "10000", "10000"},
                               {0, "0", "0"},          {-13.5, "-13.5", "-13,5"},
                               {0.75, "0.75", "0,75"}, {-0.1, "-0.1", "-0,1"}};
  for (const DecimalCase& c : cases) {
    // The value as stored: the 6-byte real nearest to it.
    const double stored = toDouble(toReal48(c.value));
    // Most fractions change slightly when stored as a 6-byte real, so the double read back from
    // 0.8 is not the double 0.8. The text has to be the shortest that gives the same stored real,
    // not the shortest for that double.
    EXPECT_EQ(shortestDecimal(stored), c.comma) << c.value;
    EXPECT_EQ(shortestDecimal(stored, CsvForm::semicolon), c.semicolon) << c.value;
  }
}

TEST(ShortestDecimal, ReadsBackToTheSameRealAndNoShorterOneDoes) {
  // A fixed seed, so a failing value comes up again on the next run.
  std::mt19937_64 random(14);
  std::uniform_real_distribution<double> plausible(-maxPlausibleUm, maxPlausibleUm);
  std::uniform_int_distribution<int> decimals(0, 4);
  for (int i = 0; i < 5000; ++i) {
    // Values as typed (few decimals) and arbitrary ones.
    double value = plausible(random);
    // Every second value gets at most four decimals. Fewer kept digits also make it smaller:
    // 1234.567 with 2 drawn becomes 123457 / 10000 = 12.3457.
    if (i % 2 == 0) value = std::round(value * std::pow(10, decimals(random))) / 1e4;
    const Real48 stored = toReal48(value);
    const std::string text = shortestDecimal(toDouble(stored));
    // Compares the stored bytes and not the doubles, since the same stored real is what a rebuilt
    // file needs.
    EXPECT_EQ(toReal48(std::stod(text)).bytes, stored.bytes) << text;
    const std::size_t point = text.find('.');
    // Whole numbers have no decimal to drop, so for them only the reading back is checked.
    if (point != std::string::npos) {
      // For "12.34" this gives "12.3" and a step of 0.1, so 12.3 and 12.4 are tried. For "0.8" it
      // gives "0.", which still reads as 0, and a step of 1, so 0 and 1 are tried. The step takes
      // the sign of the value and so leads away from zero for negative values too.
      const std::string shorter = text.substr(0, text.size() - 1);
      // Rounding the last digit either way no longer gives the stored real.
      const double step = std::pow(10.0, -static_cast<double>(shorter.size() - point - 1));
      for (const double candidate :
           {std::stod(shorter), std::stod(shorter) + std::copysign(step, value)})
        EXPECT_NE(toReal48(candidate).bytes, stored.bytes) << text;
    }
  }
}

// Tables as a teacher may keep them: names of every length, code page 437
// letters, separators and quotes in names, fractional and typed values.
std::vector<PositionTable> teacherTables() {
  std::vector<PositionTable> tables = {test::flatTable("\"q\"1", 3, 1),
                                       test::flatTable("1,6", 0, -9),
                                       test::flatTable("H4", 4, 0),
                                       test::flatTable("H\x82"
                                                       "7",
                                                       25, 0.1),
                                       test::flatTable("Hbague", 30, 10),
                                       test::flatTable("h;8", 0, -33),
                                       test::flatTable("js7", 10.5, -10.5)};
  for (int r = 1; r <= sizeRangeCount; ++r) {
    tables[2].table.upper[r] = toDouble(toReal48(0.8 * r));
    tables[6].table.lower[r] = toDouble(toReal48(-1.0 / r));
  }
  // The index in byte order of names, as the program keeps it.
  std::sort(tables.begin(), tables.end(), [](const PositionTable& a, const PositionTable& b) {
    return nameLess(a.name, b.name);
  });
  return tables;
}

TEST(LimitsCsv, DumpThenBuildGivesTheSameFilesInBothForms) {
  const DatabaseImage image = buildImage(teacherTables());
  for (const CsvForm form : {CsvForm::comma, CsvForm::semicolon}) {
    const std::string csv = limitsCsvOf(tablesOfImage(image), form);
    std::vector<std::string> notes;
    const Result<std::vector<PositionTable>> built = tablesFromCsv(csv, notes);
    ASSERT_TRUE(built) << built.error() << "\n" << csv;
    const std::vector<PositionTable>& tables = *built;
    const DatabaseImage rebuilt = buildImage(tables);
    EXPECT_EQ(rebuilt.index, image.index);
    EXPECT_EQ(rebuilt.data, image.data);
    EXPECT_EQ(limitsCsvOf(tables, form), csv);
  }
}

TEST(LimitsCsv, DumpWritesNamesInUtf8AndQuotesTheSeparator) {
  const std::string csv = limitsCsvOf(teacherTables());
  // The line breaks at both ends tie the match to a whole row, so a longer name or extra digits
  // would not pass.
  EXPECT_NE(csv.find("\nHé7,0,3,25,0.1\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\n\"1,6\",0,3,0,-9\n"), std::string::npos) << csv;
  // The name "q"1 contains quotes, so each is doubled and the whole field is put in quotes.
  EXPECT_NE(csv.find("\n\"\"\"q\"\"1\",0,3,3,1\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\nH4,0,3,0.8,0\n"), std::string::npos) << csv;
  const std::string french = limitsCsvOf(teacherTables(), CsvForm::semicolon);
  // Searching backwards from position 0 can match only at the very start, so this also shows that
  // nothing, such as a byte order mark, precedes the header.
  EXPECT_EQ(french.rfind("position;over_mm;up_to_mm;upper_um;lower_um\n", 0), 0u) << french;
  EXPECT_NE(french.find("\n\"h;8\";0;3;0;-33\n"), std::string::npos) << french;
  EXPECT_NE(french.find("\njs7;0;3;10,5;-1\n"), std::string::npos) << french;
}

TEST(Plausibility, FirstInvertedAndImplausibleRanges) {
  PositionTable table = test::flatTable("H7", 10, 0);
  // Ranges count from 1, which leaves 0 free to mean that no range is at fault.
  EXPECT_EQ(firstInvertedRange(table.table), 0);
  EXPECT_EQ(firstImplausibleRange(table.table), 0);
  // One above the upper deviation of 10, so range 4 is inverted though both values are plausible;
  // range 9 below is implausible but not inverted. Each function must pass over the other's range.
  table.table.lower[4] = 11;
  table.table.upper[9] = 10000.5;
  EXPECT_EQ(firstInvertedRange(table.table), 4);
  EXPECT_EQ(firstImplausibleRange(table.table), 9);
}

}  // namespace
}  // namespace fw
