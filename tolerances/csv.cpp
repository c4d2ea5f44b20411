// Limits tables as CSV: reading a teacher's or the standard's CSV into rows
// and per-position tables (with every fault named by its line), as the
// spreadsheets save it (UTF-8 or Windows-1252, numbers in one unambiguous
// form, thousands separators that could be read two ways refused), the checks
// of a table's values, and writing tables back out as CSV with the shortest
// decimals that read back to the same stored reals.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <istream>
#include <iterator>
#include <map>
#include <optional>
#include <string_view>

#include "platform/text.h"
#include "tolerances/table_text.h"
#include "tolerances/tables.h"

namespace fw {

using tableText::lineText;
using tableText::numberText;
using tableText::quotedName;
using tableText::rangeText;
using tableText::say;
using tableText::shownName;
using tableText::stepText;

namespace {

constexpr std::string_view headerNames[] = {"position", "over_mm", "up_to_mm", "upper_um",
                                            "lower_um"};
constexpr std::size_t columnCount = std::size(headerNames);
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view minusSign = "\xE2\x88\x92";           // U+2212
constexpr std::string_view noBreakSpace = "\xC2\xA0";            // U+00A0
constexpr std::string_view narrowNoBreakSpace = "\xE2\x80\xAF";  // U+202F

// One field of a line, and whether it stood in quotes.
struct CsvField {
  std::string text;
  bool quoted = false;
};

// Splits one CSV line at `separator`; fields may be quoted with doubled
// quotes inside. False when a quote is left open.
bool splitCsvLine(std::string_view line, char separator, std::vector<CsvField>& fields) {
  fields.clear();
  CsvField field;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        field.text += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field.text += c;
      }
    } else if (c == '"' && field.text.empty() && !field.quoted) {
      quoted = field.quoted = true;
    } else if (c == separator) {
      fields.push_back(field);
      field = {};
    } else {
      field.text += c;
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

// The same, also without the no-break blanks a spreadsheet may leave around a number.
std::string_view trimmedNumber(std::string_view text) {
  for (bool more = true; more;) {
    text = trimmed(text);
    more = false;
    for (const std::string_view blank : {noBreakSpace, narrowNoBreakSpace}) {
      if (text.substr(0, blank.size()) == blank) {
        text.remove_prefix(blank.size());
        more = true;
      }
      if (text.size() >= blank.size() && text.substr(text.size() - blank.size()) == blank) {
        text.remove_suffix(blank.size());
        more = true;
      }
    }
  }
  return text;
}

// The count of empty fields at the end of a line beyond the five columns.
std::size_t usedFieldCount(const std::vector<CsvField>& fields) {
  std::size_t count = fields.size();
  while (count > columnCount && trimmed(fields[count - 1].text).empty()) --count;
  return count;
}

enum class NumberFault {
  none,
  notNumber,  // not of the number form
  wrongMark,  // marks of both forms, or the other form's repeated
  thousands,  // may hold a thousands separator: readable two ways
};

// Reads a number of the form: optional sign ("-", "+", U+2212), digits with at
// most one decimal `mark`, thousands groups of three digits after a blank,
// U+00A0 or U+202F in the whole part. The other mark is taken as a decimal
// mark only where it cannot be a thousands separator: once, not before exactly
// three digits, without `mark`.
NumberFault readNumber(std::string_view field, char mark, double& value) {
  std::string_view text = trimmedNumber(field);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  } else if (text.substr(0, minusSign.size()) == minusSign) {
    negative = true;
    text.remove_prefix(minusSign.size());
  }
  // The shape: digits, '.', ',' and 'G' for each group blank.
  std::string shape;
  while (!text.empty()) {
    const char c = text.front();
    if ((c >= '0' && c <= '9') || c == '.' || c == ',') {
      shape += c;
      text.remove_prefix(1);
    } else if (c == ' ') {
      shape += 'G';
      text.remove_prefix(1);
    } else if (text.substr(0, noBreakSpace.size()) == noBreakSpace) {
      shape += 'G';
      text.remove_prefix(noBreakSpace.size());
    } else if (text.substr(0, narrowNoBreakSpace.size()) == narrowNoBreakSpace) {
      shape += 'G';
      text.remove_prefix(narrowNoBreakSpace.size());
    } else {
      return NumberFault::notNumber;
    }
  }
  const auto digitsAfter = [&](std::size_t at) {
    std::size_t n = 0;
    while (at + 1 + n < shape.size() && shape[at + 1 + n] >= '0' && shape[at + 1 + n] <= '9') ++n;
    return n;
  };
  const char other = mark == '.' ? ',' : '.';
  for (std::size_t i = 0; i < shape.size(); ++i)
    if (shape[i] == other && digitsAfter(i) == 3) return NumberFault::thousands;
  // The other mark alone, not before three digits, can only be a decimal mark ("1.5").
  const auto count = [&](char c) { return std::count(shape.begin(), shape.end(), c); };
  if (count(other) > 1 || (count(other) == 1 && count(mark) != 0)) return NumberFault::wrongMark;
  if (count(other) == 1) std::replace(shape.begin(), shape.end(), other, mark);
  const std::size_t point = shape.find(mark);
  if (point != std::string::npos && shape.find(mark, point + 1) != std::string::npos) {
    // Marks repeated, each before three digits, are thousands groups of the other form.
    for (std::size_t i = point; i < shape.size(); ++i)
      if (shape[i] == mark && digitsAfter(i) != 3) return NumberFault::notNumber;
    return NumberFault::thousands;
  }
  const std::string whole = shape.substr(0, point);
  const std::string fraction = point == std::string::npos ? "" : shape.substr(point + 1);
  if (fraction.find('G') != std::string::npos) return NumberFault::notNumber;
  std::string digits;
  if (whole.find('G') != std::string::npos) {
    std::size_t start = 0;
    for (bool first = true;; first = false) {
      const std::size_t end = std::min(whole.find('G', start), whole.size());
      const std::size_t length = end - start;
      if (first ? (length < 1 || length > 3) : length != 3) return NumberFault::notNumber;
      digits += whole.substr(start, length);
      if (end == whole.size()) break;
      start = end + 1;
    }
  } else {
    digits = whole;
  }
  if (digits.empty() && fraction.empty()) return NumberFault::notNumber;
  const std::string plain = (negative ? "-" : "") + (digits.empty() ? "0" : digits) + "." +
                            (fraction.empty() ? "0" : fraction);
  const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (result.ec != std::errc() || !std::isfinite(value)) return NumberFault::notNumber;
  return NumberFault::none;
}

// A quoted field of a comma file that can only be a decimal comma: one
// comma, not before exactly three digits ("12,5", "-0,25").
bool clearDecimalComma(const CsvField& field) {
  if (!field.quoted) return false;
  const std::string_view text = trimmedNumber(field.text);
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos ||
      text.find('.') != std::string_view::npos)
    return false;
  std::size_t digits = 0;
  while (comma + 1 + digits < text.size() && text[comma + 1 + digits] >= '0' &&
         text[comma + 1 + digits] <= '9')
    ++digits;
  return digits != 3 && comma + 1 + digits == text.size();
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
  if (name.empty()) return say("the position name is empty", "le nom de la position est vide");
  if (name.size() > static_cast<std::size_t>(maxNameLength))
    return say("the position name {} has {} characters; at most 6 can be stored",
               "le nom de position {} a {} caractères ; 6 au plus peuvent être enregistrés",
               {quotedName(shown), std::to_string(name.size())});
  for (const char c : name) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code == 127)
      return say("the position name {} holds a control character",
                 "le nom de position {} contient un caractère de commande", {quotedName(shown)});
  }
  const auto isBlank = [](char c) { return c == ' ' || static_cast<unsigned char>(c) == 255; };
  if (isBlank(name.front()) || isBlank(name.back()))
    return say("the position name {} begins or ends with a blank",
               "le nom de position {} commence ou finit par un blanc", {quotedName(shown)});
  return {};
}

