// The explorer's map without a window: zoom, selection, cancel and the coarse levels, with a
// point runner that flies nothing.

#include "explorer/map_explorer.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <numeric>
#include <thread>

#include "run/number_text.hpp"
#include "run/start_parameters.hpp"

namespace orvask {
namespace {

using namespace std::chrono_literals;

SweepGrid Grid(const char* speed, const char* angle) {
  return {ParseGridAxis("speed", speed, Field::StartGeschw),
          ParseGridAxis("angle", angle, Field::StartWinkel)};
}

SweepSettings Settings() {
  SweepSettings s;
  s.fixed = FixedOptionsWith({{Field::Flugdauer, "10.00"}});
  return s;
}

// A selection of '.' texts.
StartValues Values(const std::string& speed, const std::string& angle) {
  return {{ParseReal(speed, "."), ParseReal(angle, ".")}, speed, angle};
}

// Free returns below 3.010 km/s, high returns above: one straight corridor edge to refine.
SweepRow EdgeRun(Simulation&, const SweepSettings&, const GridPoint& p) {
  SweepRow row;
  row.point = p;
  row.outcome = p.start.speed < 3.0095L ? OutcomeClass::FreeReturn : OutcomeClass::HighReturn;
  return row;
}

std::shared_ptr<EarthMoonMemo> Memo() {
  static const std::shared_ptr<EarthMoonMemo> memo = FilledMemo();
  return memo;
}

ExplorerSetup Runs(bool refine, PointRunner run = EdgeRun) {
  ExplorerSetup setup;
  setup.jobs = 1;
  setup.refine = refine;
  setup.runPoint = std::move(run);
  setup.memo = Memo();
  return setup;
}

void RunToEnd(MapExplorer& e) {
  const auto until = std::chrono::steady_clock::now() + 30s;
  while (e.computing() && std::chrono::steady_clock::now() < until) {
    e.Poll();
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_FALSE(e.computing());
}

std::int64_t Last(const MapExplorer& e) {
  return e.picture()->table.header.grid.size() - 1;
}

TEST(MapExplorer, ZoomOnTheLastCellStaysInsideTheGrid) {
  MapExplorer e(DefaultExplorerGrid(), Settings(), Runs(false));
  RunToEnd(e);
  ASSERT_TRUE(e.Zoom(Last(e), Last(e)));
  // Widened round the cell, within the grid, to the whole cells that 40 of the fields' units
  // span: at the unit at once, ending at the grid's last values.
  EXPECT_EQ(e.grid().speed.Spec(), "3.160:3.195:0.001");
  EXPECT_EQ(e.grid().angle.Spec(), "232.0:235.5:0.1");
  EXPECT_TRUE(e.atFinestSteps());
  RunToEnd(e);
  EXPECT_EQ(e.done(), 36 * 36);
  EXPECT_EQ(e.total(), 36 * 36);
  // Finer it does not get: nothing is pushed.
  EXPECT_FALSE(e.Zoom(Last(e), Last(e)));
  e.Back();
  e.Back();
  EXPECT_FALSE(e.canGoBack());
  EXPECT_EQ(e.grid().speed.Spec(), "3.000:3.195:0.005");
}

TEST(MapExplorer, ArrowKeysStopAtTheEdges) {
  struct Case {
    const char* speed;
    const char* angle;
    int di, dj;
    const char* speedAfter;
    const char* angleAfter;
  };
  const Case cases[] = {
      {nullptr, nullptr, 0, 0, "3.090", "226.0"},   // none selected: the middle
      {"3.080", "224.0", -1, 0, "3.080", "224.0"},  // first speed
      {"3.080", "224.0", 0, -1, "3.080", "224.0"},  // first angle
      {"3.100", "228.0", 1, 1, "3.100", "228.0"},   // last of both
      {"3.100", "226.0", 1, -1, "3.100", "225.0"},  // one axis at its edge, the other moves
      {"3.080", "224.0", 9, 9, "3.100", "228.0"},   // many cells at once
  };
  MapExplorer e(Grid("3.080:3.100:0.005", "224.0:228.0:1.0"), Settings(), Runs(false));
  RunToEnd(e);
  for (const Case& c : cases) {
    if (c.speed)
      e.Select(Values(c.speed, c.angle));
    e.MoveSelection(c.di, c.dj);
    EXPECT_EQ(e.selected()->speed, c.speedAfter) << c.speed << " " << c.di;
    EXPECT_EQ(e.selected()->angle, c.angleAfter) << c.angle << " " << c.dj;
    EXPECT_TRUE(e.SelectedPictureCell());
    EXPECT_TRUE(e.SelectedRow());
  }
}

TEST(MapExplorer, ASelectionOutsideTheZoomHasNoCellAndMovesInFromTheNearestEdge) {
  MapExplorer e(DefaultExplorerGrid(), Settings(), Runs(false));
  RunToEnd(e);
  e.Select(Values("3.195", "235.5"));
  ASSERT_EQ(e.SelectedPictureCell(), Last(e));
  ASSERT_TRUE(e.Zoom(0, 0));
  RunToEnd(e);
  EXPECT_EQ(e.grid().speed.Spec(), "3.000:3.035:0.001");
  EXPECT_FALSE(e.SelectedPictureCell());
  EXPECT_FALSE(e.SelectedRow());
  e.MoveSelection(0, -1);
  EXPECT_EQ(e.selected()->speed, "3.035");
  EXPECT_EQ(e.selected()->angle, "219.4");
  EXPECT_EQ(e.SelectedPictureCell(), 35 * 36 + 34);
  // Back on the whole grid, the zoom's value is no point of it but lies in a cell.
  e.Back();
  EXPECT_FALSE(e.SelectedRow());
  EXPECT_EQ(e.SelectedPictureCell(), 7 * 40 + 7);
}

TEST(MapExplorer, CancelAfterCompletionLeavesTheMapComplete) {
  MapExplorer e(Grid("3.000:3.020:0.005", "220.0:222.0:0.5"), Settings(), Runs(true));
  RunToEnd(e);
  ASSERT_TRUE(e.refinementDone());
  EXPECT_GT(e.refinedLevels(), 0);
  const std::int64_t done = e.done();
  EXPECT_EQ(done, e.total());
  EXPECT_GT(done, 25);
  e.Cancel();
  EXPECT_FALSE(e.cancelled());
  EXPECT_FALSE(e.computing());
  EXPECT_EQ(e.done(), done);
  const auto counts = e.ComputedCounts(SweepMapKind::Outcome).classes;
  EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), std::int64_t{0}), done);
  e.Resume();  // nothing left to compute
  EXPECT_FALSE(e.computing());
  EXPECT_EQ(e.done(), done);
}

