#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "flight/earth_moon.hpp"
#include "sweep/sweep_grid.hpp"
#include "sweep/sweep_runner.hpp"

// A sweep on a thread of its own: the rows are collected as they finish and taken by whoever
// polls, so the caller never waits for a run.

namespace orvask {

class BackgroundSweep {
 public:
  // Starts RunSweep(job) on `memo`; `finished`, when given, is called on the sweep's thread once
  // Finished() holds.
  BackgroundSweep(SweepJob job, std::shared_ptr<EarthMoonMemo> memo,
                  std::function<void()> finished = {});

  // What a refinement refines: the grid, its rows in grid order, the fixed options' text.
  struct Refined {
    SweepGrid grid;
    std::vector<SweepRow> rows;
    std::string fixedOptions;
  };
  // Starts RunRefinement of `refined` down to the fields' resolution with job's settings,
  // workers and runner (job.points unused); the rows taken are its runs, each with the index of
  // its fine point, as they finish (the levels overlap).
  BackgroundSweep(SweepJob job, Refined refined, std::shared_ptr<EarthMoonMemo> memo,
                  std::function<void()> finished = {});
  // Cancels and waits for the running points.
  ~BackgroundSweep();
  BackgroundSweep(const BackgroundSweep&) = delete;
  BackgroundSweep& operator=(const BackgroundSweep&) = delete;

  // The rows finished since the last call, in the order they finished.
  std::vector<SweepRow> TakeRows();
  // No point is started any more; returns when the running ones have finished.
  void Cancel();
  // All points done (or cancelled) and the thread ended.
  bool Finished() const { return finished_.load(); }
  // The message of an error that ended the sweep early, or empty.
  std::string Failure();

 private:
  // Runs `work` on the thread, its exception's message the failure.
  void Start(std::function<void()> work, std::function<void()> finished);
  void Keep(const SweepRow& row);

  std::atomic<bool> cancel_{false};
  std::atomic<bool> finished_{false};
  std::mutex mutex_;
  std::vector<SweepRow> rows_;
  std::string failure_;
  std::thread thread_;
};

}  // namespace orvask