// Reads the header line: the form it stands for, or false with a message
// saying which column differs.
bool readHeader(std::string_view line, CsvForm& form, std::string& error) {
  std::vector<CsvField> fields;
  const auto matches = [&](char separator) {
    if (!splitCsvLine(line, separator, fields) || usedFieldCount(fields) != columnCount)
      return false;
    for (std::size_t i = 0; i < columnCount; ++i)
      if (trimmed(fields[i].text) != headerNames[i]) return false;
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
  fields.resize(usedFieldCount(fields));
  std::string found;
  for (std::size_t i = 0; i < std::max(fields.size(), columnCount); ++i) {
    const std::string column = std::to_string(i + 1);
    if (i >= fields.size()) {
      found = say("column {} should be \"{}\", found nothing",
                  "la colonne {} devrait être \"{}\", elle est vide", {column, headerNames[i]});
    } else if (i >= columnCount) {
      found = say("column {} should not be there, found \"{}\"",
                  "la colonne {} est de trop, elle contient \"{}\"", {column, fields[i].text});
    } else if (trimmed(fields[i].text) != headerNames[i]) {
      found = say("column {} should be \"{}\", found \"{}\"",
                  "la colonne {} devrait être \"{}\", elle contient \"{}\"",
                  {column, headerNames[i], fields[i].text});
    } else {
      continue;
    }
    break;
  }
  error = lineText(1) +
          say("expected the header position,over_mm,up_to_mm,upper_um,lower_um (or the same "
              "with \";\"): {}",
              "la première ligne doit être position,over_mm,up_to_mm,upper_um,lower_um (ou les "
              "mêmes noms séparés par \";\") : {}",
              {found});
  return false;
}

// One data line into `row`; false with a message. `mark` is the file's decimal mark.
bool readRow(const std::vector<CsvField>& fields, char mark, LimitsRow& row, std::string& error) {
  const std::string where = lineText(row.line);
  const std::size_t count = usedFieldCount(fields);
  if (count != columnCount) {
    error = where + say("expected 5 fields, found {}", "5 champs attendus, {} trouvés",
                        {std::to_string(count)});
    return false;
  }
  const std::string& nameText = fields[0].text;
  const std::optional<std::string> name = toCp437Strict(nameText);
  if (!name) {
    error = where + say("the position name {} has a character that code page 437 cannot store",
                        "le nom de position {} contient un caractère que la page de code 437 "
                        "ne peut pas enregistrer",
                        {quotedName(nameText)});
    return false;
  }
  if (const std::string problem = nameProblem(*name, nameText); !problem.empty()) {
    error = where + problem;
    return false;
  }
  row.position = *name;
  double* targets[] = {&row.overMm, &row.upToMm, &row.upperUm, &row.lowerUm};
  const std::string markText(1, mark);
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string& text = fields[i + 1].text;
    const std::string_view column = headerNames[i + 1];
    switch (readNumber(text, mark, *targets[i])) {
      case NumberFault::none:
        continue;
      case NumberFault::notNumber:
        error = where + say("{} is not a number: \"{}\"", "{} n'est pas un nombre : \"{}\"",
                            {column, text});
        return false;
      case NumberFault::wrongMark:
        error = where + say("{} is not a number: \"{}\"; the decimal mark of this file is \"{}\"",
                            "{} n'est pas un nombre : \"{}\" ; le séparateur décimal de ce "
                            "fichier est \"{}\"",
                            {column, text, markText});
        return false;
      case NumberFault::thousands: {
        std::string label = shownName(row.position);
        if (i >= 2) label += ", " + stepText(row.overMm, row.upToMm);
        error = where + label +
                say(": {} (column {}) \"{}\": thousands separator? A number is written without "
                    "one, or with blanks (\"1 650\"); the decimal mark of this file is \"{}\"",
                    " : {} (colonne {}) \"{}\" : séparateur de milliers ? Un nombre s'écrit sans, "
                    "ou avec des espaces (\"1 650\") ; le séparateur décimal de ce fichier est "
                    "\"{}\"",
                    {column, std::to_string(i + 2), text, markText});
        return false;
      }
    }
  }
  if (!(row.overMm < row.upToMm) || row.overMm < 0) {
    error = where + say("the size step must go up from 0 or more",
                        "le pas de dimensions doit monter, à partir de 0 ou plus");
    return false;
  }
  const std::string label =
      where + shownName(row.position) + ", " + stepText(row.overMm, row.upToMm) + say(": ", " : ");
  for (std::size_t i = 2; i < 4; ++i) {
    if (std::fabs(*targets[i]) > maxPlausibleUm) {
      error =
          label + say("{} {} lies outside -10000 to 10000 µm", "{} {} sort de -10000 à 10000 µm",
                      {headerNames[i + 1], trimmedNumber(fields[i + 1].text)});
      return false;
    }
  }
  if (row.upperUm < row.lowerUm) {
    error = label + say("the upper deviation {} is below the lower deviation {}",
                        "l'écart supérieur {} est inférieur à l'écart inférieur {}",
                        {trimmedNumber(fields[3].text), trimmedNumber(fields[4].text)});
    return false;
  }
  return true;
}

