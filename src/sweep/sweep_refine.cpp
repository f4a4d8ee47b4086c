#include "sweep/sweep_refine.hpp"

#include "sweep/map_subtitle.hpp"

#include <algorithm>
#include <stdexcept>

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

}  // namespace

SweepRefinement::SweepRefinement(const SweepGrid& grid) {
  std::int64_t si = 1;
  std::int64_t sj = 1;
  fine_ = {FineAxis(grid.speed, kSpeedDecimals, si), FineAxis(grid.angle, kAngleDecimals, sj)};
  rows_.resize(static_cast<std::size_t>(fine_.size()));
  cellAt_.resize(static_cast<std::size_t>(fine_.size()));
  const auto range = [](std::int64_t k, std::int64_t step, std::int64_t count) {
    const std::int64_t lo = std::max<std::int64_t>(0, k * step - step / 2);
    return std::pair{lo, std::min(count - 1, k * step - step / 2 + step - 1)};
  };
  for (std::int64_t k = 0; k < grid.size(); ++k) {
    const auto [i, j] = grid.CellOf(k);
    const auto [i0, i1] = range(i, si, fine_.speed.count);
    const auto [j0, j1] = range(j, sj, fine_.angle.count);
    const std::int64_t point = fine_.IndexOf({i * si, j * sj});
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
  const OutcomeClass own = rows_[static_cast<std::size_t>(c.point)]->outcome;
  if (!HasReturn(own))
    return false;
  // A neighbour whose return's perigee lies below, inside or above the corridor where this
  // cell's does not.
  const auto crosses = [&](std::int64_t i, std::int64_t j) {
    const OutcomeClass other = ClassAt(i, j);
    return other != own && HasReturn(other);
  };
  for (std::int64_t i = c.i0; i <= c.i1; ++i) {
    if ((c.j0 > 0 && crosses(i, c.j0 - 1)) ||
        (c.j1 + 1 < fine_.angle.count && crosses(i, c.j1 + 1)))
      return true;
  }
  for (std::int64_t j = c.j0; j <= c.j1; ++j) {
    if ((c.i0 > 0 && crosses(c.i0 - 1, j)) ||
        (c.i1 + 1 < fine_.speed.count && crosses(c.i1 + 1, j)))
      return true;
  }
  return false;
}

std::vector<GridPoint> SweepRefinement::Split() {
  if (!Complete())
    throw std::logic_error("a refinement splits only when every cell has its run");
  std::vector<std::size_t> splitting;
  for (std::size_t k = 0; k < cells_.size(); ++k) {
    const Cell& c = cells_[k];
    if ((c.i1 > c.i0 || c.j1 > c.j0) && CrossesTheCorridor(c))
      splitting.push_back(k);
  }
  std::vector<std::int64_t> points;
  for (const std::size_t k : splitting) {
    const Cell parent = cells_[k];
    const auto [pi, pj] = fine_.CellOf(parent.point);
    std::vector<std::pair<std::int64_t, std::int64_t>> is{{parent.i0, parent.i1}};
    std::vector<std::pair<std::int64_t, std::int64_t>> js{{parent.j0, parent.j1}};
    if (parent.i1 > parent.i0) {
      const auto [lo, mid] = FirstHalf(parent.i0, parent.i1);
      is = {{lo, mid}, {mid + 1, parent.i1}};
    }
    if (parent.j1 > parent.j0) {
      const auto [lo, mid] = FirstHalf(parent.j0, parent.j1);
      js = {{lo, mid}, {mid + 1, parent.j1}};
    }
    bool first = true;
    for (const auto& [i0, i1] : is) {
      for (const auto& [j0, j1] : js) {
        const std::int64_t i = pi >= i0 && pi <= i1 ? pi : i0 + (i1 - i0) / 2;
        const std::int64_t j = pj >= j0 && pj <= j1 ? pj : j0 + (j1 - j0) / 2;
        const std::int64_t point = fine_.IndexOf({i, j});
        const Cell child{i0, i1, j0, j1, point, parent.point};
        std::size_t at = k;
        if (first) {
          cells_[k] = child;
        } else {
          cells_.push_back(child);
          at = cells_.size() - 1;
        }
        first = false;
        Paint(at);
        if (!rows_[static_cast<std::size_t>(point)])
          points.push_back(point);
        else
          cells_[at].shown = point;
      }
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

RefinementRun RunRefinement(const SweepGrid& grid, SweepJob job, int levels,
                            const std::string& fixedOptions, std::vector<SweepRow>& rows,
                            std::shared_ptr<EarthMoonMemo> memo, const std::atomic<bool>* cancel,
                            const RefinementHooks& hooks) {
  SweepRefinement refinement(grid);
  for (const SweepRow& row : rows)
    refinement.Take(refinement.FineIndexOf(row.point.index), row);
  RefinementRun run;
  while (run.levels < levels) {
    job.points = refinement.Split();
    if (job.points.empty())
      break;
    if (hooks.levelStarting)
      hooks.levelStarting(run.levels + 1, static_cast<std::int64_t>(job.points.size()));
    std::vector<SweepRow> level = RunSweep(job, hooks.rowDone, cancel, memo);
    if (level.size() < job.points.size()) {
      // None of the level's runs is taken: its new cells go on showing their parents' rows, so
      // the finest cells are those of the levels before.
      run.cut = true;
      break;
    }
    for (SweepRow& row : level) {
      const std::int64_t fine = row.point.index;
      SweepRow numbered = row;
      numbered.point.index = static_cast<std::int64_t>(rows.size());
      rows.push_back(std::move(numbered));
      refinement.Take(fine, std::move(row));
    }
    ++run.levels;
  }
  run.fine = refinement.FineTable(fixedOptions);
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
