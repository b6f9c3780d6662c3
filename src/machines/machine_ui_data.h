#pragma once
// One row of the tables' upgrade table: row i serves level i, the last row is the top level.
#include <vector>

struct MachineUIData {
  float ChipTime = 1.0f;      // seconds to produce one chip at this time level
  int ChipTimePrice = 0;      // money to go from this time level to the next
  int ChipCapacity = 0;       // most chips the piles hold together at this capacity level
  int ChipCapacityPrice = 0;  // money to go from this capacity level to the next
};

// The row serving a stored level: below 0 counts as row 0, beyond the table as its last row;
// none for an empty table.
inline const MachineUIData* MachineDataRow(const std::vector<MachineUIData>& table, int level) {
  if (table.empty()) return nullptr;
  if (level < 0) level = 0;
  if (static_cast<size_t>(level) >= table.size()) level = static_cast<int>(table.size()) - 1;
  return &table[static_cast<size_t>(level)];
}
