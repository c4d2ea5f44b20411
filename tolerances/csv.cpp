// Limits tables as CSV: reading a teacher's or the standard's CSV into rows
// and per-position tables (with every fault named by its line), the checks of
// a table's values, and writing tables back out as CSV with the shortest
// decimals that read back to the same stored reals.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <istream>
#include <iterator>
#include <map>
#include <optional>
#include <string_view>

#include "platform/text.h"
#include "tolerances/table_text.h"
#include "tolerances/tables.h"

namespace fw {

using tableText::numberText;
using tableText::quotedName;
using tableText::rangeText;
using tableText::shownName;
using tableText::stepText;

namespace {

constexpr std::string_view headerNames[] = {"position", "over_mm", "up_to_mm", "upper_um",
                                            "lower_um"};
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// Splits one CSV line at `separator`; fields may be quoted with doubled
// quotes inside. False when a quote is left open.
bool splitCsvLine(std::string_view line, char separator, std::vector<std::string>& fields) {
  fields.clear();
  std::string field;
  bool quoted = false;
  bool wasQuoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"' && field.empty() && !wasQuoted) {
      quoted = wasQuoted = true;
    } else if (c == separator) {
      fields.push_back(field);
      field.clear();
      wasQuoted = false;
    } else {
      field += c;
    }
  }
  fields.push_back(field);
  return !quoted;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A decimal number, with a decimal comma allowed in the semicolon form.
bool parseNumber(std::string_view field, CsvForm form, double& value) {
  std::string text(trimmed(field));
  if (form == CsvForm::semicolon) std::replace(text.begin(), text.end(), ',', '.');
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  const auto result = std::from_chars(begin, end, value);
  return begin != end && result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

std::string csvField(const std::string& text, char separator) {
  if (text.find_first_of(std::string("\"\r\n") + separator) == std::string::npos) return text;
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// The grade written after the letters of a position name, -1 when there is none.
int trailingGrade(const std::string& name) {
  std::size_t start = name.size();
  while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') --start;
  if (start == name.size() || name.size() - start > 3) return -1;
  return std::stoi(name.substr(start));
}

bool inShippedSet(const std::string& name) {
  if (name == "H12" || name == "H13" || name == "h12" || name == "h13") return true;
  const int grade = trailingGrade(name);
  return grade >= 5 && grade <= 11;
}

// Why a code page 437 name cannot be stored; empty when it can. `shown` is
// the name as the file wrote it. Code 255 is the code page's non-breaking blank.
std::string nameProblem(std::string_view name, std::string_view shown) {
  if (name.empty()) return "the position name is empty";
  if (name.size() > static_cast<std::size_t>(maxNameLength))
    return "the position name " + quotedName(shown) + " has " + std::to_string(name.size()) +
           " characters; at most 6 can be stored";
  for (const char c : name) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code == 127)
      return "the position name " + quotedName(shown) + " holds a control character";
  }
  const auto isBlank = [](char c) { return c == ' ' || static_cast<unsigned char>(c) == 255; };
  if (isBlank(name.front()) || isBlank(name.back()))
    return "the position name " + quotedName(shown) + " begins or ends with a blank";
  return {};
}

// Reads the header line: the form it stands for, or false with a message
// saying which column differs.
bool readHeader(std::string_view line, CsvForm& form, std::string& error) {
  std::vector<std::string> fields;
  const auto matches = [&](char separator) {
    if (!splitCsvLine(line, separator, fields) || fields.size() != std::size(headerNames))
      return false;
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (trimmed(fields[i]) != headerNames[i]) return false;
    return true;
  };
  if (matches(',')) {
    form = CsvForm::comma;
    return true;
  }
  if (matches(';')) {
    form = CsvForm::semicolon;
    return true;
  }
  const char separator = line.find(';') != std::string_view::npos ? ';' : ',';
  splitCsvLine(line, separator, fields);
  std::string found;
  for (std::size_t i = 0; i < std::max(fields.size(), std::size(headerNames)); ++i) {
    const std::string column = "column " + std::to_string(i + 1);
    if (i >= fields.size()) {
      found = column + " should be \"" + std::string(headerNames[i]) + "\", found nothing";
    } else if (i >= std::size(headerNames)) {
      found = column + " should not be there, found \"" + fields[i] + "\"";
    } else if (trimmed(fields[i]) != headerNames[i]) {
      found = column + " should be \"" + std::string(headerNames[i]) + "\", found \"" + fields[i] +
              "\"";
    } else {
      continue;
    }
    break;
  }
  error =
      "line 1: expected the header position,over_mm,up_to_mm,upper_um,lower_um (or the same "
      "with \";\"): " +
      found;
  return false;
}

// One data line into `row`; false with a message.
bool readRow(const std::vector<std::string>& fields, CsvForm form, LimitsRow& row,
             std::string& error) {
  const std::string where = "line " + std::to_string(row.line) + ": ";
  std::size_t count = fields.size();
  while (count > std::size(headerNames) && trimmed(fields[count - 1]).empty()) --count;
  if (count != std::size(headerNames)) {
    error = where + "expected 5 fields, found " + std::to_string(count);
    return false;
  }
  const std::optional<std::string> name = toCp437Strict(fields[0]);
  if (!name) {
    error = where + "the position name " + quotedName(fields[0]) +
            " has a character that code page 437 cannot store";
    return false;
  }
  if (const std::string problem = nameProblem(*name, fields[0]); !problem.empty()) {
    error = where + problem;
    return false;
  }
  row.position = *name;
  double* targets[] = {&row.overMm, &row.upToMm, &row.upperUm, &row.lowerUm};
  for (std::size_t i = 0; i < 4; ++i) {
    if (!parseNumber(fields[i + 1], form, *targets[i])) {
      error =
          where + std::string(headerNames[i + 1]) + " is not a number: \"" + fields[i + 1] + "\"";
      return false;
    }
  }
  if (!(row.overMm < row.upToMm) || row.overMm < 0) {
    error = where + "the size step must go up from 0 or more";
    return false;
  }
  const std::string label =
      where + shownName(row.position) + ", " + stepText(row.overMm, row.upToMm) + ": ";
  for (std::size_t i = 2; i < 4; ++i) {
    if (std::fabs(*targets[i]) > maxPlausibleUm) {
      error = label + std::string(headerNames[i + 1]) + " " + std::string(trimmed(fields[i + 1])) +
              " lies outside -10000 to 10000 µm";
      return false;
    }
  }
  if (row.upperUm < row.lowerUm) {
    error = label + "the upper deviation " + std::string(trimmed(fields[3])) +
            " is below the lower deviation " + std::string(trimmed(fields[4]));
    return false;
  }
  return true;
}

bool sameReal48(double a, double b) {
  return toReal48(a).bytes == toReal48(b).bytes;
}

}  // namespace

