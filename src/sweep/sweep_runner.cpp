/*
 * Worker threads, the calling thread among them, draw point indices from one counter, run each
 * point on their own simulation and park its row in a ring of slots, from which rows leave in
 * index order. One mutex guards the counters and the ring; a condition variable holds back workers
 * that are a full window ahead of the first row not yet taken. RunSweep uses the same loop with a
 * window as long as its point list. Without a memo from the caller, a full one is made before a
 * thread starts.
 */
#include "sweep/sweep_runner.hpp"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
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

void RunSweepInOrder(const SweepJob& job, const PointSequence& points, const RowCallback& inOrder,
                     std::size_t window, const RowCallback& onRow, const std::atomic<bool>* cancel,
                     std::shared_ptr<EarthMoonMemo> memo) {
  if (!memo)
    memo = FilledMemo();
  // RunSweep passes 0 for an empty point list; a window of 0 would divide by zero in the slot
  // index and never let a point start.
  window = std::max<std::size_t>(window, 1);
  const std::size_t n = points.count;
  // Row i waits in slot i % window until the rows before it are taken.
  std::vector<std::optional<SweepRow>> slots(std::min(window, n));
  std::mutex mutex;  // guards next, taken, emitting, slots and error
  std::condition_variable windowMoved;
  std::size_t next = 0;   // the first point not started
  std::size_t taken = 0;  // the first row not yet given to inOrder
  bool emitting = false;  // a worker is giving rows to inOrder
  std::mutex callbackMutex;
  std::exception_ptr error;
  std::atomic<bool> failed{false};

  // A cancel wakes nobody: a waiting worker sees it when the slow row it waits for is taken and
  // windowMoved is notified.
  const auto stopped = [&] { return (cancel != nullptr && cancel->load()) || failed.load(); };
  // Gives the waiting rows from `taken` on to inOrder, the lock released meanwhile.
  const auto emit = [&](std::unique_lock<std::mutex>& lock) {
    if (emitting)
      return;
    emitting = true;
    // The first test also keeps the index in range: with 3 points and a window of 8 there are 3
    // slots, and taken = 3 would read past them.
    while (taken < next && slots[taken % window]) {
      SweepRow row = std::move(*slots[taken % window]);
      slots[taken % window].reset();
      lock.unlock();
      try {
        inOrder(row);
      } catch (...) {
        lock.lock();
        emitting = false;
        throw;
      }
      lock.lock();
      // Counted only after inOrder has returned, so the row being handed over still fills its
      // place in the window. After a throw the count stays at the emptied slot, and no later row
      // is given out.
      ++taken;
      windowMoved.notify_all();
    }
    emitting = false;
  };
  const auto work = [&] {
    try {
      const auto sim = std::make_unique<Simulation>();
      sim->memo = memo;
      for (;;) {
        std::unique_lock lock(mutex);
        windowMoved.wait(lock, [&] { return next < taken + window || stopped(); });
        if (stopped() || next >= n)
          return;
        const std::size_t i = next++;
        lock.unlock();
        SweepRow row = job.runPoint(*sim, job.settings, points.at(i));
        if (onRow) {
          const std::lock_guard callbackLock(callbackMutex);
          onRow(row);
        }
        lock.lock();
        slots[i % window] = std::move(row);
        emit(lock);
      }
    } catch (...) {
      const std::lock_guard lock(mutex);
      if (!error)
        error = std::current_exception();
      failed = true;
      windowMoved.notify_all();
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
}

std::vector<SweepRow> RunSweep(const SweepJob& job, const RowCallback& onRow,
                               const std::atomic<bool>* cancel,
                               std::shared_ptr<EarthMoonMemo> memo) {
  std::vector<SweepRow> rows;
  rows.reserve(job.points.size());
  const PointSequence points{job.points.size(), [&](std::size_t i) { return job.points[i]; }};
  RunSweepInOrder(
      job, points, [&](const SweepRow& row) { rows.push_back(row); }, job.points.size(), onRow,
      cancel, std::move(memo));
  return rows;
}

int AvailableCores() {
  cpu_set_t set;
  // Should the affinity call fail, the count comes from hardware_concurrency, which may be 0 when
  // unknown; hence the lower limit of 1.
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0)
      return count;
  }
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace orvask
