#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "flight/constants.hpp"

namespace orvask {

// Positions of Earth and Moon on their circles round the barycentre at one time.
struct EarthMoonState {
  long double theta = 0;  // rad, phase angle ω·t, not reduced modulo 2π
  long double xM = 0;     // km, Moon
  long double yM = 0;
  long double xE = 0;  // km, Earth
  long double yE = 0;
};

// Earth and Moon at flight time t (s). At t = 0 the Moon is on the positive x axis; both turn
// counter-clockwise. The Earth uses the angle π + θ rather than the negated Moon direction,
// so y_E at t = 0 is the (tiny, non-zero) sine of the stored π times d_E.
EarthMoonState EarthMoonPosition(const PhysicalConstants& c, long double t);

// Results of EarthMoonPosition at the multiples of the step (16 s) up to the longest flight,
// computed once and then only read. A stored entry is the very result of EarthMoonPosition, so
// a lookup is bit-identical to direct evaluation; other times are evaluated directly.
//
// The entries are filled in blocks, in time order: by helper threads ahead of a run
// (StartFilling), or by a reader that finds its block not yet taken. A reader whose block a
// helper is filling waits for it. All members may be called from any thread, so one memo can
// serve many runs at once.
class EarthMoonMemo {
 public:
  static constexpr std::int32_t kSpacing = 16;          // s between memo entries
  static constexpr std::int32_t kMaxTime = 15 * 86400;  // s, the longest accepted flight
  static constexpr std::int32_t kEntries = kMaxTime / kSpacing + 1;
  static constexpr std::int32_t kBlockEntries = 512;  // filled together, ≈ 2.3 h of flight

  explicit EarthMoonMemo(const PhysicalConstants& c);
  ~EarthMoonMemo();  // stops the helpers after their current block
  EarthMoonMemo(const EarthMoonMemo&) = delete;
  EarthMoonMemo& operator=(const EarthMoonMemo&) = delete;

  // Starts `helpers` threads that fill the remaining blocks in time order; nothing when
  // helpers have been started before or `helpers` is 0.
  void StartFilling(int helpers);
  // Fills every block not yet filled (with the helpers, if any) and returns when all are.
  void FillAll();

  // Bodies at integer time t (s). Inline for the run loop's case, a filled entry.
  EarthMoonState At(std::int32_t t) {
    if (t >= 0 && t <= kMaxTime && t % kSpacing == 0) {
      const auto k = static_cast<std::size_t>(t / kSpacing);
      if (blocks_[k / kBlockEntries].load(std::memory_order_acquire) == kFilled)
        return entries_[k];
    }
    return Look(t);
  }
  // Whether the entry of time t is filled (t a multiple of kSpacing within range).
  bool IsFilled(std::int32_t t) const;

 private:
  enum BlockState : std::uint8_t { kFree, kClaimed, kFilled };
  static constexpr std::int32_t kBlocks = (kEntries + kBlockEntries - 1) / kBlockEntries;

  // At for the other cases: an entry still to be filled or waited for, or a time between the
  // entries or out of range, evaluated directly.
  EarthMoonState Look(std::int32_t t);
  // Claims block b if it is free and fills it; returns false when it was taken already.
  bool TryFill(std::int32_t b);
  void WaitFilled(std::int32_t b);
  void Help();

  // Storage of the entries, left untouched (and its pages unmapped) until a block is filled.
  struct FreeEntries {
    void operator()(EarthMoonState* p) const {
      std::allocator<EarthMoonState>().deallocate(p, kEntries);
    }
  };

  const PhysicalConstants constants_;
  // Entry k holds t = 16·k; it is constructed when its block is filled and read only after.
  std::unique_ptr<EarthMoonState[], FreeEntries> entries_;
  std::unique_ptr<std::atomic<std::uint8_t>[]> blocks_;  // BlockState of each block
  std::atomic<std::int32_t> nextBlock_{0};               // first block a helper has not looked at
  std::atomic<bool> stop_{false};
  std::mutex helpersMutex_;
  std::vector<std::thread> helpers_;
};

// Helper threads worth starting on this machine: the other cores, at most four.
int MemoHelperThreads();

}  // namespace orvask
