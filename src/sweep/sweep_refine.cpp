#include "sweep/sweep_refine.hpp"

#include "sweep/map_subtitle.hpp"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <queue>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "run/number_text.hpp"
#include "sweep/map_subtitle.hpp"

namespace orvask {
namespace {

constexpr int kSpeedDecimals = 3;  // the fields' resolution
constexpr int kAngleDecimals = 1;

// An axis at `decimals` with step 1 from the first value to the last; an axis finer than that
// resolution stays as it is. `scale` becomes the grid step in units of the fine one.
GridAxis FineAxis(const GridAxis& a, int decimals, std::int64_t& scale) {
  if (a.decimals > decimals) {
    scale = 1;
    return a;
  }
  std::int64_t factor = 1;
  for (int d = a.decimals; d < decimals; ++d)
    factor *= 10;
  scale = a.step * factor;
  GridAxis f;
  f.first = a.first * factor;
  f.step = 1;
  f.count = (a.count - 1) * scale + 1;
  f.decimals = decimals;
  return f;
}

// The two halves of [lo, hi], the first the larger.
std::pair<std::int64_t, std::int64_t> FirstHalf(std::int64_t lo, std::int64_t hi) {
  return {lo, lo + (hi - lo + 2) / 2 - 1};
}

using Cell = SweepRefinement::Cell;

// The cells a split makes of `parent` (2 × 2, or 1 × 2 where a side is one point): each keeps
// the parent's point where it lies inside, else stands for its middle; `shown` is the parent's.
std::vector<Cell> Children(const Cell& parent, const SweepGrid& fine) {
  const auto [parentI, parentJ] = fine.CellOf(parent.point);
  std::vector<std::pair<std::int64_t, std::int64_t>> speedParts{{parent.i0, parent.i1}};
  std::vector<std::pair<std::int64_t, std::int64_t>> angleParts{{parent.j0, parent.j1}};
  if (parent.i1 > parent.i0) {
    const auto [lo, mid] = FirstHalf(parent.i0, parent.i1);
    speedParts = {{lo, mid}, {mid + 1, parent.i1}};
  }
  if (parent.j1 > parent.j0) {
    const auto [lo, mid] = FirstHalf(parent.j0, parent.j1);
    angleParts = {{lo, mid}, {mid + 1, parent.j1}};
  }
  std::vector<Cell> children;
  for (const auto& [i0, i1] : speedParts) {
    for (const auto& [j0, j1] : angleParts) {
      const std::int64_t i = parentI >= i0 && parentI <= i1 ? parentI : i0 + (i1 - i0) / 2;
      const std::int64_t j = parentJ >= j0 && parentJ <= j1 ? parentJ : j0 + (j1 - j0) / 2;
      children.push_back({i0, i1, j0, j1, fine.IndexOf({i, j}), parent.point});
    }
  }
  return children;
}

// Whether cell `c` of class `own` splits: larger than one point, a return, and a neighbouring
// fine point whose return's perigee lies below, inside or above the corridor where this one's
// does not. `classAt(i, j)` is the class of the cell at a fine point, nothing while it is not
// known; the answer is nothing while the known neighbours leave it open.
template <typename ClassAt>
std::optional<bool> Splits(const Cell& c, OutcomeClass own, const SweepGrid& fine,
                           const ClassAt& classAt) {
  if ((c.i1 == c.i0 && c.j1 == c.j0) || !HasReturn(own))
    return false;
  bool open = false;
  const auto crosses = [&](std::int64_t i, std::int64_t j) {
    const std::optional<OutcomeClass> other = classAt(i, j);
    open = open || !other;
    return other && *other != own && HasReturn(*other);
  };
  for (std::int64_t i = c.i0; i <= c.i1; ++i) {
    if ((c.j0 > 0 && crosses(i, c.j0 - 1)) || (c.j1 + 1 < fine.angle.count && crosses(i, c.j1 + 1)))
      return true;
  }
  for (std::int64_t j = c.j0; j <= c.j1; ++j) {
    if ((c.i0 > 0 && crosses(c.i0 - 1, j)) || (c.i1 + 1 < fine.speed.count && crosses(c.i1 + 1, j)))
      return true;
  }
  return open ? std::nullopt : std::optional<bool>(false);
}

}  // namespace

SweepRefinement::SweepRefinement(const SweepGrid& grid) {
  std::int64_t speedStep = 1;  // the grid's steps in fine points
  std::int64_t angleStep = 1;
  fine_ = {FineAxis(grid.speed, kSpeedDecimals, speedStep),
           FineAxis(grid.angle, kAngleDecimals, angleStep)};
  rows_.resize(static_cast<std::size_t>(fine_.size()));
  cellAt_.resize(static_cast<std::size_t>(fine_.size()));
  // A grid point's cell is centred on it, half a step to either side (a fine point halfway to
  // the next grid point goes to the upper one), and cut at the grid's ends: every fine point
  // shows the run of the grid point nearest it, so the map of the cells is the grid's map drawn
  // at the fine resolution, each run where the grid's map puts it.
  const auto range = [](std::int64_t k, std::int64_t step, std::int64_t count) {
    const std::int64_t lo = std::max<std::int64_t>(0, k * step - step / 2);
    return std::pair{lo, std::min(count - 1, k * step - step / 2 + step - 1)};
  };
  for (std::int64_t k = 0; k < grid.size(); ++k) {
    const auto [i, j] = grid.CellOf(k);
    const auto [i0, i1] = range(i, speedStep, fine_.speed.count);
    const auto [j0, j1] = range(j, angleStep, fine_.angle.count);
    const std::int64_t point = fine_.IndexOf({i * speedStep, j * angleStep});
    cells_.push_back({i0, i1, j0, j1, point, point});
    Paint(cells_.size() - 1);
  }
}

std::int64_t SweepRefinement::FineIndexOf(std::int64_t gridIndex) const {
  return cells_.at(static_cast<std::size_t>(gridIndex)).point;
}

void SweepRefinement::Paint(std::size_t cell) {
  const Cell& c = cells_[cell];
  for (std::int64_t i = c.i0; i <= c.i1; ++i) {
    for (std::int64_t j = c.j0; j <= c.j1; ++j)
      cellAt_[static_cast<std::size_t>(fine_.IndexOf({i, j}))] = static_cast<std::int32_t>(cell);
  }
}

void SweepRefinement::Take(std::int64_t fineIndex, SweepRow row) {
  rows_.at(static_cast<std::size_t>(fineIndex)) = std::move(row);
  const Cell& c = cells_[static_cast<std::size_t>(cellAt_[static_cast<std::size_t>(fineIndex)])];
  if (c.point == fineIndex)
    cells_[static_cast<std::size_t>(cellAt_[static_cast<std::size_t>(fineIndex)])].shown =
        fineIndex;
}

bool SweepRefinement::Complete() const {
  return std::all_of(cells_.begin(), cells_.end(), [&](const Cell& c) {
    return rows_[static_cast<std::size_t>(c.point)].has_value();
  });
}

const SweepRow& SweepRefinement::ShownRow(std::int64_t fineIndex) const {
  const Cell& c = cells_[static_cast<std::size_t>(cellAt_.at(static_cast<std::size_t>(fineIndex)))];
  return *rows_[static_cast<std::size_t>(c.shown)];
}

OutcomeClass SweepRefinement::ClassAt(std::int64_t i, std::int64_t j) const {
  const Cell& c =
      cells_[static_cast<std::size_t>(cellAt_[static_cast<std::size_t>(fine_.IndexOf({i, j}))])];
  return rows_[static_cast<std::size_t>(c.point)]->outcome;
}

bool SweepRefinement::CrossesTheCorridor(const Cell& c) const {
  return *Splits(c, rows_[static_cast<std::size_t>(c.point)]->outcome, fine_,
                 [&](std::int64_t i, std::int64_t j) { return std::optional(ClassAt(i, j)); });
}

std::vector<GridPoint> SweepRefinement::Split() {
  if (!Complete())
    throw std::logic_error("a refinement splits only when every cell has its run");
  std::vector<std::size_t> splitting;
  for (std::size_t k = 0; k < cells_.size(); ++k) {
    if (CrossesTheCorridor(cells_[k]))
      splitting.push_back(k);
  }
  std::vector<std::int64_t> points;
  for (const std::size_t k : splitting) {
    bool first = true;
    for (const Cell& child : Children(cells_[k], fine_)) {
      std::size_t at = k;
      if (first) {
        cells_[k] = child;
      } else {
        cells_.push_back(child);
        at = cells_.size() - 1;
      }
      first = false;
      Paint(at);
      if (!rows_[static_cast<std::size_t>(child.point)])
        points.push_back(child.point);
      else
        cells_[at].shown = child.point;
    }
  }
  std::sort(points.begin(), points.end());
  std::vector<GridPoint> out;
  out.reserve(points.size());
  for (const std::int64_t p : points)
    out.push_back(fine_.Point(p));
  return out;
}

SweepTable SweepRefinement::FineTable(const std::string& fixedOptions) const {
  SweepTable table = MakeSweepTable({fine_, fixedOptions}, std::nullopt, {});
  table.rows.reserve(static_cast<std::size_t>(fine_.size()));
  // Most runs are shown by many fine points: a run's row is made once, its text cut to the run's
  // own fields, and a point's row is it with the point's index, speed and angle in front.
  std::vector<std::optional<TableRow>> made(rows_.size());
  for (std::int64_t k = 0; k < fine_.size(); ++k) {
    const Cell& c = cells_[static_cast<std::size_t>(cellAt_[static_cast<std::size_t>(k)])];
    std::optional<TableRow>& run = made[static_cast<std::size_t>(c.shown)];
    if (!run) {
      run = TableRowOf(*rows_[static_cast<std::size_t>(c.shown)]);
      std::size_t fields = 0;  // after index, speed and angle
      for (int comma = 0; comma < 3; ++comma)
        fields = run->text.find(',', fields) + 1;
      run->text.erase(0, fields);
    }
    const GridPoint p = fine_.Point(k);
    TableRow row = *run;
    row.index = k;
    row.text = FormatInteger(k) + ',' + p.speed + ',' + p.angle + ',' + run->text;
    table.rows.push_back(std::move(row));
  }
  return table;
}

RefinementLevels::RefinementLevels(const SweepGrid& grid, const std::vector<SweepRow>& gridRows,
                                   int maxLevels)
    : cells_(grid), maxLevels_(maxLevels), gridSize_(grid.size()) {
  for (const SweepRow& row : gridRows)
    cells_.Take(cells_.FineIndexOf(row.point.index), row);
}

bool RefinementLevels::Advance(const std::unordered_map<std::int64_t, SweepRow>& ran) {
  while (!done_) {
    const bool complete = std::all_of(
        levelPoints_.begin(), levelPoints_.end(),
        [&](const GridPoint& p) { return cells_.RowAt(p.index) || ran.contains(p.index); });
    if (!complete)
      return true;
    ShowArrived(ran);
    for (const GridPoint& p : levelPoints_) {
      SweepRow row = *cells_.RowAt(p.index);
      row.point.index = gridSize_ + static_cast<std::int64_t>(refinedRows_.size());
      refinedRows_.push_back(std::move(row));
    }
    if (!levelPoints_.empty())
      ++levelsDone_;
    levelPoints_ = levelsDone_ < maxLevels_ ? cells_.Split() : std::vector<GridPoint>{};
    done_ = levelPoints_.empty();
  }
  return false;
}

void RefinementLevels::ShowArrived(const std::unordered_map<std::int64_t, SweepRow>& ran) {
  for (const GridPoint& p : levelPoints_) {
    if (cells_.RowAt(p.index))
      continue;
    if (const auto in = ran.find(p.index); in != ran.end())
      cells_.Take(p.index, in->second);
  }
}

namespace {

// Which points a refinement runs, decided cell by cell as soon as a cell's run and the runs of
// the cells beside it are in, so that a level's runs start while the level before still runs.
// Level L's cells are those the splits of level L (of the cells of level L − 1) make; a split
// asks for the runs of its new points, which are level L's runs. The decisions are those of
// SweepRefinement::Split applied level by level, each made once what it reads is known.
class SplitScheduler {
 public:
  struct Request {
    int level = 0;
    std::int64_t point = 0;  // fine index
    friend bool operator>(const Request& a, const Request& b) {
      return a.level != b.level ? a.level > b.level : a.point > b.point;
    }
  };