// A refinement cancelled while its levels run and then resumed saves the table of one that ran
// through, and flies no point twice: the runs the cancelled one finished, of whichever level,
// are taken as they are.
TEST(MapExplorer, ARefinementCancelledAndResumedFliesNoPointTwice) {
  const SweepGrid grid = Grid("3.000:3.020:0.005", "220.0:222.0:0.5");
  MapExplorer whole(grid, Settings(), Runs(true));
  RunToEnd(whole);
  ASSERT_TRUE(whole.Saved());

  std::mutex mutex;
  std::map<std::string, int> flown;
  std::atomic<std::int64_t> runs{0};
  ExplorerSetup setup =
      Runs(true, [&](Simulation& sim, const SweepSettings& s, const GridPoint& p) {
        {
          const std::lock_guard lock(mutex);
          ++flown[p.speed + " " + p.angle];
        }
        if (++runs > grid.size())  // the refinement's runs take a while
          std::this_thread::sleep_for(5ms);
        return EdgeRun(sim, s, p);
      });
  setup.jobs = 2;
  MapExplorer e(grid, Settings(), setup);
  const auto until = std::chrono::steady_clock::now() + 30s;
  while (runs < grid.size() + 6 && std::chrono::steady_clock::now() < until) {
    e.Poll();
    std::this_thread::sleep_for(1ms);
  }
  e.Cancel();
  EXPECT_TRUE(e.cancelled());
  EXPECT_FALSE(e.refinementDone());
  e.Resume();
  RunToEnd(e);
  ASSERT_TRUE(e.Saved());
  EXPECT_EQ(SweepCsvText(e.Saved()->table), SweepCsvText(whole.Saved()->table));
  EXPECT_EQ(e.refinedLevels(), whole.refinedLevels());
  for (const auto& [point, times] : flown)
    EXPECT_EQ(times, 1) << point;
}

