#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "sweep/free_return_targeter.hpp"

// The free-return targeter on a thread of its own, its answer taken by whoever polls.

namespace orvask {

class FreeReturnTask {
 public:
  // Starts TargetFreeReturn from `from` at the default altitudes.
  FreeReturnTask(SweepSettings settings, StartPoint from, int jobs,
                 std::shared_ptr<EarthMoonMemo> memo);
  // Waits for the search to end.
  ~FreeReturnTask();
  FreeReturnTask(const FreeReturnTask&) = delete;
  FreeReturnTask& operator=(const FreeReturnTask&) = delete;

  bool Finished() const { return finished_.load(); }
  // Once finished: the targeter's answer, or nothing when it failed (then failure() says why).
  const std::optional<TargeterResult>& result() const { return result_; }
  const std::string& failure() const { return failure_; }

 private:
  std::optional<TargeterResult> result_;
  std::string failure_;
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

}  // namespace orvask
