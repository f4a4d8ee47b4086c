#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "sweep/sweep_grid.hpp"
#include "sweep/sweep_outcome.hpp"
#include "sweep/sweep_runner.hpp"
#include "sweep/sweep_table.hpp"

// Adaptive refinement of a uniform sweep: each grid point stands for its cell; the cells whose
// return's perigee lies on the other side of an entry corridor's limit than a neighbour's (the
// edges of the free returns and between steep and high returns) are split into 2 × 2, again and
// again, down to the fields' resolution (0.001 km/s, 0.1°). The points are those of the fine
// grid at that resolution between the grid's first and last values.

namespace orvask {

// The most levels a refinement is asked for (each halves the cells).
inline constexpr int kMaxRefineLevels = 30;

class SweepRefinement {
 public:
  // A cell: fine indices [i0, i1] × [j0, j1] (speed, angle) and the fine point whose run it
  // shows.
  struct Cell {
    std::int64_t i0 = 0, i1 = 0, j0 = 0, j1 = 0;
    std::int64_t point = 0;  // fine index of its run
    std::int64_t shown = 0;  // the run shown until its own is in: its own or its parent's
  };

  // One cell per point of `grid`, none run yet.
  explicit SweepRefinement(const SweepGrid& grid);

  const SweepGrid& fine() const { return fine_; }
  const std::vector<Cell>& cells() const { return cells_; }
  // The fine index of a point of the grid.
  std::int64_t FineIndexOf(std::int64_t gridIndex) const;

  // The row of the run of fine point `fineIndex`.
  void Take(std::int64_t fineIndex, SweepRow row);
  // Every cell has the row of its own point.
  bool Complete() const;
  // The row of fine point `fineIndex`, once run.
  const std::optional<SweepRow>& RowAt(std::int64_t fineIndex) const {
    return rows_.at(static_cast<std::size_t>(fineIndex));
  }
  // The row the cell holding fine point `fineIndex` shows.
  const SweepRow& ShownRow(std::int64_t fineIndex) const;

  // Splits each cell larger than one fine point whose return crosses a corridor limit against a
  // neighbour's (all cells must be complete): 2 × 2, or 1 × 2 where a side is one point already. A
  // new cell keeps the parent's point where it lies inside, else stands for its middle. Gives the
  // points still to run, in fine order, as points of the fine grid; none when nothing is split.
  std::vector<GridPoint> Split();

  // The fine grid's table: every fine point with the row its cell shows.
  SweepTable FineTable(const std::string& fixedOptions) const;

 private:
  OutcomeClass ClassAt(std::int64_t i, std::int64_t j) const;
  bool CrossesTheCorridor(const Cell& c) const;
  void Paint(std::size_t cell);

  SweepGrid fine_;
  std::vector<Cell> cells_;
  std::vector<std::int32_t> cellAt_;           // fine index → cell
  std::vector<std::optional<SweepRow>> rows_;  // fine index → its run's row
};

// A refinement taken level by level from runs that come in any order (the levels of
// RunRefinement overlap): once the level being run has all its runs, its rows join the refined
// rows, numbered on from the grid's size in fine order, and the next level is split off.
// RunRefinement's table and the explorer's map both come from it.
class RefinementLevels {
 public:
  // The refinement of `grid` from its rows in grid order, for at most `maxLevels` levels.
  RefinementLevels(const SweepGrid& grid, const std::vector<SweepRow>& gridRows, int maxLevels);

  // Takes the levels whose runs are all in `ran` (fine index → row), one after another. A level
  // that lacks runs is left as it is, its new cells showing their parents' rows; returns whether
  // there is one.
  bool Advance(const std::unordered_map<std::int64_t, SweepRow>& ran);
  // Takes the runs of the level being run that are in `ran` already, so that its cells show
  // them (a map that follows the runs); the level is done when Advance finds all.
  void ShowArrived(const std::unordered_map<std::int64_t, SweepRow>& ran);

  // The cells so far: those of the levels done and the one being run.
  const SweepRefinement& cells() const { return cells_; }
  // The points of the level being run; none once the refinement is done.
  const std::vector<GridPoint>& levelPoints() const { return levelPoints_; }
  // The rows of the levels done, in level order, each level's in fine order, numbered on from
  // the grid's size.
  const std::vector<SweepRow>& refinedRows() const { return refinedRows_; }
  int levelsDone() const { return levelsDone_; }
  // No cell is left to split, or the most levels are done.
  bool done() const { return done_; }

 private:
  SweepRefinement cells_;
  int maxLevels_;
  std::int64_t gridSize_;
  std::vector<GridPoint> levelPoints_;
  std::vector<SweepRow> refinedRows_;
  int levelsDone_ = 0;
  bool done_ = false;
};

// What a refinement ran: the levels that ran to their end and the table of their finest cells.
struct RefinementRun {
  SweepTable fine;
  int levels = 0;
  bool cut = false;  // the cancel flag stopped a level; its runs are left out
};

// What a caller sees of a refinement as it runs, one call at a time: a level whose runs are all
// known, with their count (in level order; its first runs may be done already, as the levels
// overlap), and each finished run with its level.
struct RefinementHooks {
  std::function<void(int level, std::int64_t runs)> levelStarting;
  std::function<void(const SweepRow& row, int level)> rowDone;
};

// Refines the sweep of `grid` whose rows (in grid order) are `rows` up to `levels` times, the
// points run on `job`'s workers: the refined rows are appended to `rows`, numbered on from the
// grid's size in the order of their levels and fine points. A cell's split is decided as soon as
// its run and those of the cells beside it are in, so that the workers take the next level's runs
// while a level's slowest flights still run; rows and order are those of SweepRefinement::Split
// applied level by level. When `cancel` becomes true no run starts any more, and the levels not
// finished are left out as if they had not begun, so that the rows are those of a refinement of
// the levels before.
RefinementRun RunRefinement(const SweepGrid& grid, SweepJob job, int levels,
                            const std::string& fixedOptions, std::vector<SweepRow>& rows,
                            std::shared_ptr<EarthMoonMemo> memo = nullptr,
                            const std::atomic<bool>* cancel = nullptr,
                            const RefinementHooks& hooks = {});

// The subtitle of the map of a refined table (`table`, its grid's and its refined rows) drawn
// from its finest cells `fine`: the runs, the grid and its levels, the options (MapSubtitle).
std::string RefinedMapSubtitle(const SweepTable& table, const SweepTable& fine);

// Checks that the rows of `table` after its grid's are the runs its refinement asks for, level
// by level in fine order; throws std::invalid_argument naming `name` and the line.
void CheckRefinedRows(const SweepTable& table, const std::string& name);

}  // namespace orvask
