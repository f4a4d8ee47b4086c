#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "flight/constants.hpp"
#include "flight/earth_moon_table.hpp"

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
// computed once and then only read. An entry is the very result of EarthMoonPosition, so a
// lookup is bit-identical to direct evaluation; other times are evaluated directly.
//
// The entries come from the table the build computed (EarthMoonTableBytes) when it agrees with
// live evaluation at sampled entries: then nothing is evaluated at run time, and a run reads
// the table's packed entries directly; FillAll, for memos that serve many runs (the sweeps'),
// copies them into the memo's own array once, which a run then reads without unpacking an
// entry a step (a converged run's ticks a sixth faster). Otherwise the entries are computed in
// blocks, in time order: by helper threads ahead of a run (StartFilling), or by a reader that
// finds its block not yet taken. A reader whose block a helper is filling waits for it. All
// members may be called from any thread, so one memo can serve many runs at once.
class EarthMoonMemo {
 public:
  static constexpr std::int32_t kSpacing = 16;          // s between memo entries
  static constexpr std::int32_t kMaxTime = 15 * 86400;  // s, the longest accepted flight
  static constexpr std::int32_t kEntries = kMaxTime / kSpacing + 1;
  static constexpr std::int32_t kBlockEntries = 512;  // filled together, ≈ 2.3 h of flight

  // The build's table, or `table` in its layout, when it passes the check; computed otherwise.
  explicit EarthMoonMemo(const PhysicalConstants& c);
  EarthMoonMemo(const PhysicalConstants& c, std::span<const unsigned char> table);
  ~EarthMoonMemo();  // stops the helpers after their current block
  EarthMoonMemo(const EarthMoonMemo&) = delete;
  EarthMoonMemo& operator=(const EarthMoonMemo&) = delete;

  // Whether the entries are read from a table rather than computed.
  bool UsesTable() const { return table_ != nullptr; }

  // Has the blocks up to time `until` (s) filled by `helpers` threads, in time order; nothing
  // with a table, when helpers are still at work or when those blocks are all taken already.
  void StartFilling(int helpers, std::int32_t until = kMaxTime);
  // Returns when the helpers have stopped, every block up to their bound being filled.
  void WaitForHelpers();
  // Stops the helpers after the block each is filling and returns when they have; none start
  // again. Readers go on filling what they need.
  void StopHelpers();
  // Fills every block not yet filled (with the helpers, if any; from the table when there is
  // one) and returns when all are.
  void FillAll();

  // Bodies at integer time t (s). Inline for the run loop's case, a filled entry or one of the
  // table.
  EarthMoonState At(std::int32_t t) {
    if (t >= 0 && t <= kMaxTime && t % kSpacing == 0) {
      const auto k = static_cast<std::size_t>(t / kSpacing);
      if (blocks_[k / kBlockEntries].load(std::memory_order_acquire) == kFilled)
        return entries_[k];
      if (table_ != nullptr)
        return TableEntry(table_, constants_, t);
    }
    return Look(t);
  }
  // Whether the entry of time t is filled or in the table (t a multiple of kSpacing in range).
  bool IsFilled(std::int32_t t) const;

 private:
  enum BlockState : std::uint8_t { kFree, kClaimed, kFilled };
  static constexpr std::int32_t kBlocks = (kEntries + kBlockEntries - 1) / kBlockEntries;

  // The entry of time t (a multiple of kSpacing in range) from a table in the layout of
  // EarthMoonTableBytes; θ is formed as EarthMoonPosition forms it.
  static EarthMoonState TableEntry(const unsigned char* table, const PhysicalConstants& c,
                                   std::int32_t t) {
    const unsigned char* p = table + static_cast<std::size_t>(t / kSpacing) * kTableEntryBytes;
    EarthMoonState s;
    s.theta = c.omega * static_cast<long double>(t);
    std::memcpy(&s.xM, p, kTableValueBytes);
    std::memcpy(&s.yM, p + kTableValueBytes, kTableValueBytes);
    std::memcpy(&s.xE, p + 2 * kTableValueBytes, kTableValueBytes);
    std::memcpy(&s.yE, p + 3 * kTableValueBytes, kTableValueBytes);
    return s;
  }
  // The table if it has every entry and agrees with EarthMoonPosition at the sampled ones.
  static const unsigned char* CheckedTable(const PhysicalConstants& c,
                                           std::span<const unsigned char> table);

  // At for the other cases: an entry still to be filled or waited for, or a time between the
  // entries or out of range, evaluated directly.
  EarthMoonState Look(std::int32_t t);
  // Claims block b if it is free and fills it; returns false when it was taken already.
  bool TryFill(std::int32_t b);
  void WaitFilled(std::int32_t b);
  // Fills the free blocks below fillEnd_ in time order.
  void Help();

  // Storage of the entries, left untouched (and its pages unmapped) until a block is filled.
  struct FreeEntries {
    void operator()(EarthMoonState* p) const {
      std::allocator<EarthMoonState>().deallocate(p, kEntries);
    }
  };

  const PhysicalConstants constants_;
  const unsigned char* const table_;  // checked table, or null: the entries are computed
  // Entry k holds t = 16·k; it is constructed when its block is filled and read only after.
  std::unique_ptr<EarthMoonState[], FreeEntries> entries_;
  std::unique_ptr<std::atomic<std::uint8_t>[]> blocks_;  // BlockState of each block
  std::atomic<std::int32_t> nextBlock_{0};               // first block a helper has not taken
  std::atomic<std::int32_t> fillEnd_{0};                 // helpers take blocks below this one
  std::atomic<int> working_{0};                          // helpers not yet stopped
  std::atomic<bool> stop_{false};
  std::mutex helpersMutex_;
  std::vector<std::thread> helpers_;
};

// Helper threads worth starting on this machine: the other cores, at most four.
int MemoHelperThreads();

}  // namespace orvask
