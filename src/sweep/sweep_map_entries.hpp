#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "sweep/sweep_table.hpp"

// What the map of a sweep shows of each run, held in a few bytes a run, so that a map of a
// million runs is drawn without their rows.

namespace orvask {

enum class SweepMapKind { Moon, Return, Final, Perigee, Outcome };

// moon, return, final, perigee, outcome; throws std::invalid_argument for another name.
SweepMapKind SweepMapKindFromName(std::string_view name);

// One run on a map: its class, whether it ended in the Earth, and the one figure of the map's
// kind (the closest Moon approach, the Earth return, the Earth distance at the end or the
// perigee altitude), when the run has it.
struct SweepMapEntry {
  double figure = 0;
  bool hasFigure = false;
  bool earthImpact = false;
  OutcomeClass outcome = OutcomeClass::NoReturn;
  bool nearSide = false;  // its lunar pass went in front of the Moon

  std::optional<double> Figure() const {
    return hasFigure ? std::optional<double>(figure) : std::nullopt;
  }
};

SweepMapEntry MapEntryOf(const TableRow& row, SweepMapKind kind);

// What a map draws of a table: its grid, fixed options and corridor, and one entry a run in
// grid order (entry i is the run of grid index i).
struct SweepMapEntries {
  SweepHeader header;
  Corridor corridor;
  SweepMapKind kind = SweepMapKind::Outcome;
  std::vector<SweepMapEntry> entries;
};

// The entries of a table's rows, in the order they stand.
SweepMapEntries MapEntriesOf(const SweepTable& table, SweepMapKind kind);

// A run a map of `kind` draws as into the Earth, in its own colour: an Earth impact on the maps
// of the Earth's figures (the Moon map shows its closest Moon approach), and on the perigee map
// a perigee on the surface, which the logarithmic scale cannot show.
bool IntoEarth(const SweepMapEntry& run, SweepMapKind kind);

// What a map's legend counts: runs, each once, however many cells of the picture show it (a
// refined map's finest cells repeat the runs of their parents).
struct MapCounts {
  std::array<std::int64_t, kOutcomeClasses> classes{};
  std::int64_t freeReturnsInFront = 0;  // free returns whose pass went in front of the Moon
  std::int64_t intoEarth = 0;           // runs a figure map draws as into the Earth
  // Counts one more run, as a map of `kind` shows it.
  void Add(const SweepMapEntry& run, SweepMapKind kind);
};
// The counts of `runs`, each entry its own run.
MapCounts CountRuns(const SweepMapEntries& runs);

}  // namespace orvask
