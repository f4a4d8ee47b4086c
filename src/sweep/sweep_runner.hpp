#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "flight/earth_moon.hpp"
#include "sweep/sweep_outcome.hpp"

// Runs many grid points on worker threads that share one Earth–Moon memo.

namespace orvask {

// Runs one grid point on a worker's own simulation; RunSweepPoint unless a test puts in another.
using PointRunner =
    std::function<SweepRow(Simulation& sim, const SweepSettings& settings, const GridPoint& p)>;

struct SweepJob {
  SweepSettings settings;
  std::vector<GridPoint> points;
  int jobs = 1;  // worker threads, at least one
  PointRunner runPoint = RunSweepPoint;
};

// Called for every finished row, one call at a time, on the worker thread that ran it, in the
// order the rows finish.
using RowCallback = std::function<void(const SweepRow& row)>;

// A memo filled completely, for the simulations of a sweep to share: afterwards only read.
std::shared_ptr<EarthMoonMemo> FilledMemo();

// Runs job.points on min(job.jobs, points) threads, each with a simulation of its own on
// `memo` (FilledMemo() when null). The rows come back in the order of job.points. When `cancel`
// becomes true, no further point is started, the running ones finish, and only the rows of
// finished points are returned (still in points' order).
std::vector<SweepRow> RunSweep(const SweepJob& job, const RowCallback& onRow = {},
                               const std::atomic<bool>* cancel = nullptr,
                               std::shared_ptr<EarthMoonMemo> memo = nullptr);

// The points of a sweep, made one at a time as the workers take them: `count` of them, the
// i-th from `at`.
struct PointSequence {
  std::size_t count = 0;
  std::function<GridPoint(std::size_t i)> at;
};

// RunSweep for sweeps too large to hold their rows or points: the points come from `points`
// (job.points is not read), and `inOrder` takes every finished row in their order, one call at
// a time (on whichever worker thread finished the row it waited for); nothing is kept. A
// worker starts a point only while it lies fewer than `window` points after the first row not
// yet taken, so that at most `window` rows wait for a slower one before them. Cancelling and
// `onRow` work as in RunSweep; the rows of the points started before a cancel are all taken.
// An exception thrown by `inOrder` or a point stops the sweep and is thrown again.
void RunSweepInOrder(const SweepJob& job, const PointSequence& points, const RowCallback& inOrder,
                     std::size_t window, const RowCallback& onRow = {},
                     const std::atomic<bool>* cancel = nullptr,
                     std::shared_ptr<EarthMoonMemo> memo = nullptr);

// The cores this process may run on (its affinity mask), at least 1.
int AvailableCores();

}  // namespace orvask