bool sameReal48(double a, double b) {
  return toReal48(a).bytes == toReal48(b).bytes;
}

// The length of the UTF-8 sequence at `at`, 0 when it is malformed.
std::size_t utf8Length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    least = 0x10000;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  std::uint32_t code = lead & (0x3F >> (length - 1));
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// The first byte that is not part of a well-formed UTF-8 sequence, npos when none.
std::size_t firstNonUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = utf8Length(text, i);
    if (length == 0) return i;
    i += length;
  }
  return std::string_view::npos;
}

// Windows-1252 to UTF-8; the offset of a byte the code page leaves undefined in `bad`.
std::string fromWindows1252(std::string_view text, std::size_t& bad) {
  // U+0080..U+009F: the code page's characters there, 0 where it has none.
  static constexpr std::uint16_t high[32] = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  bad = std::string_view::npos;
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::uint32_t code = c;
    if (c >= 0x80 && c < 0xA0) code = high[c - 0x80];
    if (code == 0 && c != 0) {
      bad = i;
      return {};
    }
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

// UTF-16 text: a byte-order mark of either order, or ASCII interleaved with
// zero bytes (a third of the first bytes or more are zero).
bool looksUtf16(std::string_view text) {
  if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF") return true;
  const std::string_view start = text.substr(0, 256);
  const auto zeros = static_cast<std::size_t>(std::count(start.begin(), start.end(), '\0'));
  return start.size() >= 2 && zeros * 3 >= start.size();
}

// The line (1-based) that holds byte `offset`.
int lineOf(std::string_view text, std::size_t offset) {
  int line = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
      ++line;
  }
  return line;
}

