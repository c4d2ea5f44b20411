#include "tolerances/tables.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <istream>
#include <iterator>
#include <map>
#include <set>
#include <string_view>

namespace fw {

namespace {

// Splits one CSV line; fields may be quoted with doubled quotes inside.
bool splitCsvLine(std::string_view line, std::vector<std::string>& fields) {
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
    } else if (c == ',') {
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

bool parseNumber(const std::string& text, double& value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  const auto result = std::from_chars(begin, end, value);
  return begin != end && result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

// Gives the shortest text that reads back as the same double. std::to_chars writes no terminating
// zero, so the length comes from the returned pointer.
std::string numberText(double value) {
  char buffer[40];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// The grade written after the letters of a position name, -1 when there is none.
int trailingGrade(const std::string& name) {
  // Walks back over the digits at the end: js10 gives 10, H gives -1. More than three digits also
  // count as no grade, which keeps std::stoi within the range of int.
  std::size_t start = name.size();
  while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') --start;
  if (start == name.size() || name.size() - start > 3) return -1;
  return std::stoi(name.substr(start));
}

// Grades 5 to 11 belong to the set for every letter, grades 12 and 13 only for H and h. A name
// without a grade yields -1 and fails the range test.
bool inShippedSet(const std::string& name) {
  if (name == "H12" || name == "H13" || name == "h12" || name == "h13") return true;
  const int grade = trailingGrade(name);
  return grade >= 5 && grade <= 11;
}

std::string quotedName(std::string_view name) {
  return "\"" + std::string(name) + "\"";
}

}  // namespace

bool parseLimitsCsv(std::istream& in, std::vector<LimitsRow>& rows, std::string& error) {
  rows.clear();
  std::string line;
  std::vector<std::string> fields;
  int lineNumber = 0;
  bool headerSeen = false;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    if (!splitCsvLine(line, fields)) {
      error = where + "unterminated quote";
      return false;
    }
    if (!headerSeen) {
      const std::vector<std::string> expected = {"position", "over_mm", "up_to_mm", "upper_um",
                                                 "lower_um"};
      if (fields != expected) {
        error = where + "expected the header position,over_mm,up_to_mm,upper_um,lower_um";
        return false;
      }
      headerSeen = true;
      continue;
    }
    if (fields.size() != 5) {
      error = where + "expected 5 fields, found " + std::to_string(fields.size());
      return false;
    }
    LimitsRow row;
    row.position = fields[0];
    row.line = lineNumber;
    if (row.position.empty() || row.position.size() > maxNameLength) {
      error = where + "a position name has 1 to 6 characters";
      return false;
    }
    const char* names[] = {"over_mm", "up_to_mm", "upper_um", "lower_um"};
    double* targets[] = {&row.overMm, &row.upToMm, &row.upperUm, &row.lowerUm};
    for (int i = 0; i < 4; ++i) {
      if (!parseNumber(fields[static_cast<std::size_t>(i + 1)], *targets[i])) {
        error = where + names[i] + " is not a number: \"" +
                fields[static_cast<std::size_t>(i + 1)] + "\"";
        return false;
      }
    }
    if (!(row.overMm < row.upToMm) || row.overMm < 0) {
      error = where + "the size step must go up from 0 or more";
      return false;
    }
    rows.push_back(row);
  }
  if (!headerSeen) {
    error = "the file is empty";
    return false;
  }
  return true;
}

bool tablesFromLimits(const std::vector<LimitsRow>& rows, Selection selection,
                      std::vector<PositionTable>& tables, std::vector<std::string>& notes,
                      std::string& error) {
  tables.clear();
  std::map<std::string, std::vector<const LimitsRow*>> byName;  // byte order of names
  for (const LimitsRow& row : rows) byName[row.position].push_back(&row);
  int boreCount = 0;
  int shaftCount = 0;
  for (auto& [name, steps] : byName) {
    std::sort(steps.begin(), steps.end(),
              [](const LimitsRow* a, const LimitsRow* b) { return a->overMm < b->overMm; });
    for (std::size_t i = 1; i < steps.size(); ++i) {
      if (steps[i]->overMm < steps[i - 1]->upToMm) {
        error = "line " + std::to_string(steps[i]->line) + ": the step of " + name +
                " overlaps the one of line " + std::to_string(steps[i - 1]->line);
        return false;
      }
    }
    if (selection == Selection::shipped && !inShippedSet(name)) continue;
    // Defined over the whole of 0 to 500 mm: the steps follow on without a gap.
    bool whole = !steps.empty() && steps.front()->overMm == 0 && steps.back()->upToMm >= 500;
    for (std::size_t i = 1; whole && i < steps.size(); ++i)
      whole = steps[i]->overMm == steps[i - 1]->upToMm;
    if (!whole) {
      if (selection == Selection::all)
        notes.push_back(name + " left out: not defined over the whole of 0 to 500 mm");
      continue;
    }
    if (kindOf(name) == PositionKind::none)
      notes.push_back(name + ": neither a bore nor a shaft name; the lists will not show it");
    PositionTable table;
    table.name = name;
    for (int r = 1; r <= sizeRangeCount; ++r) {
      const double limit = rangeBoundsMm[static_cast<std::size_t>(r)];
      for (const LimitsRow* step : steps) {
        if (step->overMm < limit && limit <= step->upToMm) {
          table.table.upper[static_cast<std::size_t>(r)] = step->upperUm;
          table.table.lower[static_cast<std::size_t>(r)] = step->lowerUm;
          break;
        }
      }
    }
    if (kindOf(name) == PositionKind::bore) ++boreCount;
    if (kindOf(name) == PositionKind::shaft) ++shaftCount;
    tables.push_back(table);
  }
  if (boreCount > maxPositions || shaftCount > maxPositions)
    notes.push_back("more than " + std::to_string(maxPositions) +
                    " positions of one kind: the lists show the first " +
                    std::to_string(maxPositions) + " of each kind");
  return true;
}

DatabaseImage buildImage(const std::vector<PositionTable>& tables) {
  DatabaseImage image;
  const RecordBytes headerBytes = encodeHeader(DataHeader{});
  image.data.assign(headerBytes.begin(), headerBytes.end());
  std::int16_t record = 0;
  for (const PositionTable& table : tables) {
    ++record;
    ToleranceRecord stored;
    stored.name = toStoredName(table.name);
    for (int r = 1; r <= sizeRangeCount; ++r) {
      stored.upper[static_cast<std::size_t>(r - 1)] =
          toReal48(table.table.upper[static_cast<std::size_t>(r)]);
      stored.lower[static_cast<std::size_t>(r - 1)] =
          toReal48(table.table.lower[static_cast<std::size_t>(r)]);
    }
    const RecordBytes bytes = encodeRecord(stored);
    image.data.insert(image.data.end(), bytes.begin(), bytes.end());
    const IndexBytes entry = encodeIndexEntry(IndexEntry{stored.name, record});
    image.index.insert(image.index.end(), entry.begin(), entry.end());
  }
  return image;
}

std::vector<PositionTable> tablesOfImage(const DatabaseImage& image) {
  std::vector<PositionTable> tables;
  const std::size_t records = image.data.size() / recordSize;
  for (std::size_t k = 0; k + indexEntrySize <= image.index.size(); k += indexEntrySize) {
    const IndexEntry entry = decodeIndexEntry(image.index.data() + k);
    if (!entry.name.wellFormed() || entry.record < 1 ||
        static_cast<std::size_t>(entry.record) >= records)
      continue;
    const ToleranceRecord record =
        decodeRecord(image.data.data() + static_cast<std::size_t>(entry.record) * recordSize);
    tables.push_back(PositionTable{std::string(entry.name.view()), deviationsOf(record)});
  }
  return tables;
}

std::string limitsCsvOf(const std::vector<PositionTable>& tables) {
  std::string out = "position,over_mm,up_to_mm,upper_um,lower_um\n";
  for (const PositionTable& table : tables) {
    const std::string name = csvField(table.name);
    for (int r = 1; r <= sizeRangeCount; ++r) {
      const auto i = static_cast<std::size_t>(r);
      out += name + ',' + numberText(rangeBoundsMm[i - 1]) + ',' + numberText(rangeBoundsMm[i]) +
             ',' + numberText(table.table.upper[i]) + ',' + numberText(table.table.lower[i]) + '\n';
    }
  }
  return out;
}

std::vector<Problem> checkImage(const DatabaseImage& image) {
  std::vector<Problem> problems;
  auto report = [&](std::string text, bool leak = false) {
    problems.push_back(Problem{leak, std::move(text)});
  };
  if (image.data.size() < static_cast<std::size_t>(recordSize)) {
    report("\"norme.dat\" has no header record (" + std::to_string(image.data.size()) + " bytes)");
    return problems;
  }
  if (image.data.size() % recordSize != 0)
    report("\"norme.dat\" is " + std::to_string(image.data.size()) +
           " bytes, not a whole number of 163-byte records");
  if (image.index.size() % indexEntrySize != 0)
    report("\"norme.ind\" is " + std::to_string(image.index.size()) +
           " bytes, not a whole number of 9-byte entries");
  const auto records = static_cast<std::int32_t>(image.data.size() / recordSize);
  const auto entries = static_cast<std::int32_t>(image.index.size() / indexEntrySize);
  if (records > 32768) report("\"norme.dat\" holds more records than 16-bit numbers reach");

  std::vector<int> indexedBy(static_cast<std::size_t>(records), -1);  // entry pointing here
  std::map<std::string, int> names;
  std::string previous;
  int bores = 0;
  int shafts = 0;
  for (std::int32_t k = 0; k < entries; ++k) {
    const IndexEntry entry =
        decodeIndexEntry(image.index.data() + static_cast<std::size_t>(k) * indexEntrySize);
    const std::string where = "index entry " + std::to_string(k);
    if (!entry.name.wellFormed()) {
      report(where + ": name length " + std::to_string(entry.name.length) + " is above 6");
      continue;
    }
    const std::string name(entry.name.view());
    const std::string label = where + " " + quotedName(name);
    if (kindOf(name) == PositionKind::bore) ++bores;
    if (kindOf(name) == PositionKind::shaft) ++shafts;
    if (const auto [it, fresh] = names.emplace(name, k); !fresh)
      report(label + ": the name occurs already at entry " + std::to_string(it->second));
    else if (k > 0 && !nameLess(previous, name))
      report(label + ": out of byte order after " + quotedName(previous));
    previous = name;
    if (entry.record == 0) {
      report(label + ": points at the header record");
      continue;
    }
    if (entry.record < 0 || entry.record >= records) {
      report(label + ": record " + std::to_string(entry.record) + " is outside \"norme.dat\" (" +
             std::to_string(records) + " records)");
      continue;
    }
    int& owner = indexedBy[static_cast<std::size_t>(entry.record)];
    if (owner >= 0) {
      report(label + ": record " + std::to_string(entry.record) + " is named by entry " +
             std::to_string(owner) + " as well");
      continue;
    }
    owner = k;
    const ToleranceRecord record =
        decodeRecord(image.data.data() + static_cast<std::size_t>(entry.record) * recordSize);
    if (!record.name.wellFormed() || record.name.view() != entry.name.view())
      report(label + ": record " + std::to_string(entry.record) + " holds the name " +
             quotedName(record.name.view()));
  }

  const DataHeader header = decodeHeader(image.data.data());
  std::vector<bool> free(static_cast<std::size_t>(records), false);
  if (header.freeCount < 0) {
    report("the header's free count " + std::to_string(header.freeCount) + " is negative");
  } else {
    std::int32_t n = header.freeHead;
    for (int i = 0; i < header.freeCount; ++i) {
      const std::string where = "free list place " + std::to_string(i + 1) + " of " +
                                std::to_string(header.freeCount) + ": record " + std::to_string(n);
      if (n < 1 || n >= records) {
        report(where + " is outside the table records");
        break;
      }
      if (free[static_cast<std::size_t>(n)]) {
        report(where + " is on the list already (a loop)");
        break;
      }
      free[static_cast<std::size_t>(n)] = true;
      if (indexedBy[static_cast<std::size_t>(n)] >= 0)
        report(where + " is named by index entry " +
               std::to_string(indexedBy[static_cast<std::size_t>(n)]));
      const double link =
          decodeReal48(image.data.data() + static_cast<std::size_t>(n) * recordSize + upperOffset);
      if (link != std::trunc(link) || link < -32768 || link > 32767) {
        if (i + 1 < header.freeCount)
          report(where + " links to " + numberText(link) + ", not a record number");
        break;
      }
      n = static_cast<std::int32_t>(link);
    }
  }
  for (std::int32_t n = 1; n < records; ++n)
    if (indexedBy[static_cast<std::size_t>(n)] < 0 && !free[static_cast<std::size_t>(n)])
      report("record " + std::to_string(n) + " is neither indexed nor on the free list", true);
  if (bores > maxPositions || shafts > maxPositions)
    report("more than " + std::to_string(maxPositions) +
           " positions of one kind: the lists have room for " + std::to_string(maxPositions));
  return problems;
}

// Loads both files as they are, without judging sizes or content. The index is read first, so a
// failure on the data file leaves the image with a new index and its former data.
bool readImage(const std::string& dir, DatabaseImage& image, std::string& error) {
  for (const auto& [name, target] :
       {std::pair{"norme.ind", &image.index}, std::pair{"norme.dat", &image.data}}) {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    if (!in) {
      error = "cannot read " + dir + "/" + name + ": " + std::strerror(errno);
      return false;
    }
    target->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return true;
}

bool writeImage(const std::string& dir, const DatabaseImage& image, std::string& error) {
  for (const auto& [name, source] :
       {std::pair{"norme.ind", &image.index}, std::pair{"norme.dat", &image.data}}) {
    const std::string path = dir + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(source->data()),
              static_cast<std::streamsize>(source->size()));
    out.close();
    if (!out) {
      error = "cannot write " + path + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

}  // namespace fw
