/*
 * Runs the targeter on a worker thread that leaves either a result or an exception's text for
 * whoever polls. The destructor joins, so the members that the thread writes outlive it;
 * destroying a running task therefore blocks.
 */
#include "explorer/free_return_task.hpp"

#include <exception>
#include <utility>

namespace orvask {

FreeReturnTask::FreeReturnTask(SweepSettings settings, StartPoint from, int jobs,
                               std::shared_ptr<EarthMoonMemo> memo) {
  thread_ = std::thread([this, settings = std::move(settings), from, jobs, memo = std::move(memo)] {
    try {
      TargeterSetup setup;
      setup.jobs = jobs;
      setup.memo = memo;
      result_ = TargetFreeReturn(settings, from, TargetAltitudes{}, setup);
    } catch (const std::exception& e) {
      failure_ = e.what();
    }
    finished_ = true;  // after the result: a reader that sees it sees the result
  });
}

FreeReturnTask::~FreeReturnTask() {
  if (thread_.joinable())
    thread_.join();
}

}  // namespace orvask