  // The cells of `grid`'s points (level 0, whose runs are all in: `classes` of the grid's rows in
  // grid order), split up to `levels` times.
  SplitScheduler(const SweepRefinement& grid, const std::vector<OutcomeClass>& classes, int levels)
      : fine_(grid.fine()),
        levels_(static_cast<std::size_t>(levels) + 1),
        classes_(static_cast<std::size_t>(fine_.size()), kUnknown),
        levelOf_(static_cast<std::size_t>(fine_.size()), -1) {
    for (std::size_t k = 0; k < grid.cells().size(); ++k) {
      const Cell& c = grid.cells()[k];
      classes_[static_cast<std::size_t>(c.point)] = static_cast<std::int8_t>(classes[k]);
      levelOf_[static_cast<std::size_t>(c.point)] = 0;
      Add(0, c);
    }
  }

  // Decides what the grid's runs allow; gives the runs asked for.
  void Start(std::vector<Request>& requests) { SweepAll(requests); }

  // The run of fine point `point` is in with class `c`; gives the runs the decisions it allows
  // ask for.
  void Take(std::int64_t point, OutcomeClass c, std::vector<Request>& requests) {
    const auto p = static_cast<std::size_t>(point);
    classes_[p] = static_cast<std::int8_t>(c);
    ++levels_[static_cast<std::size_t>(levelOf_[p])].runsIn;
    // The cells that read this class: the one holding the point at each level and those beside
    // it.
    for (std::size_t l = 0; l + 1 < levels_.size() && !levels_[l].cellAt.empty(); ++l) {
      const std::int32_t at = levels_[l].cellAt[p];
      if (at >= 0)
        Beside(static_cast<int>(l), levels_[l].cells[static_cast<std::size_t>(at)]);
    }
    Work(requests);
  }

