#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "explorer/background_sweep.hpp"
#include "explorer/refining_grid.hpp"
#include "flight/earth_moon.hpp"
#include "sweep/sweep_refine.hpp"
#include "sweep/sweep_runner.hpp"
#include "views/sweep_map.hpp"

// The explorer's map: the sweep of a speed × angle grid computed coarse first on worker
// threads, the zooms into parts of it and back, and the selected start values.

namespace orvask {

// 40 × 40 runs over the lunar passes of the model, 216.0° to 235.5°: designed round the
// window's start values, 3.000 to 3.195 km/s; converged, whose way to the Moon opens only above
// 3.106 km/s, 3.105 to 3.300 km/s.
SweepGrid DefaultExplorerGrid(Model model = Model::Designed);

// The values of a zoom: the same count of values as the grid it came from.
inline constexpr std::int64_t kZoomValues = 40;

struct ExplorerSetup {
  int jobs = 1;
  // After the grid, its cells whose return crosses a corridor limit against a neighbour's are
  // split down to the fields' resolution (SweepRefinement), level by level.
  bool refine = true;
  PointRunner runPoint = RunSweepPoint;  // a test may count or hold the runs
  std::shared_ptr<EarthMoonMemo> memo;   // FilledMemo() when null
  // Called on a worker thread when one of the map's sweeps has ended, so that a window polls
  // at once and the next level starts without waiting for its timer.
  std::function<void()> sweepEnded;
};

// A start speed and angle: the numbers the runs take and their '.' texts (the grid's decimals,
// 3 and 1, or the targeter's exact ones).
struct StartValues {
  StartPoint start;
  std::string speed;
  std::string angle;
};

class MapExplorer {
 public:
  // Starts computing `grid` with `settings`.
  MapExplorer(SweepGrid grid, SweepSettings settings, ExplorerSetup setup);
  ~MapExplorer();
  MapExplorer(const MapExplorer&) = delete;
  MapExplorer& operator=(const MapExplorer&) = delete;

  // Takes the rows finished since the last call; true when the picture changed.
  bool Poll();
  // The picture: the grid's levels coarse first, then the refinement's finest cells.
  const std::optional<RefiningPicture>& picture() const;
  // The picture shows the refinement's cells (a grid of the fields' resolution).
  bool pictureRefined() const { return Top().refinement.has_value(); }
  // The refinement of the grid: levels split so far, and no cell is left to split.
  int refinedLevels() const;
  bool refinementDone() const { return Top().refinement && Top().refinement->done(); }
  // The start values and the row shown at an index of the picture (no row while not computed).
  GridPoint PicturePoint(std::int64_t pictureIndex) const;
  std::optional<SweepRow> PictureRow(std::int64_t pictureIndex) const;

  const SweepGrid& grid() const { return Top().grid; }
  const SweepSettings& settings() const { return settings_; }
  const std::shared_ptr<EarthMoonMemo>& memo() const { return memo_; }
  int jobs() const { return jobs_; }
  // Computed flights and flights to compute: the grid's and the refinement's so far.
  std::int64_t done() const;
  std::int64_t total() const;
  // Points are still being computed (not cancelled, not all done).
  bool computing() const;
  bool cancelled() const { return cancelled_; }
  // The message of an error that stopped the sweep, or empty.
  const std::string& failure() const { return failure_; }

  // Stops the workers: no point is started after it, and it returns when the running ones have
  // finished. Their rows are kept.
  void Cancel();
  // Computes the points still missing.
  void Resume();

  // Zooms into the cells of the picture between two of its indices (corners of a rectangle),
  // widened to a map of kZoomValues of the finest steps where it is smaller. A zoom that gives
  // no finer map pushes nothing and returns false.
  bool Zoom(std::int64_t pictureCorner1, std::int64_t pictureCorner2);
  // Both axes are at the finest step the fields take (0.001 km/s, 0.1°).
  bool atFinestSteps() const { return grid().speed.step == 1 && grid().angle.step == 1; }
  bool canGoBack() const { return stack_.size() > 1; }
  // Back to the grid before the last zoom, with the rows it had.
  void Back();

  // New options for all runs: when they differ, every row is computed again.
  void SetSettings(const SweepSettings& settings);
  // Another model: its default grid computed afresh, the zooms dropped.
  void SetModel(Model model);
  // Another grid in the same model, computed afresh, the zooms dropped.
  void SetGrid(const SweepGrid& grid);

  // The counts of the computed runs of the grid and its refinement, on a map of `kind`.
  MapCounts ComputedCounts(SweepMapKind kind) const;
  // The table of the whole grid once every row is computed, as `orvask-cli sweep` writes it.
  std::optional<SweepTable> CompleteTable() const;
  // What `orvask-cli sweep` writes of the grid once everything is computed: the whole grid's
  // table, and after a refinement that split cells its refined rows as `sweep --refine` appends
  // them, with the table of the finest cells its map is drawn from. Nothing while computing.
  struct SavedSweep {
    SweepTable table;
    std::optional<SweepTable> fine;
  };
  std::optional<SavedSweep> Saved() const;
  // The fixed options of the table: the settings as the CLI names them.
  std::string FixedOptions() const;

  // The row of grid index `index`, once computed.
  const std::optional<SweepRow>& Row(std::int64_t index) const;
  // The point of the picture's index, in the grid.
  std::int64_t GridIndexOfPicture(std::int64_t pictureIndex) const;

  // The selection: a grid point or any start values (a finder's answer).
  void Select(StartValues values) { selected_ = std::move(values); }
  const std::optional<StartValues>& selected() const { return selected_; }
  // The picture's cell nearest the selected values, when they lie within the picture.
  std::optional<std::int64_t> SelectedPictureCell() const;
  // Moves the selection by whole cells of the picture; with none, selects the middle cell.
  void MoveSelection(int speedCells, int angleCells);
  // The computed row of the selected values, when they are a point of the grid.
  std::optional<SweepRow> SelectedRow() const;

 private:
  struct Level {
    SweepGrid grid;
    std::vector<std::optional<SweepRow>> rows;
    std::optional<RefinementLevels> refinement;  // once the grid is complete
    // The refinement's runs by fine index as they come in, also those of the levels after the
    // one being taken (the levels overlap), and those a cancelled refinement left, which its
    // resumption takes.
    std::unordered_map<std::int64_t, SweepRow> ran;
  };
  const Level& Top() const { return stack_.back(); }
  Level& Top() { return stack_.back(); }
  void StopSweep();
  void StartSweep();
  // Takes the refinement's runs that are in, level by level; returns whether runs remain.
  bool AdvanceRefinement();
  bool GridComplete() const;
  void Redraw();
  // The grid index of the selected values, when they are a point of the grid.
  std::optional<std::int64_t> SelectedGridIndex() const;

  SweepSettings settings_;
  int jobs_ = 1;
  PointRunner runPoint_;
  std::shared_ptr<EarthMoonMemo> memo_;
  std::function<void()> sweepEnded_;
  std::vector<Level> stack_;
  std::unique_ptr<BackgroundSweep> sweep_;
  bool refine_ = true;
  bool sweepRefines_ = false;  // the running sweep runs refinement points
  bool stopping_ = false;      // no next level while the sweep is stopped
  mutable bool pictureStale_ = false;
  bool cancelled_ = false;
  std::string failure_;
  mutable std::optional<RefiningPicture> picture_;
  std::optional<StartValues> selected_;
};

}  // namespace orvask