// parseLimitsCsv's work: the rows into `rows`, or false with `error`.
static bool readRows(std::string_view text, std::vector<LimitsRow>& rows, std::string& error) {
  rows.clear();
  if (text.substr(0, byteOrderMark.size()) == byteOrderMark)
    text.remove_prefix(byteOrderMark.size());
  std::vector<std::string> fields;
  CsvForm form = CsvForm::comma;
  int lineNumber = 0;
  bool headerSeen = false;
  while (!text.empty()) {
    // Lines end with LF, CRLF or CR alone.
    const std::size_t end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end);
    if (end == std::string_view::npos) {
      text = {};
    } else {
      const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
      text.remove_prefix(end + (crlf ? 2 : 1));
    }
    ++lineNumber;
    if (trimmed(line).empty()) continue;
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    if (!headerSeen) {
      if (lineNumber != 1) {
        error = where + "expected the header on line 1, found an empty line before it";
        return false;
      }
      if (!readHeader(line, form, error)) return false;
      headerSeen = true;
      continue;
    }
    if (!splitCsvLine(line, form == CsvForm::comma ? ',' : ';', fields)) {
      error = where + "unterminated quote";
      return false;
    }
    if (std::all_of(fields.begin(), fields.end(),
                    [](const std::string& f) { return trimmed(f).empty(); }))
      continue;
    LimitsRow row;
    row.line = lineNumber;
    if (!readRow(fields, form, row, error)) return false;
    rows.push_back(row);
  }
  if (!headerSeen) {
    error = "the file is empty";
    return false;
  }
  return true;
}

Result<std::vector<LimitsRow>> parseLimitsCsv(std::string_view text) {
  std::vector<LimitsRow> rows;
  std::string error;
  if (!readRows(text, rows, error)) return failure(error);
  return rows;
}

Result<std::vector<LimitsRow>> parseLimitsCsv(std::istream& in) {
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return failure("the file cannot be read");
  return parseLimitsCsv(std::string_view(text));
}