  // Tries every cell still undecided, level by level: what no run's arrival decided (a safety net
  // for the last decisions, which wait for nothing else once every run is in).
  void SweepAll(std::vector<Request>& requests) {
    for (std::size_t l = 0; l + 1 < levels_.size(); ++l) {
      for (std::size_t k = 0; k < levels_[l].cells.size(); ++k)
        queue_.push_back({static_cast<int>(l), static_cast<std::int32_t>(k)});
      Work(requests);
    }
  }

  // Whether every split of level `level` (1 up) is decided: its runs are all asked for.
  bool Decided(int level) const {
    for (int l = 0; l < level; ++l) {
      if (levels_[static_cast<std::size_t>(l)].undecided > 0)
        return false;
    }
    return true;
  }
  std::int64_t Runs(int level) const { return levels_[static_cast<std::size_t>(level)].runs; }
  // Whether a decided level's runs are all in.
  bool Done(int level) const {
    const Level& l = levels_[static_cast<std::size_t>(level)];
    return l.runsIn == l.runs;
  }
  int LevelOf(std::int64_t point) const { return levelOf_[static_cast<std::size_t>(point)]; }

 private:
  static constexpr std::int8_t kUnknown = -1;
  struct Level {
    std::vector<Cell> cells;
    std::vector<std::int32_t> cellAt;  // fine index → cell, −1 while its parent is undecided
                                       // (empty until the level has a cell)
    std::vector<bool> decided;         // the cell's split (into the next level's cells)
    std::int64_t undecided = 0;
    std::int64_t runs = 0;  // asked for by this level's splits
    std::int64_t runsIn = 0;
  };

