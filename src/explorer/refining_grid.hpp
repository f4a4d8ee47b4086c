#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "sweep/sweep_grid.hpp"
#include "sweep/sweep_outcome.hpp"
#include "sweep/sweep_table.hpp"

// A grid computed coarse first: every 4th value of each axis, then every 2nd, then all, each
// level holding the points of the one before.

namespace orvask {

inline constexpr std::array<std::int64_t, 3> kRefineStrides{4, 2, 1};

// Every stride-th value of each axis of `grid`, from the first one on.
SweepGrid LevelGrid(const SweepGrid& grid, std::int64_t stride);

// The index in `grid` of point `levelIndex` of LevelGrid(grid, stride).
std::int64_t FineIndex(const SweepGrid& grid, std::int64_t stride, std::int64_t levelIndex);

// The indices of `grid` in computing order: the coarsest level, then the points each finer level
// adds, each in grid order; those for which `done` holds are left out.
std::vector<std::int64_t> RefiningOrder(const SweepGrid& grid,
                                        const std::vector<std::optional<SweepRow>>& done);

// What the map shows while the rows of `grid` come in: the first level not yet complete (the
// finest when all are), its missing points in the colour of the coarser level's point they
// refine. Nothing before the coarsest level is complete.
struct RefiningPicture {
  std::int64_t stride = 1;
  SweepTable table;       // of LevelGrid(grid, stride), every row present
  bool complete = false;  // every point of the grid is computed
};
std::optional<RefiningPicture> PictureOf(const SweepGrid& grid,
                                         const std::vector<std::optional<SweepRow>>& rows,
                                         const std::string& fixedOptions);

// The index of the value of `axis` nearest `units` (in units of 10^−axis.decimals), within the
// axis.
std::int64_t NearestIndex(const GridAxis& axis, std::int64_t units);

// A sub-range of an axis, [from, to] in its indices, as an axis of at most `count` values whose
// step is a whole multiple of the axis's unit: as fine as the range and the count allow.
GridAxis ZoomedAxis(const GridAxis& axis, std::int64_t from, std::int64_t to, std::int64_t count);

// The grid of a zoom into the cells [i0, i1] × [j0, j1] of `grid` (indices of its axes, either
// order): each axis as ZoomedAxis gives it with `count` values, its range first widened round
// its middle, within the grid, to the whole cells (at least one) that `count` values of the
// axis's unit span, so that a small range reaches the unit. Nothing when neither axis would
// become finer.
std::optional<SweepGrid> ZoomedGrid(const SweepGrid& grid, std::int64_t i0, std::int64_t i1,
                                    std::int64_t j0, std::int64_t j1, std::int64_t count);

}  // namespace orvask
