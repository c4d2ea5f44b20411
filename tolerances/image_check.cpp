// The check of a database image: every rule "norme.ind" and "norme.dat" must
// keep (whole records, sorted unique names, entries naming sound records, a
// free list without loops or named records, no leaked records, list room),
// each broken one described in words.
#include <cmath>
#include <map>

#include "tolerances/table_text.h"
#include "tolerances/tables.h"

namespace fw {

using tableText::numberText;
using tableText::quotedName;
using tableText::rangeText;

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
    // The program skips such a table as damaged: it is lost to every screen.
    const DeviationTable table = deviationsOf(record);
    if (const int range = firstImplausibleRange(table); range != 0)
      report(label + ": record " + std::to_string(entry.record) +
             " holds a deviation beyond 10000 µm in " + rangeText(range));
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

}  // namespace fw