  std::optional<OutcomeClass> ClassOf(std::int64_t point) const {
    const std::int8_t c = classes_[static_cast<std::size_t>(point)];
    return c == kUnknown ? std::nullopt : std::optional(static_cast<OutcomeClass>(c));
  }

  void Add(int level, const Cell& c) {
    Level& l = levels_[static_cast<std::size_t>(level)];
    if (l.cellAt.empty())  // a level's map is made when its first cell is: most levels asked for
      l.cellAt.assign(static_cast<std::size_t>(fine_.size()), -1);  // are never reached
    const auto id = static_cast<std::int32_t>(l.cells.size());
    l.cells.push_back(c);
    l.decided.push_back(false);
    ++l.undecided;
    for (std::int64_t i = c.i0; i <= c.i1; ++i) {
      for (std::int64_t j = c.j0; j <= c.j1; ++j)
        l.cellAt[static_cast<std::size_t>(fine_.IndexOf({i, j}))] = id;
    }
  }

  // Queues the cells of `level` that hold or touch `c`'s points.
  void Beside(int level, const Cell& c) {
    const Level& l = levels_[static_cast<std::size_t>(level)];
    std::int32_t last = -1;
    for (std::int64_t i = std::max<std::int64_t>(c.i0 - 1, 0);
         i <= std::min(c.i1 + 1, fine_.speed.count - 1); ++i) {
      for (std::int64_t j = std::max<std::int64_t>(c.j0 - 1, 0);
           j <= std::min(c.j1 + 1, fine_.angle.count - 1); ++j) {
        const std::int32_t at = l.cellAt[static_cast<std::size_t>(fine_.IndexOf({i, j}))];
        if (at >= 0 && at != last && !l.decided[static_cast<std::size_t>(at)])
          queue_.push_back({level, at});
        last = at;
      }
    }
  }

