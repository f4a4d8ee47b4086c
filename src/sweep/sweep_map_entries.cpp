/*
 * Reduces table rows to the one figure and few flags a map needs, and counts them for its legend.
 * MapEntriesOf converts the rows in order; CountRuns passes the entries to MapCounts::Add, which
 * asks IntoEarth. An entry does not record its kind, so later calls must get the kind it was made
 * with.
 */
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
  // A missing figure is stored as 0 with hasFigure false, so read it through Figure() to tell it
  // from a real 0.
  return {figure.value_or(0), figure.has_value(), row.earthImpact, row.outcome, row.nearSide};
}

SweepMapEntries MapEntriesOf(const SweepTable& table, SweepMapKind kind) {
  SweepMapEntries m{table.header, table.corridor, kind, {}};
  m.entries.reserve(table.rows.size());
  for (const TableRow& row : table.rows)
    m.entries.push_back(MapEntryOf(row, kind));
  return m;
}

bool IntoEarth(const SweepMapEntry& run, SweepMapKind kind) {
  const std::optional<double> v = run.Figure();
  // On the perigee map 0 or -5 counts even without an Earth impact; a missing figure does not.
  return (run.earthImpact && kind != SweepMapKind::Moon) ||
         (kind == SweepMapKind::Perigee && v && *v <= 0);
}

void MapCounts::Add(const SweepMapEntry& run, SweepMapKind kind) {
  // The class is the index, so the enum must run from 0 without gaps, below kOutcomeClasses.
  ++classes[static_cast<std::size_t>(run.outcome)];
  if (run.outcome == OutcomeClass::FreeReturn && run.nearSide)
    ++freeReturnsInFront;
  // As a figure map colours it: impacts and faults keep their own colours.
  if (kind != SweepMapKind::Outcome && run.outcome != OutcomeClass::MoonImpact &&
      run.outcome != OutcomeClass::Fault && IntoEarth(run, kind))
    ++intoEarth;
}

MapCounts CountRuns(const SweepMapEntries& runs) {
  MapCounts counts;
  for (const SweepMapEntry& r : runs.entries)
    counts.Add(r, runs.kind);
  return counts;
}

}  // namespace orvask