// A data line split into its fields.
struct CsvRecord {
  int line = 0;
  std::vector<CsvField> fields;
};

// The rows of UTF-8 text into `rows`, or false with `error`.
bool readUtf8Rows(std::string_view text, std::vector<LimitsRow>& rows, std::string& error) {
  CsvForm form = CsvForm::comma;
  int lineNumber = 0;
  bool headerSeen = false;
  std::vector<CsvRecord> records;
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
    if (!headerSeen) {
      if (lineNumber != 1) {
        error = lineText(lineNumber) +
                say("expected the header on line 1, found an empty line before it",
                    "la première ligne doit porter les noms des colonnes, elle est vide");
        return false;
      }
      if (!readHeader(line, form, error)) return false;
      headerSeen = true;
      continue;
    }
    CsvRecord record;
    record.line = lineNumber;
    if (!splitCsvLine(line, form == CsvForm::comma ? ',' : ';', record.fields)) {
      error = lineText(lineNumber) + say("unterminated quote", "un guillemet n'est pas fermé");
      return false;
    }
    if (std::all_of(record.fields.begin(), record.fields.end(),
                    [](const CsvField& f) { return trimmed(f.text).empty(); }))
      continue;
    records.push_back(std::move(record));
  }
  if (!headerSeen) {
    error = say("the file is empty", "le fichier est vide");
    return false;
  }
  // The decimal mark: "," in the semicolon form; in the comma form "." unless
  // quoted numbers hold decimal commas, as Gnumeric and LibreOffice in French write them.
  char mark = form == CsvForm::semicolon ? ',' : '.';
  for (const CsvRecord& record : records)
    for (std::size_t i = 1; mark == '.' && i < std::min(record.fields.size(), columnCount); ++i)
      if (clearDecimalComma(record.fields[i])) mark = ',';
  for (const CsvRecord& record : records) {
    LimitsRow row;
    row.line = record.line;
    if (!readRow(record.fields, mark, row, error)) return false;
    rows.push_back(row);
  }
  return true;
}

}  // namespace