  void Work(std::vector<Request>& requests) {
    while (!queue_.empty()) {
      const auto [level, cell] = queue_.back();
      queue_.pop_back();
      Try(level, cell, requests);
    }
  }

  // Decides the split of cell `cell` of `level` if what it reads is known.
  void Try(int level, std::int32_t cell, std::vector<Request>& requests) {
    Level& l = levels_[static_cast<std::size_t>(level)];
    if (l.decided[static_cast<std::size_t>(cell)])
      return;
    const Cell c = l.cells[static_cast<std::size_t>(cell)];
    const std::optional<OutcomeClass> own = ClassOf(c.point);
    if (!own)
      return;
    const std::optional<bool> splits =
        Splits(c, *own, fine_, [&](std::int64_t i, std::int64_t j) -> std::optional<OutcomeClass> {
          const std::int32_t at = l.cellAt[static_cast<std::size_t>(fine_.IndexOf({i, j}))];
          if (at < 0)
            return std::nullopt;
          return ClassOf(l.cells[static_cast<std::size_t>(at)].point);
        });
    if (!splits)
      return;
    l.decided[static_cast<std::size_t>(cell)] = true;
    --l.undecided;
    const int next = level + 1;
    Level& n = levels_[static_cast<std::size_t>(next)];
    for (const Cell& child : *splits ? Children(c, fine_) : std::vector<Cell>{c}) {
      Add(next, child);
      std::int32_t& of = levelOf_[static_cast<std::size_t>(child.point)];
      if (of < 0) {
        of = next;
        ++n.runs;
        requests.push_back({next, child.point});
      }
    }
    if (static_cast<std::size_t>(next) + 1 < levels_.size())
      Beside(next, c);  // the new cells, and those beside them that waited for them
  }

