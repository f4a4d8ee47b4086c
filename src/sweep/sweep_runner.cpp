#include "sweep/sweep_runner.hpp"

#include <sched.h>

#include <algorithm>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

namespace orvask {

std::shared_ptr<EarthMoonMemo> FilledMemo() {
  auto memo = std::make_shared<EarthMoonMemo>(InitConstants());
  memo->StartFilling(MemoHelperThreads());
  memo->FillAll();
  return memo;
}

std::vector<SweepRow> RunSweep(const SweepJob& job, const RowCallback& onRow,
                               const std::atomic<bool>* cancel,
                               std::shared_ptr<EarthMoonMemo> memo) {
  if (!memo)
    memo = FilledMemo();
  const std::size_t n = job.points.size();
  std::vector<std::optional<SweepRow>> slots(n);
  std::atomic<std::size_t> next{0};
  std::mutex callbackMutex;
  std::mutex errorMutex;
  std::exception_ptr error;
  std::atomic<bool> failed{false};

  const auto work = [&] {
    try {
      const auto sim = std::make_unique<Simulation>();
      sim->memo = memo;
      for (;;) {
        if ((cancel != nullptr && cancel->load()) || failed.load())
          return;
        const std::size_t i = next.fetch_add(1);
        if (i >= n)
          return;
        slots[i] = job.runPoint(*sim, job.settings, job.points[i]);
        if (onRow) {
          const std::lock_guard lock(callbackMutex);
          onRow(*slots[i]);
        }
      }
    } catch (...) {
      const std::lock_guard lock(errorMutex);
      if (!error)
        error = std::current_exception();
      failed = true;
    }
  };
  const std::size_t threads =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(job.jobs, 1)), n);
  std::vector<std::thread> workers;
  for (std::size_t t = 1; t < threads; ++t)
    workers.emplace_back(work);
  if (threads > 0)
    work();
  for (std::thread& w : workers)
    w.join();
  if (error)
    std::rethrow_exception(error);

  std::vector<SweepRow> rows;
  rows.reserve(n);
  for (std::optional<SweepRow>& slot : slots) {
    if (slot)
      rows.push_back(std::move(*slot));
  }
  return rows;
}

int AvailableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0)
      return count;
  }
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace orvask
