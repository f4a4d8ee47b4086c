#include "explorer/free_return_task.hpp"

#include <exception>
#include <utility>

namespace orvask {

FreeReturnTask::FreeReturnTask(SweepSettings settings, int jobs,
                               std::shared_ptr<EarthMoonMemo> memo) {
  thread_ = std::thread([this, settings = std::move(settings), jobs, memo = std::move(memo)] {
    try {
      result_ = SearchFreeReturn(settings, FreeReturnGoal{}, jobs, memo);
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
