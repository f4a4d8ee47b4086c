#include "explorer/background_sweep.hpp"

#include <exception>
#include <utility>

namespace orvask {

BackgroundSweep::BackgroundSweep(SweepJob job, std::shared_ptr<EarthMoonMemo> memo,
                                 std::function<void()> finished) {
  thread_ = std::thread(
      [this, job = std::move(job), memo = std::move(memo), finished = std::move(finished)] {
        // A failing run ends the sweep; the rows so far stay.
        try {
          RunSweep(
              job,
              [this](const SweepRow& row) {
                const std::lock_guard lock(mutex_);
                rows_.push_back(row);
              },
              &cancel_, memo);
        } catch (const std::exception& e) {
          const std::lock_guard lock(mutex_);
          failure_ = e.what();
        }
        finished_ = true;
        if (finished)
          finished();
      });
}

BackgroundSweep::~BackgroundSweep() {
  Cancel();
}

std::vector<SweepRow> BackgroundSweep::TakeRows() {
  const std::lock_guard lock(mutex_);
  return std::exchange(rows_, {});
}

void BackgroundSweep::Cancel() {
  cancel_ = true;
  if (thread_.joinable())
    thread_.join();
}

std::string BackgroundSweep::Failure() {
  const std::lock_guard lock(mutex_);
  return failure_;
}

}  // namespace orvask
