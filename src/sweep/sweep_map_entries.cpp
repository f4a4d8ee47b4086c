#include "sweep/sweep_map_entries.hpp"

#include <stdexcept>
#include <string>

namespace orvask {

SweepMapKind SweepMapKindFromName(std::string_view name) {
  if (name == "moon")
    return SweepMapKind::Moon;
  if (name == "return")
    return SweepMapKind::Return;
  if (name == "final")
    return SweepMapKind::Final;
  if (name == "perigee")
    return SweepMapKind::Perigee;
  if (name == "outcome")
    return SweepMapKind::Outcome;
  throw std::invalid_argument("unknown map '" + std::string(name) + "'");
}

SweepMapEntry MapEntryOf(const TableRow& row, SweepMapKind kind) {
  std::optional<double> figure;
  switch (kind) {
    case SweepMapKind::Moon:
      figure = row.moonKm;
      break;
    case SweepMapKind::Return:
      figure = row.returnKm;
      break;
    case SweepMapKind::Final:
      figure = row.endRadii;
      break;
    case SweepMapKind::Perigee:
      figure = row.perigeeAltitude;
      break;
    case SweepMapKind::Outcome:
      break;
  }
  return {figure.value_or(0), figure.has_value(), row.earthImpact, row.outcome};
}

SweepMapEntries MapEntriesOf(const SweepTable& table, SweepMapKind kind) {
  SweepMapEntries m{table.header, table.corridor, kind, {}};
  m.entries.reserve(table.rows.size());
  for (const TableRow& row : table.rows)
    m.entries.push_back(MapEntryOf(row, kind));
  return m;
}

}  // namespace orvask
