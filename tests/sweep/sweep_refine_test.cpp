#include "sweep/sweep_refine.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

namespace orvask {
namespace {

SweepGrid Grid(const char* speed, const char* angle) {
  return {ParseGridAxis("speed", speed, Field::StartGeschw),
          ParseGridAxis("angle", angle, Field::StartWinkel)};
}

// A row of class `c` for a point, its step count and Earth distance its own.
SweepRow RowOf(const GridPoint& p, OutcomeClass c) {
  SweepRow row;
  row.point = p;
  row.outcome = c;
  row.steps = static_cast<std::int32_t>(p.index);
  row.earthEndRadii = static_cast<long double>(p.index) / 7;
  return row;
}

// The fine coordinates (speed, angle units) of a fine point.
struct Units {
  std::int64_t i, j;
};
using ClassOf = std::function<OutcomeClass(Units)>;

// Runs the grid's points through `classOf` into a refinement.
SweepRefinement Refinement(const SweepGrid& grid, const ClassOf& classOf) {
  SweepRefinement r(grid);
  const std::int64_t angles = r.fine().angle.count;
  for (std::int64_t k = 0; k < grid.size(); ++k) {
    const std::int64_t f = r.FineIndexOf(k);
    r.Take(f, RowOf(r.fine().Point(f), classOf({f / angles, f % angles})));
  }
  return r;
}

// A disc of free returns among high ones in fine units of a grid from 3.000 km/s and 216.0°,
// its edge crossing many cells.
OutcomeClass Disc(Units u) {
  const std::int64_t di = u.i - 17;
  const std::int64_t dj = u.j - 22;
  return di * di + dj * dj < 150 ? OutcomeClass::FreeReturn : OutcomeClass::HighReturn;
}

void RunAll(SweepRefinement& r, const std::vector<GridPoint>& points, const ClassOf& classOf) {
  const std::int64_t angles = r.fine().angle.count;
  for (const GridPoint& p : points)
    r.Take(p.index, RowOf(p, classOf({p.index / angles, p.index % angles})));
}

struct SplitCase {
  const char* what;
  ClassOf classOf;                   // in fine units of a 4 × 4 grid at 0.005 km/s × 0.5°
  std::set<std::int64_t> splitting;  // grid indices of the cells that split
  const char* speeds = "3.000:3.015:0.005";
};

TEST(SweepRefinement, SplitsTheCellsWhoseReturnCrossesTheCorridor) {
  const auto free = OutcomeClass::FreeReturn;
  const auto steep = OutcomeClass::SteepReturn;
  const auto high = OutcomeClass::HighReturn;
  const auto none = OutcomeClass::NoReturn;
  const auto moon = OutcomeClass::MoonImpact;
  const SplitCase cases[] = {
      {"one class", [&](Units) { return high; }, {}},
      // Cell (1, 1) differs: it and its four neighbours.
      {"one cell",
       [&](Units u) { return u.i == 5 && u.j == 5 ? free : high; },
       {1 * 4 + 1, 0 * 4 + 1, 2 * 4 + 1, 1 * 4 + 0, 1 * 4 + 2}},
      // Speeds below 3.008 differ: the columns on either side of the edge.
      {"an edge", [&](Units u) { return u.i < 8 ? steep : high; }, {4, 5, 6, 7, 8, 9, 10, 11}},
      // Edges without a return on both sides stay as they are.
      {"no return beside a return",
       [&](Units u) { return u.i == 5 && u.j == 5 ? free : none; },
       {}},
      {"a Moon impact beside a return", [&](Units u) { return u.i < 8 ? moon : steep; }, {}},
      {"no return beside a Moon impact", [&](Units u) { return u.i < 8 ? moon : none; }, {}},
      // At 0.002 km/s the first speed's cells hold one fine speed and the second's start at the
      // next: both sides of the edge between them split.
      {"an edge after the first speed",
       [&](Units u) { return u.i == 0 ? steep : high; },
       {0, 1, 2, 3, 4, 5, 6, 7},
       "3.000:3.006:0.002"},
  };
  for (const SplitCase& c : cases) {
    const SweepGrid grid = Grid(c.speeds, "216.0:217.5:0.5");
    SweepRefinement r = Refinement(grid, c.classOf);
    const std::vector<SweepRefinement::Cell> before = r.cells();
    const std::vector<GridPoint> points = r.Split();
    std::set<std::int64_t> split;
    for (std::size_t k = 0; k < before.size(); ++k) {
      const SweepRefinement::Cell& a = before[k];
      const SweepRefinement::Cell& b = r.cells()[k];
      if (a.i1 != b.i1 || a.j1 != b.j1)
        split.insert(static_cast<std::int64_t>(k));
    }
    EXPECT_EQ(split, c.splitting) << c.what;
    // 2 × 2 each (1 × 2 where a side is one fine point), the parent's point kept by one of them.
    std::size_t added = 0;
    for (const std::int64_t k : c.splitting) {
      const SweepRefinement::Cell& a = before[static_cast<std::size_t>(k)];
      added += (a.i1 > a.i0 ? 2 : 1) * (a.j1 > a.j0 ? 2 : 1) - 1;
    }
    EXPECT_EQ(points.size(), added) << c.what;
    EXPECT_EQ(r.cells().size(), before.size() + added) << c.what;
  }
}

// A refinement whose cancel flag comes in a level is the refinement of the levels before it: the
// same rows and finest cells, none of the cut level's runs; a flag set before runs no level.
TEST(RunRefinement, ACancelLeavesTheCutLevelOut) {
  const SweepGrid grid = Grid("3.000:3.040:0.005", "216.0:220.0:0.5");
  std::atomic<bool> cancel{false};
  std::atomic<int> runs{0};
  int cancelAt = -1;
  // The first level's points: a run of one of them taken just before the flag still belongs to
  // its level, which is complete and kept.
  std::set<std::pair<std::int64_t, std::int64_t>> firstLevel;
  SweepJob job;
  job.jobs = 2;
  job.runPoint = [&](Simulation&, const SweepSettings&, const GridPoint& p) {
    // A disc in fine units (0.001 km/s, 0.1°).
    const std::int64_t i = grid.speed.NearestUnits(p.start.speed) - grid.speed.first - 17;
    const std::int64_t j = grid.angle.NearestUnits(p.start.angle) - grid.angle.first - 22;
    if (++runs == cancelAt)
      cancel = true;
    if (cancel && !firstLevel.contains({i, j}))  // a class of its own for the later levels' runs
      return RowOf(p, OutcomeClass::MoonImpact);
    return RowOf(p, i * i + j * j < 150 ? OutcomeClass::FreeReturn : OutcomeClass::HighReturn);
  };
  Simulation sim;
  const auto refine = [&](int levels, int at, std::vector<SweepRow>& rows) {
    rows.clear();
    cancel = false;
    cancelAt = -1;
    for (std::int64_t k = 0; k < grid.size(); ++k)
      rows.push_back(job.runPoint(sim, {}, grid.Point(k)));
    runs = 0;
    cancelAt = at;
    cancel = at == 0;
    return RunRefinement(grid, job, levels, FixedOptionsText(SweepSettings{}), rows, nullptr,
                         &cancel);
  };
  std::vector<SweepRow> one;
  const RefinementRun whole = refine(1, -1, one);
  EXPECT_FALSE(whole.cut);
  EXPECT_EQ(whole.levels, 1);
  const auto gridRows = static_cast<std::size_t>(grid.size());
  for (std::size_t k = gridRows; k < one.size(); ++k) {
    firstLevel.insert({grid.speed.NearestUnits(one[k].point.start.speed) - grid.speed.first - 17,
                       grid.angle.NearestUnits(one[k].point.start.angle) - grid.angle.first - 22});
  }
  const int firstLevelRuns = static_cast<int>(one.size() - gridRows);
  for (const int at : {firstLevelRuns + 3, 0}) {
    std::vector<SweepRow> rows;
    const RefinementRun cut = refine(3, at, rows);
    EXPECT_TRUE(cut.cut) << at;
    EXPECT_EQ(cut.levels, at == 0 ? 0 : 1) << at;
    ASSERT_EQ(rows.size(), at == 0 ? gridRows : one.size()) << at;
    for (std::size_t k = 0; k < rows.size(); ++k) {
      EXPECT_EQ(rows[k].point.index, one[k].point.index) << at << " " << k;
      EXPECT_EQ(rows[k].point.speed, one[k].point.speed) << at << " " << k;
      EXPECT_EQ(rows[k].point.angle, one[k].point.angle) << at << " " << k;
    }
    if (at == 0)
      continue;
    ASSERT_EQ(cut.fine.rows.size(), whole.fine.rows.size());
    for (std::size_t k = 0; k < cut.fine.rows.size(); ++k)
      EXPECT_EQ(cut.fine.rows[k].outcome, whole.fine.rows[k].outcome) << k;
  }
}

// The refinement's splits are decided cell by cell while the runs come in out of order: the
// rows, their order and the finest cells are those of Split level by level, and the next level's
// runs start while a slow run of the level before still runs, so that no worker waits for it.
TEST(RunRefinement, LevelsOverlapAndGiveTheRowsOfSplitLevelByLevel) {
  const SweepGrid grid = Grid("3.000:3.040:0.005", "216.0:220.0:0.5");
  const ClassOf disc = Disc;
  const auto classOf = [&](const GridPoint& p) {
    const std::int64_t i = grid.speed.NearestUnits(p.start.speed) - grid.speed.first;
    const std::int64_t j = grid.angle.NearestUnits(p.start.angle) - grid.angle.first;
    return disc({i, j});
  };
  // The reference: Split and the runs of each level, one level after the other.
  SweepRefinement reference = Refinement(grid, disc);
  std::vector<std::int64_t> expected;  // fine indices of the refined runs in table order
  for (std::vector<GridPoint> points = reference.Split(); !points.empty();
       points = reference.Split()) {
    RunAll(reference, points, disc);
    for (const GridPoint& p : points)
      expected.push_back(p.index);
  }

  std::mutex mutex;
  std::int64_t slowPoint = -1;  // the first run of level 1, held back
  bool slowDone = false;
  bool overtaken = false;  // a run of level 2 started while it ran
  std::set<std::int64_t> levelOne;
  SweepJob job;
  job.jobs = 3;
  job.runPoint = [&](Simulation&, const SweepSettings&, const GridPoint& p) {
    const std::int64_t fine = p.index;
    bool slow = false;
    {
      const std::lock_guard lock(mutex);
      if (slowPoint < 0 && levelOne.count(fine) != 0)
        slowPoint = fine;
      slow = fine == slowPoint;
      if (!slowDone && slowPoint >= 0 && levelOne.count(fine) == 0)
        overtaken = true;
    }
    if (slow)
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    SweepRow row = RowOf(p, classOf(p));
    if (slow) {
      const std::lock_guard lock(mutex);
      slowDone = true;
    }
    return row;
  };
  {  // the runs of level 1: the first Split of the grid's rows
    SweepRefinement first = Refinement(grid, disc);
    for (const GridPoint& p : first.Split())
      levelOne.insert(p.index);
  }
  std::vector<SweepRow> rows;
  for (std::int64_t k = 0; k < grid.size(); ++k)
    rows.push_back(RowOf(grid.Point(k), classOf(grid.Point(k))));
  const RefinementRun run =
      RunRefinement(grid, job, kMaxRefineLevels, FixedOptionsText(SweepSettings{}), rows);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(grid.size()) + expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const SweepRow& row = rows[static_cast<std::size_t>(grid.size()) + k];
    EXPECT_EQ(row.point.index, grid.size() + static_cast<std::int64_t>(k));
    EXPECT_EQ(row.point.speed, reference.fine().Point(expected[k]).speed) << k;
    EXPECT_EQ(row.point.angle, reference.fine().Point(expected[k]).angle) << k;
  }
  EXPECT_EQ(run.levels, 3);
  EXPECT_FALSE(run.cut);
  const SweepTable fine = reference.FineTable(FixedOptionsText({}));
  ASSERT_EQ(run.fine.rows.size(), fine.rows.size());
  for (std::size_t k = 0; k < fine.rows.size(); ++k)
    EXPECT_EQ(run.fine.rows[k].outcome, fine.rows[k].outcome) << k;
  EXPECT_TRUE(overtaken);
}

TEST(SweepRefinement, SplitsDownToTheFieldsResolutionAndTheFinestCellsAreTheUniformSweep) {
  const SweepGrid grid = Grid("3.000:3.040:0.005", "216.0:220.0:0.5");
  const ClassOf disc = Disc;
  SweepRefinement r = Refinement(grid, disc);
  int levels = 0;
  std::int64_t runs = grid.size();
  for (std::vector<GridPoint> points = r.Split(); !points.empty(); points = r.Split()) {
    // A level's runs in the fine grid's order, as the table's description says they are.
    EXPECT_TRUE(
        std::is_sorted(points.begin(), points.end(),
                       [](const GridPoint& a, const GridPoint& b) { return a.index < b.index; }))
        << "level " << levels + 1;
    RunAll(r, points, disc);
    runs += static_cast<std::int64_t>(points.size());
    ++levels;
  }
  EXPECT_EQ(levels, 3);  // cells of 5 fine points: 3, then 2, then 1
  const SweepGrid& fine = r.fine();
  EXPECT_EQ(fine.speed.Spec(), "3.000:3.040:0.001");
  EXPECT_EQ(fine.angle.Spec(), "216.0:220.0:0.1");
  EXPECT_LT(runs, fine.size() / 2);
  // Every fine point shows the class a uniform sweep of the fine grid gives it, and a cell of
  // one point shows that point's own run.
  SweepSettings settings;
  const SweepTable table = r.FineTable(FixedOptionsText(settings));
  ASSERT_EQ(static_cast<std::int64_t>(table.rows.size()), fine.size());
  for (std::int64_t k = 0; k < fine.size(); ++k) {
    const Units u{k / fine.angle.count, k % fine.angle.count};
    const TableRow& row = table.rows[static_cast<std::size_t>(k)];
    EXPECT_EQ(row.outcome, disc(u)) << u.i << " " << u.j;
    // The text of the shown run at the fine point.
    SweepRow shown = r.ShownRow(k);
    shown.point = fine.Point(k);
    EXPECT_EQ(row.text, SweepCsvRow(shown)) << u.i << " " << u.j;
    EXPECT_EQ(row.index, k);
    EXPECT_EQ(row.endRadii, TableRowOf(shown).endRadii);
  }
  for (const SweepRefinement::Cell& c : r.cells()) {
    if (c.i0 == c.i1 && c.j0 == c.j1) {
      EXPECT_EQ(c.point, c.i0 * fine.angle.count + c.j0);
    }
    EXPECT_EQ(c.shown, c.point);
  }
}

}  // namespace
}  // namespace orvask