// tablesFromLimits's work: the tables into `tables`, or false with `error`.
static bool buildTables(const std::vector<LimitsRow>& rows, Selection selection,
                        std::vector<PositionTable>& tables, std::vector<std::string>& notes,
                        std::string& error) {
  tables.clear();
  std::map<std::string, std::vector<const LimitsRow*>> byName;  // byte order of names
  for (const LimitsRow& row : rows) byName[row.position].push_back(&row);
  int boreCount = 0;
  int shaftCount = 0;
  std::string partial;  // shipped-grade positions the shipped set leaves out
  std::string neitherKind;
  for (auto& [name, steps] : byName) {
    std::sort(steps.begin(), steps.end(),
              [](const LimitsRow* a, const LimitsRow* b) { return a->overMm < b->overMm; });
    for (std::size_t i = 1; i < steps.size(); ++i) {
      if (steps[i]->overMm < steps[i - 1]->upToMm) {
        error = "line " + std::to_string(steps[i]->line) + ": the step of " + shownName(name) +
                " overlaps the one of line " + std::to_string(steps[i - 1]->line);
        return false;
      }
    }
    if (selection == Selection::shipped) {
      if (!inShippedSet(name)) continue;
      // Defined over the whole of 0 to 500 mm: the steps follow on without a gap.
      bool whole = steps.front()->overMm == 0 && steps.back()->upToMm >= 500;
      for (std::size_t i = 1; whole && i < steps.size(); ++i)
        whole = steps[i]->overMm == steps[i - 1]->upToMm;
      if (!whole) {
        partial += " " + fromCp437(name);
        continue;
      }
    }
    PositionTable table;
    table.name = name;
    for (int r = 1; r <= sizeRangeCount; ++r) {
      const double limit = rangeUpToMm(r);
      const auto step = std::find_if(steps.begin(), steps.end(), [&](const LimitsRow* s) {
        return s->overMm < limit && limit <= s->upToMm;
      });
      if (step == steps.end()) {
        const int line = std::min_element(steps.begin(), steps.end(),
                                          [](const LimitsRow* a, const LimitsRow* b) {
                                            return a->line < b->line;
                                          })[0]
                             ->line;
        error = "line " + std::to_string(line) + ": " + shownName(name) +
                " has no value for the range " + rangeText(r) + " (no step holds " +
                numberText(limit) + " mm)";
        return false;
      }
      table.table.upper[r] = (*step)->upperUm;
      table.table.lower[r] = (*step)->lowerUm;
    }
    switch (kindOf(name)) {
      case PositionKind::bore:
        ++boreCount;
        break;
      case PositionKind::shaft:
        ++shaftCount;
        break;
      case PositionKind::none:
        neitherKind += " " + fromCp437(name);
        break;
    }
    tables.push_back(table);
  }
  if (!partial.empty())
    notes.push_back("left out, not defined over the whole of 0 to 500 mm:" + partial);
  if (!neitherKind.empty())
    notes.push_back("neither a bore nor a shaft name (the lists will not show them):" +
                    neitherKind);
  for (const auto& [count, kind] : {std::pair{boreCount, "bore"}, std::pair{shaftCount, "shaft"}}) {
    if (count > maxPositions) {
      error = std::to_string(count) + " " + kind + " positions: the program's list holds " +
              std::to_string(maxPositions);
      tables.clear();
      return false;
    }
  }
  return true;
}

Result<std::vector<PositionTable>> tablesFromLimits(const std::vector<LimitsRow>& rows,
                                                    Selection selection,
                                                    std::vector<std::string>& notes) {
  std::vector<PositionTable> tables;
  std::string error;
  if (!buildTables(rows, selection, tables, notes, error)) return failure(error);
  return tables;
}

Result<std::vector<PositionTable>> tablesFromCsv(std::string_view text,
                                                 std::vector<std::string>& notes) {
  const Result<std::vector<LimitsRow>> rows = parseLimitsCsv(text);
  if (!rows) return failure(rows.error());
  return tablesFromLimits(*rows, Selection::all, notes);
}

int firstInvertedRange(const DeviationTable& table) {
  for (int r = 1; r <= sizeRangeCount; ++r)
    if (table.upper[r] < table.lower[r]) return r;
  return 0;
}

int firstImplausibleRange(const DeviationTable& table) {
  for (int r = 1; r <= sizeRangeCount; ++r)
    for (const double value : {table.upper[r], table.lower[r]})
      if (!(std::fabs(value) <= maxPlausibleUm)) return r;
  return 0;
}

std::string shortestDecimal(double value, CsvForm form) {
  // Every 6-byte real lies within 2^-129 .. 2^127: 60 decimals reach every one.
  char buffer[220];
  std::string text;
  for (int decimals = 0; decimals <= 60; ++decimals) {
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    text.assign(buffer, result.ptr);
    double back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    if (sameReal48(back, value)) break;
  }
  if (text == "-0") text = "0";
  if (form == CsvForm::semicolon) std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

std::string limitsCsvOf(const std::vector<PositionTable>& tables, CsvForm form) {
  const char separator = form == CsvForm::comma ? ',' : ';';
  std::string out;
  for (const std::string_view column : headerNames) {
    if (!out.empty()) out += separator;
    out += column;
  }
  out += '\n';
  for (const PositionTable& table : tables) {
    const std::string name = csvField(fromCp437(table.name), separator);
    for (int r = 1; r <= sizeRangeCount; ++r) {
      for (const std::string& field :
           {name, shortestDecimal(rangeOverMm(r), form), shortestDecimal(rangeUpToMm(r), form),
            shortestDecimal(table.table.upper[r], form),
            shortestDecimal(table.table.lower[r], form)}) {
        out += field;
        out += separator;
      }
      out.back() = '\n';
    }
  }
  return out;
}

}  // namespace fw
