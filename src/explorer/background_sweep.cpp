/*
 * Runs a sweep or a refinement on one worker thread and hands its rows over through a vector
 * guarded by a mutex. Both constructors wrap their run in a closure for Start; the run gives rows
 * to Keep, and TakeRows empties the vector for the caller.
 */
#include "explorer/background_sweep.hpp"

#include <exception>
#include <utility>

#include "sweep/sweep_refine.hpp"

namespace orvask {

BackgroundSweep::BackgroundSweep(SweepJob job, std::shared_ptr<EarthMoonMemo> memo,
                                 std::function<void()> finished) {
  Start(
      [this, job = std::move(job), memo = std::move(memo)] {
        RunSweep(
            job, [this](const SweepRow& row) { Keep(row); }, &cancel_, memo);
      },
      std::move(finished));
}

BackgroundSweep::BackgroundSweep(SweepJob job, Refined refined, std::shared_ptr<EarthMoonMemo> memo,
                                 std::function<void()> finished) {
  Start(
      [this, job = std::move(job), refined = std::move(refined), memo = std::move(memo)]() mutable {
        RefinementHooks hooks;
        hooks.rowDone = [this](const SweepRow& row, int) { Keep(row); };
        RunRefinement(refined.grid, job, kMaxRefineLevels, refined.fixedOptions, refined.rows, memo,
                      &cancel_, hooks);
      },
      std::move(finished));
}

void BackgroundSweep::Start(std::function<void()> work, std::function<void()> finished) {
  thread_ = std::thread([this, work = std::move(work), finished = std::move(finished)] {
    // A failing run ends the sweep; the rows so far stay.
    try {
      work();
    } catch (const std::exception& e) {
      const std::lock_guard lock(mutex_);
      failure_ = e.what();
    }
    // Set after the failure is stored and before the callback, so a caller that sees Finished()
    // finds the message in place.
    finished_ = true;
    if (finished)
      finished();
  });
}

void BackgroundSweep::Keep(const SweepRow& row) {
  const std::lock_guard lock(mutex_);
  rows_.push_back(row);
}

BackgroundSweep::~BackgroundSweep() {
  Cancel();
}

std::vector<SweepRow> BackgroundSweep::TakeRows() {
  const std::lock_guard lock(mutex_);
  // Swaps in an empty vector under the lock, so a row is handed out once.
  return std::exchange(rows_, {});
}

void BackgroundSweep::Cancel() {
  // The flag goes first: the run holds its address, and a join without it would wait for the whole
  // sweep.
  cancel_ = true;
  if (thread_.joinable())
    thread_.join();
}

std::string BackgroundSweep::Failure() {
  const std::lock_guard lock(mutex_);
  return failure_;
}

}  // namespace orvask
