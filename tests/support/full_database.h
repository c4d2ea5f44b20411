// The tables of a full "norme.dat": every record number a 16-bit index entry
// can name holds an indexed table (32,767 positions "p0" ... in name order),
// so a store has nowhere to go. For tests linking fw_tolerances.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "tolerances/tables.h"

namespace fw::test {

inline std::vector<PositionTable> fullDatabaseTables() {
  std::vector<PositionTable> tables;
  for (int i = 0; i < 32767; ++i) {
    PositionTable table;
    table.name = "p" + std::to_string(i);
    table.table.upper.fill(10);
    tables.push_back(table);
  }
  std::sort(tables.begin(), tables.end(), [](const PositionTable& a, const PositionTable& b) {
    return nameLess(a.name, b.name);
  });
  return tables;
}

}  // namespace fw::test
