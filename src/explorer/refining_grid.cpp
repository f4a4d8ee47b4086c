/*
 * Does the whole-number index work for a two-axis grid that is computed coarse to fine and can be
 * zoomed. RefiningOrder and PictureOf both walk kRefineStrides from coarse to fine, one to list
 * the points still to compute, the other to turn the rows present so far into a table. LevelGrid
 * and FineIndex translate between a level and the full grid, whose indices the row vectors use
 * throughout.
 */
#include "explorer/refining_grid.hpp"

#include <algorithm>

namespace orvask {
namespace {

GridAxis LevelAxis(const GridAxis& axis, std::int64_t stride) {
  GridAxis a = axis;
  a.step = axis.step * stride;
  // Rounded up, since index 0 belongs to each level: 10 values at stride 4 keep indices 0, 4 and
  // 8, (10 + 3) / 4 = 3.
  a.count = (axis.count + stride - 1) / stride;
  return a;
}

bool LevelComplete(const SweepGrid& grid, std::int64_t stride,
                   const std::vector<std::optional<SweepRow>>& rows) {
  const SweepGrid level = LevelGrid(grid, stride);
  for (std::int64_t k = 0; k < level.size(); ++k) {
    if (!rows[static_cast<std::size_t>(FineIndex(grid, stride, k))])
      return false;
  }
  return true;
}

// The coarsest level a point of `grid` belongs to.
std::int64_t CoarsestStride(const SweepGrid& grid, std::int64_t index) {
  const GridCell c = grid.CellOf(index);
  // The strides fall, so the first that divides both indices is the coarsest: cell (4, 2) gives 2.
  for (const std::int64_t s : kRefineStrides) {
    if (c.i % s == 0 && c.j % s == 0)
      return s;
  }
  return 1;
}

}  // namespace

SweepGrid LevelGrid(const SweepGrid& grid, std::int64_t stride) {
  return {LevelAxis(grid.speed, stride), LevelAxis(grid.angle, stride)};
}

std::int64_t FineIndex(const SweepGrid& grid, std::int64_t stride, std::int64_t levelIndex) {
  const GridCell c = LevelGrid(grid, stride).CellOf(levelIndex);
  return grid.IndexOf({c.i * stride, c.j * stride});
}

std::vector<std::int64_t> RefiningOrder(const SweepGrid& grid,
                                        const std::vector<std::optional<SweepRow>>& done) {
  std::vector<std::int64_t> order;
  for (const std::int64_t s : kRefineStrides) {
    for (std::int64_t k = 0; k < grid.size(); ++k) {
      if (CoarsestStride(grid, k) == s && !done[static_cast<std::size_t>(k)])
        order.push_back(k);
    }
  }
  return order;
}

std::optional<RefiningPicture> PictureOf(const SweepGrid& grid,
                                         const std::vector<std::optional<SweepRow>>& rows,
                                         const std::string& fixedOptions) {
  std::size_t level = 0;
  // Counts the complete levels from the coarsest on, which makes level the index of the first
  // incomplete one.
  while (level < kRefineStrides.size() && LevelComplete(grid, kRefineStrides[level], rows))
    ++level;
  if (level == 0)
    return std::nullopt;
  RefiningPicture picture;
  picture.complete = level == kRefineStrides.size();
  const std::size_t shown = std::min(level, kRefineStrides.size() - 1);
  picture.stride = kRefineStrides[shown];
  const std::int64_t coarser = kRefineStrides[shown == 0 ? 0 : shown - 1];

  const SweepGrid levelGrid = LevelGrid(grid, picture.stride);
  std::vector<SweepRow> shownRows;
  shownRows.reserve(static_cast<std::size_t>(levelGrid.size()));
  for (std::int64_t k = 0; k < levelGrid.size(); ++k) {
    const std::int64_t fine = FineIndex(grid, picture.stride, k);
    const std::optional<SweepRow>& own = rows[static_cast<std::size_t>(fine)];
    SweepRow row;
    if (own) {
      row = *own;
    } else {
      // Rounding down to the coarser stride lands on a point of the level already complete, so its
      // row is there: at stride 2 after 4, cell (6, 2) borrows from (4, 0).
      const GridCell c = grid.CellOf(fine);
      row = *rows[static_cast<std::size_t>(
          grid.IndexOf({c.i / coarser * coarser, c.j / coarser * coarser}))];
    }
    // A borrowed row still carries the point it was computed for.
    row.point = levelGrid.Point(k);
    shownRows.push_back(std::move(row));
  }
  picture.table = MakeSweepTable({levelGrid, fixedOptions}, std::nullopt, shownRows);
  return picture;
}

std::int64_t NearestIndex(const GridAxis& axis, std::int64_t units) {
  // Division cuts towards zero, so negative offsets are rounded by their magnitude. With first 100
  // and step 10, 126 gives (26 + 5) / 10 = 3.
  const std::int64_t offset = units - axis.first;
  std::int64_t i =
      offset >= 0 ? (offset + axis.step / 2) / axis.step : -((-offset + axis.step / 2) / axis.step);
  return std::clamp<std::int64_t>(i, 0, axis.count - 1);
}

GridAxis ZoomedAxis(const GridAxis& axis, std::int64_t from, std::int64_t to, std::int64_t count) {
  if (from > to)
    std::swap(from, to);
  GridAxis a = axis;
  a.first = axis.first + from * axis.step;
  const std::int64_t span = (to - from) * axis.step;  // in units
  const std::int64_t gaps = std::max<std::int64_t>(1, count - 1);
  // Rounded up to keep within the count: a span of 50 with count 21 gives step 3 and 50 / 3 + 1 =
  // 17 values, the last one at 48.
  a.step = std::max<std::int64_t>(1, (span + gaps - 1) / gaps);
  a.count = span / a.step + 1;
  return a;
}

std::optional<SweepGrid> ZoomedGrid(const SweepGrid& grid, std::int64_t i0, std::int64_t i1,
                                    std::int64_t j0, std::int64_t j1, std::int64_t count) {
  const auto zoomed = [count](const GridAxis& axis, std::int64_t from, std::int64_t to) {
    if (from > to)
      std::swap(from, to);
    // At most count − 1 units between the ends (more would need a coarser step than the
    // unit), but at least one cell, as far as the axis reaches.
    const std::int64_t gap =
        std::min(axis.count - 1, std::max<std::int64_t>(1, (count - 1) / axis.step));
    // With step 5 and count 21 the gap is 4 cells, so [10, 11] lacks 3 and becomes [9, 13]: 20
    // units, which step 1 covers.
    const std::int64_t missing = std::max<std::int64_t>(0, gap - (to - from));
    from -= missing / 2;
    to += missing - missing / 2;
    // What hangs over one end is moved to the other, keeping the width.
    if (from < 0) {
      to -= from;
      from = 0;
    }
    if (to > axis.count - 1) {
      from -= to - (axis.count - 1);
      to = axis.count - 1;
    }
    return ZoomedAxis(axis, std::max<std::int64_t>(0, from), to, count);
  };
  const SweepGrid out{zoomed(grid.speed, i0, i1), zoomed(grid.angle, j0, j1)};
  // One finer axis is enough; the other may even turn coarser.
  if (out.speed.step >= grid.speed.step && out.angle.step >= grid.angle.step)
    return std::nullopt;
  return out;
}

}  // namespace orvask
