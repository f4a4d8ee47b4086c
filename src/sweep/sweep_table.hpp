#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sweep/sweep_grid.hpp"
#include "sweep/sweep_outcome.hpp"

// A sweep's table as plain CSV text: the column header, one row per run in grid order. What
// the table is (the sweep's grid and options, the part, the program) goes into its description
// beside it (sweep_sidecar.hpp). Parts written on several machines are read back, checked and
// merged into the table of the whole sweep.

namespace orvask {

// What makes two tables rows of the same sweep: the grid and the options fixed for all runs.
struct SweepHeader {
  SweepGrid grid;
  // key=value words without blanks, e.g. "days=5.57 brake=1.0 brake_hours=66.0 step=16
  // corridor=10:60 model=designed".
  std::string fixedOptions;
};

// The version of the table's columns and classes and of its description's form, in the
// description as urn:orvask:format; tables of another version are not read.
inline constexpr int kSweepFormat = 4;

// The fixed options of a sweep's settings, each in one canonical form of the value the runs
// use: the duration as the runs read it, the braking factor after clamping, the braking time
// as the shortest hours giving the runs' seconds, the corridor's ends as the shortest decimals
// of their values, the model by its name, and burns=H:P:N,... (BurnsText) for runs with burns.
// Equal texts for equal flights, different ones for different flights. Every setting that changes a
// run's figures must be a word here: a table's description lists these words (and reads back only
// tables with the same keys), and parts merge only when they agree.
std::string FixedOptionsText(const SweepSettings& settings);

// The corridor of the fixed options (corridor=LOW:HIGH as FixedOptionsText writes it). Throws
// std::invalid_argument when it is missing or not in that form.
Corridor CorridorOf(const SweepHeader& header);

// `value` with three significant digits in exponent form, "1.62e-10": a magnitude such as the
// Jacobi drift, which spans twenty orders, without digits beyond a double's.
std::string ThreeDigitExponent(double value);

struct Shard {
  int k = 1;  // 1-based
  int n = 1;
  friend bool operator==(const Shard&, const Shard&) = default;
};
std::string ShardText(const Shard& s);  // "K/N"

// The column header line.
std::string SweepCsvHeader();
// One row: index, speed, angle, outcome, the encounters, Earth distance at the end, steps, fault
// message, the figures of the pass and the return, the Jacobi integral and its drift; '.'
// decimals, an empty field where a figure does not exist.
std::string SweepCsvRow(const SweepRow& row);

// A row as read back: its text and the figures the maps show.
struct TableRow {
  std::int64_t index = 0;
  std::string text;  // the whole line with its newline
  OutcomeClass outcome = OutcomeClass::NoReturn;
  std::optional<double> moonKm;           // closest Moon approach
  std::optional<double> returnKm;         // Earth return
  std::optional<double> endRadii;         // Earth distance at the end
  std::optional<double> perigeeAltitude;  // km, the return's perigee above the surface, if any
  bool earthImpact = false;               // the run ended in the Earth
  bool nearSide = false;                  // its lunar pass went in front of the Moon
};

struct SweepTable {
  SweepHeader header;
  Corridor corridor;    // as the fixed options record it
  std::string program;  // "orvask-cli VERSION" that ran it; empty when not known
  std::optional<Shard> shard;
  bool partial = false;        // interrupted: only some of its rows
  std::vector<TableRow> rows;  // in grid order
  // Levels of refinement asked for: the rows after the grid's are the refined runs, numbered on
  // from the grid's size (SweepRefinement).
  int refine = 0;
};

// The grid, fixed options, run count and program: equal for tables of one sweep.
std::string IdentityText(const SweepTable& table);

// A run's row in a table: its text (SweepCsvRow) and the figures the maps show.
TableRow TableRowOf(const SweepRow& row);

// The table of rows in grid order (a whole sweep or one part).
SweepTable MakeSweepTable(const SweepHeader& header, const std::optional<Shard>& shard,
                          const std::vector<SweepRow>& rows);

// Reads the rows of the CSV text of `table` (its header, shard and partial set) as strictly as
// SweepCsvText writes them: the header first, every field in its canonical form and range, the
// outcome the one the row's figures give, each row once in grid order, a part's rows complete.
// `name` (the file) goes into the messages, with the line. Throws std::invalid_argument.
void ReadSweepRows(std::string_view csv, SweepTable& table, const std::string& name);

// The checks of ReadSweepRows on one row at a time, for a table read without holding its rows
// (the refinement's checks, which need them all, aside): `table` gives the header, part,
// partial flag and refinement.
class SweepRowReader {
 public:
  // Throws std::invalid_argument when the fixed options name no corridor.
  SweepRowReader(const SweepTable& table, std::string name);
  const Corridor& corridor() const { return corridor_; }
  // The next row, a line after the column header without its end.
  TableRow Row(std::string_view line);
  // Once every row is read: a complete table holds its rows completely.
  void Finish() const;
  std::int64_t rows() const { return rows_; }

 private:
  const SweepTable& table_;
  std::string name_;
  Corridor corridor_;
  IndexRange range_;
  std::size_t line_ = 1;  // of the last row read
  std::int64_t rows_ = 0;
  std::int64_t gridRows_ = 0;
  std::int64_t first_ = 0;
  std::int64_t last_ = 0;
};

// Throws std::invalid_argument (line 1 of `name`) unless `csv` starts with the column header.
void CheckColumnHeader(std::string_view csv, const std::string& name);

// Throws unless `part` (file `name`) may be merged with the first part `first`: whole, not
// refined, of the same sweep.
void CheckMergeablePart(const SweepTable& first, const std::string& firstName,
                        const SweepTable& part, const std::string& name);

// Which part holds each row of a sweep being merged.
class RowOwners {
 public:
  // Throws when the sweep has more runs than a table may hold (`firstName` in the message).
  RowOwners(std::int64_t total, const std::string& firstName);
  // Part `part` holds row `index` (within the sweep); throws naming both parts when another
  // does already (`shards` and `names` of all parts).
  void Note(std::int64_t index, int part, const std::vector<std::optional<Shard>>& shards,
            const std::vector<std::string>& names);
  // Throws naming the first missing row, or its part when the first part is one of N.
  void CheckComplete(const std::optional<Shard>& firstShard) const;
  // The part of row `index`, once all are noted.
  int Owner(std::int64_t index) const { return owner_[static_cast<std::size_t>(index)]; }

 private:
  std::vector<int> owner_;  // -1: none yet
};

// The whole sweep from its parts: all of the same sweep, together holding each row exactly
// once. Throws std::invalid_argument naming the parts concerned and the missing or doubled ones.
SweepTable MergeSweepParts(const std::vector<SweepTable>& parts,
                           const std::vector<std::string>& names);

std::string SweepCsvText(const SweepTable& table);

}  // namespace orvask