// While a level of the refinement waits for one run, the map shows (and counts) the level's
// other runs as they come in.
TEST(MapExplorer, ARefinementLevelShowsItsRunsAsTheyComeIn) {
  const SweepGrid grid = Grid("3.000:3.020:0.005", "220.0:222.0:0.5");
  std::mutex mutex;
  std::condition_variable released;
  bool free = false;
  std::atomic<std::int64_t> runs{0};
  ExplorerSetup setup =
      Runs(true, [&](Simulation& sim, const SweepSettings& s, const GridPoint& p) {
        if (++runs == grid.size() + 1) {  // the first run of the refinement
          std::unique_lock lock(mutex);
          released.wait(lock, [&] { return free; });
        }
        return EdgeRun(sim, s, p);
      });
  setup.jobs = 2;
  MapExplorer e(grid, Settings(), setup);
  const auto until = std::chrono::steady_clock::now() + 30s;
  while (!(e.pictureRefined() && e.done() == e.total() - 1) &&
         std::chrono::steady_clock::now() < until) {
    e.Poll();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_TRUE(e.pictureRefined());
  EXPECT_EQ(e.refinedLevels(), 1);
  EXPECT_EQ(e.done(), e.total() - 1);
  EXPECT_GT(e.done(), grid.size() + 1);
  {
    const std::lock_guard lock(mutex);
    free = true;
    released.notify_all();
  }
  RunToEnd(e);
  EXPECT_TRUE(e.refinementDone());
  EXPECT_EQ(e.done(), e.total());
}

// Runs the points of the coarsest level, then waits until released.
class HeldRuns {
 public:
  explicit HeldRuns(const SweepGrid& grid) : grid_(grid) {}
  PointRunner Runner() {
    return [this](Simulation&, const SweepSettings&, const GridPoint& p) {
      const std::int64_t i = p.index / grid_.angle.count;
      const std::int64_t j = p.index % grid_.angle.count;
      if (i % 4 != 0 || j % 4 != 0) {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [this] { return free_; });
      }
      SweepRow row;
      row.point = p;
      row.outcome = static_cast<OutcomeClass>(p.index % kOutcomeClasses);
      return row;
    };
  }
  void Release() {
    const std::lock_guard lock(mutex_);
    free_ = true;
    released_.notify_all();
  }

 private:
  SweepGrid grid_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool free_ = false;
};

TEST(MapExplorer, CoarseLevelsOfAGridTheirStridesDoNotDivide) {
  const SweepGrid grid = Grid("3.080:3.100:0.005", "224.0:228.0:1.0");  // 5 × 5
  HeldRuns held(grid);
  MapExplorer e(grid, Settings(), Runs(false, held.Runner()));
  const auto until = std::chrono::steady_clock::now() + 20s;
  while (e.done() < 4 && std::chrono::steady_clock::now() < until) {
    e.Poll();
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_EQ(e.done(), 4);  // (0, 0), (0, 4), (4, 0), (4, 4)
  // The next level shown: values 0, 2, 4 of each axis, filled from the coarsest.
  const SweepGrid& shown = e.picture()->table.header.grid;
  EXPECT_EQ(shown.speed.Spec(), "3.080:3.100:0.010");
  EXPECT_EQ(shown.angle.Spec(), "224.0:228.0:2.0");
  struct Case {
    std::int64_t picture, grid;
  };
  for (const Case c : {Case{0, 0}, Case{2, 4}, Case{4, 12}, Case{8, 24}, Case{6, 20}})
    EXPECT_EQ(e.GridIndexOfPicture(c.picture), c.grid) << c.picture;
  // The last grid value lies in the last cell; one between two values in the nearer one.
  e.Select(Values("3.100", "228.0"));
  EXPECT_EQ(e.SelectedPictureCell(), 8);
  e.Select(Values("3.094", "226.9"));
  EXPECT_EQ(e.SelectedPictureCell(), 4);
  e.Select(Values("3.090", "226.0"));
  EXPECT_EQ(e.SelectedPictureCell(), 4);
  EXPECT_FALSE(e.SelectedRow());  // a point of the grid, not yet computed
  held.Release();
  RunToEnd(e);
  EXPECT_EQ(e.done(), 25);
  EXPECT_EQ(e.picture()->table.header.grid.speed.Spec(), "3.080:3.100:0.005");
  EXPECT_TRUE(e.SelectedRow());
}

}  // namespace
}  // namespace orvask