// parseLimitsCsv's work: the rows into `rows`, or false with `error`.
static bool readRows(std::string_view text, std::vector<LimitsRow>& rows,
                     std::vector<std::string>* notes, std::string& error) {
  rows.clear();
  if (looksUtf16(text)) {
    error = say("the file is UTF-16 text: save it as CSV UTF-8",
                "le fichier est en UTF-16 : enregistrez en CSV UTF-8");
    return false;
  }
  if (text.substr(0, byteOrderMark.size()) == byteOrderMark)
    text.remove_prefix(byteOrderMark.size());
  const std::size_t nonUtf8 = firstNonUtf8(text);
  if (nonUtf8 == std::string_view::npos) return readUtf8Rows(text, rows, error);
  // Not UTF-8: French Excel's "CSV (séparateur : point-virgule)" is Windows-1252.
  std::size_t bad = 0;
  const std::string converted = fromWindows1252(text, bad);
  if (bad != std::string_view::npos) {
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(text[bad]));
    error = lineText(lineOf(text, bad)) +
            say("the file is neither UTF-8 nor Windows-1252 text (byte {}): save it as CSV UTF-8",
                "le fichier n'est ni en UTF-8 ni en Windows-1252 (octet {}) : enregistrez en CSV "
                "UTF-8",
                {code});
    return false;
  }
  const std::string readAs = say("the file is not UTF-8 (line {}): read as Windows-1252",
                                 "le fichier n'est pas en UTF-8 (ligne {}) : lu en Windows-1252",
                                 {std::to_string(lineOf(text, nonUtf8))});
  if (!readUtf8Rows(converted, rows, error)) {
    error += " (" + readAs + ")";
    return false;
  }
  if (notes) notes->push_back(readAs);
  return true;
}

Result<std::vector<LimitsRow>> parseLimitsCsv(std::string_view text,
                                              std::vector<std::string>* notes) {
  std::vector<LimitsRow> rows;
  std::string error;
  if (!readRows(text, rows, notes, error)) return failure(error);
  return rows;
}

Result<std::vector<LimitsRow>> parseLimitsCsv(std::istream& in, std::vector<std::string>* notes) {
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return failure(say("the file cannot be read", "le fichier ne peut pas être lu"));
  return parseLimitsCsv(std::string_view(text), notes);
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
        error =
            lineText(steps[i]->line) + say("the step of {} overlaps the one of line {}",
                                           "le pas de {} chevauche celui de la ligne {}",
                                           {shownName(name), std::to_string(steps[i - 1]->line)});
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
        error = lineText(line) +
                say("{} has no value for the range {} (no step holds {} mm)",
                    "{} n'a pas de valeur pour la plage {} (aucun pas ne contient {} mm)",
                    {shownName(name), rangeText(r), numberText(limit)});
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
    notes.push_back(say("left out, not defined over the whole of 0 to 500 mm:{}",
                        "laissées de côté, non définies sur tout 0 à 500 mm :{}", {partial}));
  if (!neitherKind.empty())
    notes.push_back(say("neither a bore nor a shaft name (the lists will not show them):{}",
                        "ni alésage ni arbre (les listes ne les montreront pas) :{}",
                        {neitherKind}));
  for (const auto& [count, bore] : {std::pair{boreCount, true}, std::pair{shaftCount, false}}) {
    if (count > maxPositions) {
      error = say(bore ? "{} bore positions: the program's list holds {}"
                       : "{} shaft positions: the program's list holds {}",
                  bore ? "{} positions d'alésage : la liste du programme en contient {}"
                       : "{} positions d'arbre : la liste du programme en contient {}",
                  {std::to_string(count), std::to_string(maxPositions)});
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
  const Result<std::vector<LimitsRow>> rows = parseLimitsCsv(text, &notes);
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
