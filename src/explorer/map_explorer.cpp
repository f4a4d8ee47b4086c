/*
 * Keeps a stack of levels, the deepest zoom on top, and computes the top one in the background:
 * first the grid's missing points, then, with refinement on, the cells that are split. StartSweep
 * builds the job, Poll files the finished rows in the top level and goes on to the refinement once
 * the grid is complete, and picture() is rebuilt from the level when asked for. Rows are filed by
 * index alone, so a sweep's rows fit only the level it was started for: whatever changes the stack
 * calls StopSweep before and StartSweep after.
 */
#include "explorer/map_explorer.hpp"

#include <algorithm>

#include "sweep/sweep_table.hpp"

namespace orvask {
namespace {

bool SameSettings(const SweepSettings& a, const SweepSettings& b) {
  return a.fixed == b.fixed && a.corridor == b.corridor && a.model == b.model;
}

// The cells of an axis that the values lie in, when inside: nearest index, else nothing. The
// outer cells reach half a step beyond the first and last values; in doubled units those edges
// are whole numbers even for an odd step, so the test is exact.
std::optional<std::int64_t> IndexWithin(const GridAxis& axis, std::int64_t units) {
  // With first 2160, step 5 and count 40 the doubled edges are 4315 and 4715: 2158 doubles to 4316
  // and is inside, 2157 doubles to 4314 and is outside.
  const std::int64_t low2 = 2 * axis.first - axis.step;
  const std::int64_t high2 = 2 * (axis.first + (axis.count - 1) * axis.step) + axis.step;
  if (2 * units < low2 || 2 * units > high2)
    return std::nullopt;
  return NearestIndex(axis, units);
}

}  // namespace

SweepGrid DefaultExplorerGrid(Model model) {
  const char* speed = model == Model::Converged ? "3.105:3.300:0.005" : "3.000:3.195:0.005";
  return {ParseGridAxis("speed", speed, Field::StartGeschw),
          ParseGridAxis("angle", "216.0:235.5:0.5", Field::StartWinkel)};
}

// A job count below 1 becomes 1. The sweep starts in here, so sweepEnded can be called from a
// worker before the constructor has returned; whatever it uses must exist by then.
MapExplorer::MapExplorer(SweepGrid grid, SweepSettings settings, ExplorerSetup setup)
    : settings_(std::move(settings)),
      jobs_(std::max(1, setup.jobs)),
      runPoint_(std::move(setup.runPoint)),
      memo_(setup.memo ? std::move(setup.memo) : FilledMemo()),
      sweepEnded_(std::move(setup.sweepEnded)),
      refine_(setup.refine) {
  const auto size = static_cast<std::size_t>(grid.size());
  Level level;
  level.grid = grid;
  level.rows.resize(size);
  stack_.push_back(std::move(level));
  StartSweep();
}

MapExplorer::~MapExplorer() {
  StopSweep();
}

// Ends the sweep but keeps the rows it has finished: Poll takes them after the Cancel and before
// the sweep is destroyed. stopping_ keeps that Poll from starting the refinement when those rows
// happen to complete the grid, since the caller is about to change or restart the level.
void MapExplorer::StopSweep() {
  if (!sweep_)
    return;
  stopping_ = true;
  sweep_->Cancel();
  Poll();
  sweep_.reset();
  stopping_ = false;
}

bool MapExplorer::GridComplete() const {
  return std::all_of(Top().rows.begin(), Top().rows.end(),
                     [](const auto& r) { return r.has_value(); });
}

// The first call builds the refinement from the grid's rows and reads each without a check, so the
// grid must be complete. Later calls only feed it the runs collected in ran.
bool MapExplorer::AdvanceRefinement() {
  Level& top = Top();
  if (!top.refinement) {
    std::vector<SweepRow> rows;
    for (const std::optional<SweepRow>& row : top.rows)
      rows.push_back(*row);
    top.refinement.emplace(top.grid, rows, kMaxRefineLevels);
  }
  const bool remain = top.refinement->Advance(top.ran);
  top.refinement->ShowArrived(top.ran);
  return remain;
}

// The level under way counts as well: with two levels done and points of a third still listed the
// answer is 3.
int MapExplorer::refinedLevels() const {
  const Level& top = Top();
  if (!top.refinement)
    return 0;
  return top.refinement->levelsDone() + (top.refinement->levelPoints().empty() ? 0 : 1);
}

// Picks the work the top level still needs: missing grid points first, the refinement only when
// there are none. This is how a cancelled level, or one returned to by Back, goes on where it
// stopped. With nothing left to run no sweep is made and computing() is false. An earlier sweep
// must have been ended before the call.
void MapExplorer::StartSweep() {
  cancelled_ = false;
  failure_.clear();
  Level& top = Top();
  SweepJob job;
  job.settings = settings_;
  job.jobs = jobs_;
  job.runPoint = runPoint_;
  for (const std::int64_t k : RefiningOrder(top.grid, top.rows))
    job.points.push_back(top.grid.Point(k));
  sweepRefines_ = job.points.empty() && refine_;
  // AdvanceRefinement is called even if no cell will need splitting, because it creates the
  // refinement; without one refinementDone() would stay false and Saved() would return nothing.
  if (sweepRefines_ && AdvanceRefinement()) {
    // The refinement on the workers, its levels overlapping; runs a cancelled one finished are
    // taken as they are.
    std::vector<SweepRow> rows;
    for (const std::optional<SweepRow>& row : top.rows)
      rows.push_back(*row);
    // The lambda holds its own copy of ran, because workers search it while Poll adds rows to the
    // level's.
    job.runPoint = [ran = top.ran, run = runPoint_](Simulation& sim, const SweepSettings& s,
                                                    const GridPoint& p) {
      const auto in = ran.find(p.index);
      return in != ran.end() ? in->second : run(sim, s, p);
    };
    sweep_ = std::make_unique<BackgroundSweep>(
        std::move(job), BackgroundSweep::Refined{top.grid, std::move(rows), FixedOptions()}, memo_,
        sweepEnded_);
  } else if (!job.points.empty()) {
    sweep_ = std::make_unique<BackgroundSweep>(std::move(job), memo_, sweepEnded_);
  }
  Redraw();
}

bool MapExplorer::Poll() {
  if (!sweep_)
    return false;
  std::vector<SweepRow> rows = sweep_->TakeRows();
  bool next = false;  // the sweep ended with every point done: on to what follows
  if (sweep_->Finished()) {
    // Rows may have come in between the first TakeRows and Finished(), and they would be lost with
    // the sweep, so they are taken once more after its end.
    std::vector<SweepRow> last = sweep_->TakeRows();
    rows.insert(rows.end(), std::make_move_iterator(last.begin()),
                std::make_move_iterator(last.end()));
    failure_ = sweep_->Failure();
    // After a Cancel the sweep is left for Cancel itself to destroy, and nothing follows it. A
    // failure or a StopSweep also keeps the next stage from starting.
    if (!cancelled_) {
      sweep_.reset();
      next = refine_ && !stopping_ && failure_.empty();
    }
  }
  if (rows.empty() && !next)
    return false;
  for (SweepRow& row : rows) {
    // The index means a point of the fine grid in a refining sweep and a point of the level's grid
    // otherwise. If a fine point comes twice, as when a resumed sweep hands back an earlier run,
    // emplace keeps the first row.
    if (sweepRefines_) {
      const std::int64_t fine = row.point.index;
      Top().ran.emplace(fine, std::move(row));
    } else {
      const auto at = static_cast<std::size_t>(row.point.index);
      Top().rows[at] = std::move(row);
    }
  }
  if (sweepRefines_)
    AdvanceRefinement();
  // Only after the rows are filed can the grid be complete. A refining sweep runs its levels by
  // itself, so none is started after it.
  if (next && !sweepRefines_ && GridComplete() && !refinementDone())
    StartSweep();
  Redraw();
  return true;
}

std::string MapExplorer::FixedOptions() const {
  return FixedOptionsText(settings_);
}

void MapExplorer::Redraw() {
  pictureStale_ = true;
}

// Built only when stale, so several polls between two uses cost one build. Though const, it writes
// the cached picture, so calls must not overlap between threads, and a reference to the contents
// does not last beyond the next rebuild.
const std::optional<RefiningPicture>& MapExplorer::picture() const {
  if (!pictureStale_)
    return picture_;
  pictureStale_ = false;
  if (Top().refinement) {
    RefiningPicture refined;
    refined.table = Top().refinement->cells().FineTable(FixedOptions());
    refined.complete = true;
    picture_ = std::move(refined);
  } else {
    picture_ = PictureOf(Top().grid, Top().rows, FixedOptions());
  }
  return picture_;
}

GridPoint MapExplorer::PicturePoint(std::int64_t pictureIndex) const {
  if (Top().refinement)
    return Top().refinement->cells().fine().Point(pictureIndex);
  return grid().Point(GridIndexOfPicture(pictureIndex));
}

std::optional<SweepRow> MapExplorer::PictureRow(std::int64_t pictureIndex) const {
  if (Top().refinement)
    return Top().refinement->cells().ShownRow(pictureIndex);
  return Row(GridIndexOfPicture(pictureIndex));
}

std::optional<MapExplorer::SavedSweep> MapExplorer::Saved() const {
  std::optional<SweepTable> grid = CompleteTable();
  const Level& top = Top();
  if (!grid || (refine_ && !refinementDone()))
    return std::nullopt;
  // A refinement that split no cell is saved as a plain grid.
  if (!top.refinement || top.refinement->levelsDone() == 0)
    return SavedSweep{std::move(*grid), std::nullopt};
  std::vector<SweepRow> rows;
  for (const std::optional<SweepRow>& row : top.rows)
    rows.push_back(*row);
  const std::vector<SweepRow>& refined = top.refinement->refinedRows();
  rows.insert(rows.end(), refined.begin(), refined.end());
  SavedSweep saved{MakeSweepTable({top.grid, FixedOptions()}, std::nullopt, rows),
                   top.refinement->cells().FineTable(FixedOptions())};
  saved.table.refine = top.refinement->levelsDone();
  return saved;
}

// Counts the grid's rows, those of the levels done and those already in for the level under way.
// Runs that wait in ran for a later level are left out until that level is taken.
MapCounts MapExplorer::ComputedCounts(SweepMapKind kind) const {
  MapCounts counts;
  const auto add = [&](const SweepRow& row) {
    counts.Add(MapEntryOf(TableRowOf(row), kind), kind);
  };
  const Level& top = Top();
  for (const std::optional<SweepRow>& row : top.rows) {
    if (row)
      add(*row);
  }
  if (top.refinement) {
    for (const SweepRow& row : top.refinement->refinedRows())
      add(row);
    for (const GridPoint& p : top.refinement->levelPoints()) {
      if (const std::optional<SweepRow>& row = top.refinement->cells().RowAt(p.index))
        add(*row);
    }
  }
  return counts;
}

std::optional<SweepTable> MapExplorer::CompleteTable() const {
  std::vector<SweepRow> rows;
  rows.reserve(Top().rows.size());
  for (const std::optional<SweepRow>& row : Top().rows) {
    if (!row)
      return std::nullopt;
    rows.push_back(*row);
  }
  return MakeSweepTable({Top().grid, FixedOptions()}, std::nullopt, rows);
}

std::int64_t MapExplorer::done() const {
  const Level& top = Top();
  auto n = static_cast<std::int64_t>(
      std::count_if(top.rows.begin(), top.rows.end(), [](const auto& r) { return r.has_value(); }));
  if (top.refinement) {
    n += static_cast<std::int64_t>(top.refinement->refinedRows().size());
    for (const GridPoint& p : top.refinement->levelPoints())
      n += top.refinement->cells().RowAt(p.index).has_value() ? 1 : 0;
  }
  return n;
}

// Grows as cells are split. With 1600 grid points, 200 refined rows and a level of 50 points of
// which 30 are in, done() is 1830 and total() 1850.
std::int64_t MapExplorer::total() const {
  const std::optional<RefinementLevels>& r = Top().refinement;
  return grid().size() +
         (r ? static_cast<std::int64_t>(r->refinedRows().size() + r->levelPoints().size()) : 0);
}

bool MapExplorer::computing() const {
  return sweep_ != nullptr && !cancelled_;
}

void MapExplorer::Cancel() {
  if (!sweep_)
    return;
  // Set before Poll, so that Poll starts nothing new.
  cancelled_ = true;
  sweep_->Cancel();
  Poll();
  sweep_.reset();
  // The runs that were still finishing may have been the last ones, and then nothing was cut
  // short. A complete grid whose refinement is still to come counts as cancelled, so that Resume
  // can go on with it.
  cancelled_ = done() < total() || (refine_ && !refinementDone());
}

void MapExplorer::Resume() {
  StopSweep();
  StartSweep();
}

std::int64_t MapExplorer::GridIndexOfPicture(std::int64_t pictureIndex) const {
  const Level& top = Top();
  if (top.refinement) {  // the grid's point nearest the fine one
    const SweepGrid& fine = top.refinement->cells().fine();
    // Brings a fine value to the grid's decimals and takes the nearest grid value: 31057 with four
    // decimals becomes 3105 with three. With equal decimals nothing is divided: 2167 on an axis
    // from 2160 in steps of 5 gives index 1.
    const auto units = [](const GridAxis& from, std::int64_t i, const GridAxis& to) {
      std::int64_t u = from.first + i * from.step;
      for (int d = from.decimals; d > to.decimals; --d)
        u /= 10;
      return NearestIndex(to, u);
    };
    const GridCell c = fine.CellOf(pictureIndex);
    return top.grid.IndexOf(
        {units(fine.speed, c.i, top.grid.speed), units(fine.angle, c.j, top.grid.angle)});
  }
  const std::optional<RefiningPicture>& p = picture();
  return FineIndex(top.grid, p ? p->stride : 1, pictureIndex);
}

bool MapExplorer::Zoom(std::int64_t pictureCorner1, std::int64_t pictureCorner2) {
  const SweepGrid& g = Top().grid;
  // Both corners are converted before StopSweep, whose Poll can change the picture and with it the
  // meaning of its indices. g refers into stack_ and must not be used after the push_back.
  const std::int64_t a = GridIndexOfPicture(pictureCorner1);
  const std::int64_t b = GridIndexOfPicture(pictureCorner2);
  const GridCell ca = g.CellOf(a);
  const GridCell cb = g.CellOf(b);
  const std::optional<SweepGrid> zoomed = ZoomedGrid(g, ca.i, cb.i, ca.j, cb.j, kZoomValues);
  if (!zoomed)
    return false;
  StopSweep();
  Level level;
  level.grid = *zoomed;
  level.rows.resize(static_cast<std::size_t>(zoomed->size()));
  stack_.push_back(std::move(level));
  StartSweep();
  return true;
}

void MapExplorer::Back() {
  if (!canGoBack())
    return;
  StopSweep();
  stack_.pop_back();
  StartSweep();
}

void MapExplorer::SetSettings(const SweepSettings& settings) {
  if (SameSettings(settings, settings_))
    return;
  StopSweep();
  settings_ = settings;
  // The levels below the top hold rows of the old settings too, so all are emptied; their grids
  // stay, and with them the zooms. This must follow StopSweep, or late rows of the old sweep would
  // be filed as new ones.
  for (Level& level : stack_) {
    std::fill(level.rows.begin(), level.rows.end(), std::nullopt);
    level.refinement.reset();
    level.ran.clear();
  }
  StartSweep();
}

void MapExplorer::SetModel(Model model) {
  if (model == settings_.model)
    return;
  // The running sweep has its own copy of the settings, and the rows it still delivers go into the
  // stack that SetGrid clears.
  settings_.model = model;
  SetGrid(DefaultExplorerGrid(model));
}

void MapExplorer::SetGrid(const SweepGrid& grid) {
  StopSweep();
  stack_.clear();
  Level level;
  level.grid = grid;
  level.rows.resize(static_cast<std::size_t>(grid.size()));
  stack_.push_back(std::move(level));
  StartSweep();
}

// An index outside the grid throws std::out_of_range.
const std::optional<SweepRow>& MapExplorer::Row(std::int64_t index) const {
  return Top().rows.at(static_cast<std::size_t>(index));
}

std::optional<std::int64_t> MapExplorer::SelectedPictureCell() const {
  if (!selected_ || !picture())
    return std::nullopt;
  const SweepGrid& level = picture()->table.header.grid;
  const std::optional<std::int64_t> i =
      IndexWithin(level.speed, level.speed.NearestUnits(selected_->start.speed));
  const std::optional<std::int64_t> j =
      IndexWithin(level.angle, level.angle.NearestUnits(selected_->start.angle));
  if (!i || !j)
    return std::nullopt;
  return level.IndexOf({*i, *j});
}

// Without a selection the offsets are ignored: of 40 values, index 20 is taken. Otherwise the move
// stops at the edges, 39 + 1 staying 39, and exact values from the targeter are replaced by those
// of the cell reached.
void MapExplorer::MoveSelection(int speedCells, int angleCells) {
  if (!picture())
    return;
  const SweepGrid& level = picture()->table.header.grid;
  std::int64_t i = level.speed.count / 2;
  std::int64_t j = level.angle.count / 2;
  if (selected_) {
    i = NearestIndex(level.speed, level.speed.NearestUnits(selected_->start.speed)) + speedCells;
    j = NearestIndex(level.angle, level.angle.NearestUnits(selected_->start.angle)) + angleCells;
  }
  i = std::clamp<std::int64_t>(i, 0, level.speed.count - 1);
  j = std::clamp<std::int64_t>(j, 0, level.angle.count - 1);
  const GridPoint p = level.Point(level.IndexOf({i, j}));
  selected_ = StartValues{p.start, p.speed, p.angle};
}

std::optional<std::int64_t> MapExplorer::SelectedGridIndex() const {
  if (!selected_)
    return std::nullopt;
  const SweepGrid& g = Top().grid;
  const std::int64_t su = g.speed.NearestUnits(selected_->start.speed);
  const std::int64_t au = g.angle.NearestUnits(selected_->start.angle);
  const std::int64_t i = NearestIndex(g.speed, su);
  const std::int64_t j = NearestIndex(g.angle, au);
  // The nearest grid value must be the selected one itself: 2167 on an axis from 2160 in steps of
  // 5 finds 2165 and so is no grid point.
  if (g.speed.first + i * g.speed.step != su || g.angle.first + j * g.angle.step != au)
    return std::nullopt;
  return g.IndexOf({i, j});
}

std::optional<SweepRow> MapExplorer::SelectedRow() const {
  const std::optional<std::int64_t> k = SelectedGridIndex();
  // A grid point is answered here even while its row is missing; the result is then empty.
  if (k)
    return Row(*k);
  if (!selected_ || !Top().refinement)
    return std::nullopt;
  // A point of the refinement that was run.
  const SweepGrid& fine = Top().refinement->cells().fine();
  const std::int64_t su = fine.speed.NearestUnits(selected_->start.speed);
  const std::int64_t au = fine.angle.NearestUnits(selected_->start.angle);
  const std::int64_t i = NearestIndex(fine.speed, su);
  const std::int64_t j = NearestIndex(fine.angle, au);
  if (fine.speed.first + i * fine.speed.step != su || fine.angle.first + j * fine.angle.step != au)
    return std::nullopt;
  return Top().refinement->cells().RowAt(fine.IndexOf({i, j}));
}

}  // namespace orvask
