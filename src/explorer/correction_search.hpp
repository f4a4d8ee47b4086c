#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "sweep/correction_targeter.hpp"

// The correction targeter on a thread of its own, its answer taken by whoever polls.

namespace orvask {

class CorrectionSearch {
 public:
  // Starts FindCorrection of `task`.
  CorrectionSearch(CorrectionTask task, int jobs, std::shared_ptr<EarthMoonMemo> memo);
  // Waits for the search to end.
  ~CorrectionSearch();
  CorrectionSearch(const CorrectionSearch&) = delete;
  CorrectionSearch& operator=(const CorrectionSearch&) = delete;

  bool Finished() const { return finished_.load(); }
  const CorrectionTask& task() const { return task_; }
  // Once finished: the targeter's answer, or nothing when it failed (then failure() says why).
  const std::optional<CorrectionResult>& result() const { return result_; }
  const std::string& failure() const { return failure_; }

 private:
  CorrectionTask task_;
  std::optional<CorrectionResult> result_;
  std::string failure_;
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

}  // namespace orvask
