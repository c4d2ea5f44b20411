// The check of a database image: every rule "norme.ind" and "norme.dat" must
// keep (whole records, sorted unique names, entries naming sound records, a
// free list without loops or named records, no leaked records, list room,
// tables the build would take: plausible, no upper deviation below the lower
// one), each broken one described in words.
#include <cmath>
#include <map>

#include "tolerances/table_text.h"
#include "tolerances/tables.h"

namespace fw {

using tableText::numberText;
using tableText::quotedName;
using tableText::rangeText;
using tableText::say;

std::vector<Problem> checkImage(const DatabaseImage& image) {
  std::vector<Problem> problems;
  auto report = [&](std::string text, bool leak = false) {
    problems.push_back(Problem{leak, std::move(text)});
  };
  if (image.data.size() < static_cast<std::size_t>(recordSize)) {
    report(say("\"norme.dat\" has no header record ({} bytes)",
               "\"norme.dat\" n'a pas d'enregistrement d'en-tête ({} octets)",
               {std::to_string(image.data.size())}));
    return problems;
  }
  if (image.data.size() % recordSize != 0)
    report(say("\"norme.dat\" is {} bytes, not a whole number of 163-byte records",
               "\"norme.dat\" fait {} octets, pas un nombre entier d'enregistrements de 163 octets",
               {std::to_string(image.data.size())}));
  if (image.index.size() % indexEntrySize != 0)
    report(say("\"norme.ind\" is {} bytes, not a whole number of 9-byte entries",
               "\"norme.ind\" fait {} octets, pas un nombre entier d'entrées de 9 octets",
               {std::to_string(image.index.size())}));
  const auto records = static_cast<std::int32_t>(image.data.size() / recordSize);
  const auto entries = static_cast<std::int32_t>(image.index.size() / indexEntrySize);
  if (records > 32768)
    report(
        say("\"norme.dat\" holds more records than 16-bit numbers reach",
            "\"norme.dat\" a plus d'enregistrements que des nombres de 16 bits n'en atteignent"));

  std::vector<int> indexedBy(static_cast<std::size_t>(records), -1);  // entry pointing here
  std::map<std::string, int> names;
  std::string previous;
  int bores = 0;
  int shafts = 0;
  for (std::int32_t k = 0; k < entries; ++k) {
    const IndexEntry entry =
        decodeIndexEntry(image.index.data() + static_cast<std::size_t>(k) * indexEntrySize);
    const std::string where = say("index entry {}", "entrée {} de l'index", {std::to_string(k)});
    if (!entry.name.wellFormed()) {
      report(where + say(": name length {} is above 6", " : longueur de nom {} au-dessus de 6",
                         {std::to_string(entry.name.length)}));
      continue;
    }
    const std::string name(entry.name.view());
    const std::string label = where + " " + quotedName(name);
    if (kindOf(name) == PositionKind::bore) ++bores;
    if (kindOf(name) == PositionKind::shaft) ++shafts;
    if (const auto [it, fresh] = names.emplace(name, k); !fresh)
      report(label + say(": the name occurs already at entry {}",
                         " : le nom figure déjà à l'entrée {}", {std::to_string(it->second)}));
    else if (k > 0 && !nameLess(previous, name))
      report(label + say(": out of byte order after {}", " : hors de l'ordre des octets après {}",
                         {quotedName(previous)}));
    previous = name;
    if (entry.record == 0) {
      report(label + say(": points at the header record", " : désigne l'enregistrement d'en-tête"));
      continue;
    }
    if (entry.record < 0 || entry.record >= records) {
      report(label + say(": record {} is outside \"norme.dat\" ({} records)",
                         " : l'enregistrement {} est hors de \"norme.dat\" ({} enregistrements)",
                         {std::to_string(entry.record), std::to_string(records)}));
      continue;
    }
    int& owner = indexedBy[static_cast<std::size_t>(entry.record)];
    if (owner >= 0) {
      report(label + say(": record {} is named by entry {} as well",
                         " : l'enregistrement {} est aussi désigné par l'entrée {}",
                         {std::to_string(entry.record), std::to_string(owner)}));
      continue;
    }
    owner = k;
    const ToleranceRecord record =
        decodeRecord(image.data.data() + static_cast<std::size_t>(entry.record) * recordSize);
    if (!record.name.wellFormed() || record.name.view() != entry.name.view())
      report(label + say(": record {} holds the name {}", " : l'enregistrement {} porte le nom {}",
                         {std::to_string(entry.record), quotedName(record.name.view())}));
    // The program skips such a table as damaged: it is lost to every screen.
    const DeviationTable table = deviationsOf(record);
    if (const int range = firstImplausibleRange(table); range != 0)
      report(label + say(": record {} holds a deviation beyond 10000 µm in {}",
                         " : l'enregistrement {} a un écart au-delà de 10000 µm en {}",
                         {std::to_string(entry.record), rangeText(range)}));
    // Neither the build nor the editor makes one: the table is not sound.
    else if (const int inverted = firstInvertedRange(table); inverted != 0)
      report(label + say(": record {} has an upper deviation below the lower one in {}",
                         " : l'enregistrement {} a un écart supérieur inférieur à l'écart "
                         "inférieur en {}",
                         {std::to_string(entry.record), rangeText(inverted)}));
  }

  const DataHeader header = decodeHeader(image.data.data());
  std::vector<bool> free(static_cast<std::size_t>(records), false);
  if (header.freeCount < 0) {
    report(say("the header's free count {} is negative",
               "le compte d'enregistrements libres de l'en-tête, {}, est négatif",
               {std::to_string(header.freeCount)}));
  } else {
    std::int32_t n = header.freeHead;
    for (int i = 0; i < header.freeCount; ++i) {
      const std::string where =
          say("free list place {} of {}: record {}",
              "place {} sur {} de la liste libre : l'enregistrement {}",
              {std::to_string(i + 1), std::to_string(header.freeCount), std::to_string(n)});
      if (n < 1 || n >= records) {
        report(where + say(" is outside the table records", " est hors des enregistrements"));
        break;
      }
      if (free[static_cast<std::size_t>(n)]) {
        report(where + say(" is on the list already (a loop)", " y est déjà (une boucle)"));
        break;
      }
      free[static_cast<std::size_t>(n)] = true;
      if (indexedBy[static_cast<std::size_t>(n)] >= 0)
        report(where + say(" is named by index entry {}", " est désigné par l'entrée {} de l'index",
                           {std::to_string(indexedBy[static_cast<std::size_t>(n)])}));
      const double link =
          decodeReal48(image.data.data() + static_cast<std::size_t>(n) * recordSize + upperOffset);
      if (link != std::trunc(link) || link < -32768 || link > 32767) {
        if (i + 1 < header.freeCount)
          report(where + say(" links to {}, not a record number",
                             " mène à {}, qui n'est pas un numéro d'enregistrement",
                             {numberText(link)}));
        break;
      }
      n = static_cast<std::int32_t>(link);
    }
  }
  for (std::int32_t n = 1; n < records; ++n)
    if (indexedBy[static_cast<std::size_t>(n)] < 0 && !free[static_cast<std::size_t>(n)])
      report(say("record {} is neither indexed nor on the free list",
                 "l'enregistrement {} n'est ni dans l'index ni sur la liste libre",
                 {std::to_string(n)}),
             true);
  if (bores > maxPositions || shafts > maxPositions)
    report(say("more than {} positions of one kind: the lists have room for {}",
               "plus de {} positions d'une sorte : les listes en contiennent {}",
               {std::to_string(maxPositions), std::to_string(maxPositions)}));
  return problems;
}

}  // namespace fw
