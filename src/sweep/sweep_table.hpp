#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sweep/sweep_grid.hpp"
#include "sweep/sweep_outcome.hpp"

// A sweep's table as CSV text: a line that identifies the sweep, for a part the line naming the
// part, the column header, one row per run in grid order. Parts written on several machines are
// read back, checked and merged into the text of the whole sweep.

namespace orvask {

// What makes two tables rows of the same sweep: the grid and the options fixed for all runs.
struct SweepHeader {
  SweepGrid grid;
  // key=value words without blanks, e.g. "days=5.57 brake=1.0 brake_hours=66.0 step=16
  // corridor=10:60".
  std::string fixedOptions;
};

// The version of the table's columns and classes, in the identity line as format=N; tables
// of another version are not read.
inline constexpr int kSweepFormat = 2;

// The fixed options of a sweep's settings, blanks removed from the texts.
std::string FixedOptionsText(const SweepSettings& settings);

struct Shard {
  int k = 1;  // 1-based
  int n = 1;
};

// Identity line, the part's line when `shard` is given, and the column header.
std::string SweepCsvHead(const SweepHeader& header, const std::optional<Shard>& shard);
// One row: index, speed, angle, outcome, the encounters, Earth distance at the end, steps, fault
// message, then the figures of the pass and the return; '.' decimals, an empty field where a
// figure does not exist.
std::string SweepCsvRow(const SweepRow& row);

// A row as read back: its text and the figures the maps show.
struct TableRow {
  std::int64_t index = 0;
  std::string text;  // the whole line with its newline
  OutcomeClass outcome = OutcomeClass::NoReturn;
  std::optional<double> moonKm;           // closest Moon approach
  std::optional<double> returnKm;         // Earth return
  std::optional<double> endRadii;         // Earth distance at the end
  std::optional<double> perigeeAltitude;  // km, the return's perigee above the surface
};

struct SweepTable {
  SweepHeader header;
  Corridor corridor;     // as the identity line records it
  std::string identity;  // the identity line as written, newline included
  std::optional<Shard> shard;
  std::vector<TableRow> rows;  // in grid order
};

// The table of rows in grid order (a whole sweep or one part).
SweepTable MakeSweepTable(const SweepHeader& header, const std::optional<Shard>& shard,
                          const std::vector<SweepRow>& rows);

// Reads a table that SweepCsvText wrote; `name` (the file) goes into the messages. Throws
// std::invalid_argument for anything else, naming the line.
SweepTable ParseSweepCsv(std::string_view text, const std::string& name);

// The whole sweep from its parts: all of the same sweep, together holding each row exactly
// once. Throws std::invalid_argument naming the parts concerned and the missing or doubled ones.
SweepTable MergeSweepParts(const std::vector<SweepTable>& parts,
                           const std::vector<std::string>& names);

std::string SweepCsvText(const SweepTable& table);

}  // namespace orvask