  const SweepGrid& fine_;
  std::vector<Level> levels_;
  std::vector<std::int8_t> classes_;   // fine index → class of its run, once in
  std::vector<std::int32_t> levelOf_;  // fine index → level whose run it is, −1 for none
  std::vector<std::pair<int, std::int32_t>> queue_;  // cells to try
};

}  // namespace

RefinementRun RunRefinement(const SweepGrid& grid, SweepJob job, int levels,
                            const std::string& fixedOptions, std::vector<SweepRow>& rows,
                            std::shared_ptr<EarthMoonMemo> memo, const std::atomic<bool>* cancel,
                            const RefinementHooks& hooks) {
  RefinementLevels taken(grid, rows, levels);
  const SweepGrid& fine = taken.cells().fine();
  if (!memo)
    memo = FilledMemo();

  // The runs, on the job's workers as the splits ask for them, lower levels first.
  std::vector<OutcomeClass> classes;
  for (const SweepRow& row : rows)
    classes.push_back(row.outcome);
  SplitScheduler scheduler(taken.cells(), classes, levels);
  using Request = SplitScheduler::Request;
  std::priority_queue<Request, std::vector<Request>, std::greater<>> queue;
  std::unordered_map<std::int64_t, SweepRow> ran;  // fine index → its row
  std::mutex mutex;
  std::condition_variable changed;
  int inFlight = 0;
  int announced = 0;  // levels whose start the hook was told
  std::exception_ptr error;
  const auto stopped = [&] { return (cancel != nullptr && cancel->load()) || error != nullptr; };
  // Queues the runs asked for and tells the hook of the levels whose runs are all known.
  const auto ask = [&](std::vector<Request>& requests) {
    for (const Request& r : requests)
      queue.push(r);
    requests.clear();
    while (announced < levels && scheduler.Decided(announced + 1) &&
           scheduler.Runs(announced + 1) > 0) {
      ++announced;
      if (hooks.levelStarting)
        hooks.levelStarting(announced, scheduler.Runs(announced));
    }
  };
  {
    std::vector<Request> requests;
    scheduler.Start(requests);
    ask(requests);
  }
  const auto work = [&] {
    const auto sim = std::make_unique<Simulation>();
    sim->memo = memo;
    std::unique_lock lock(mutex);
    std::vector<Request> requests;
    for (;;) {
      changed.wait(lock, [&] { return !queue.empty() || inFlight == 0 || stopped(); });
      if (stopped() || queue.empty())
        break;
      const Request r = queue.top();
      queue.pop();
      ++inFlight;
      lock.unlock();
      std::optional<SweepRow> row;
      try {
        row = job.runPoint(*sim, job.settings, fine.Point(r.point));
      } catch (...) {
        lock.lock();
        if (!error)
          error = std::current_exception();
        --inFlight;
        break;
      }
      lock.lock();
      --inFlight;
      scheduler.Take(r.point, row->outcome, requests);
      if (hooks.rowDone)
        hooks.rowDone(*row, r.level);
      ran.emplace(r.point, std::move(*row));
      if (queue.empty() && inFlight == 0 && requests.empty())
        scheduler.SweepAll(requests);
      ask(requests);
      changed.notify_all();
    }
    changed.notify_all();
  };
  const std::size_t threads = static_cast<std::size_t>(std::max(job.jobs, 1));
  std::vector<std::thread> workers;
  for (std::size_t t = 1; t < threads; ++t)
    workers.emplace_back(work);
  work();
  for (std::thread& w : workers)
    w.join();
  if (error)
    std::rethrow_exception(error);

  // The levels whose runs are all in, one after another as Split makes them; a level cut short
  // is left out: its new cells show their parents' rows.
  RefinementRun run;
  run.cut = taken.Advance(ran);
  run.levels = taken.levelsDone();
  for (int level = 1; level <= run.levels; ++level) {
    if (!scheduler.Decided(level) || !scheduler.Done(level))
      throw std::logic_error("a refinement's level lacks a run its split asks for");
  }
  rows.insert(rows.end(), taken.refinedRows().begin(), taken.refinedRows().end());
  run.fine = taken.cells().FineTable(fixedOptions);
  return run;
}

std::string RefinedMapSubtitle(const SweepTable& table, const SweepTable&) {
  const auto runs = static_cast<std::int64_t>(table.rows.size());
  return MapSubtitle(runs, runs, table.header.grid, table.refine, table.header.fixedOptions);
}

void CheckRefinedRows(const SweepTable& table, const std::string& name) {
  const SweepGrid& grid = table.header.grid;
  SweepRefinement refinement(grid);
  const auto run = [](const TableRow& r, const GridPoint& p) {
    SweepRow row;
    row.point = p;
    row.outcome = r.outcome;
    return row;
  };
  std::size_t next = 0;
  for (; next < table.rows.size() && table.rows[next].index < grid.size(); ++next) {
    const TableRow& r = table.rows[next];
    refinement.Take(refinement.FineIndexOf(r.index), run(r, grid.Point(r.index)));
  }
  const auto where = [&](std::size_t row) {
    return name + " line " + FormatInteger(static_cast<std::int64_t>(row) + 2) + ": ";
  };
  for (int level = 1; level <= table.refine && next < table.rows.size(); ++level) {
    for (const GridPoint& p : refinement.Split()) {
      if (next == table.rows.size()) {
        throw std::invalid_argument(name + ": the refinement's level " + FormatInteger(level) +
                                    " ends before its runs do");
      }
      const TableRow& r = table.rows[next];
      const std::size_t comma = r.text.find(',');
      const std::string point = p.speed + ',' + p.angle + ',';
      if (r.text.compare(comma + 1, point.size(), point) != 0) {
        throw std::invalid_argument(where(next) + "not the refined run the level " +
                                    FormatInteger(level) + " asks for (" + p.speed + " km/s, " +
                                    p.angle + "°)");
      }
      refinement.Take(p.index, run(r, p));
      ++next;
    }
  }
  if (next != table.rows.size())
    throw std::invalid_argument(where(next) + "a row beyond the refinement's runs");
}

}  // namespace orvask
