/*
 * Serves Earth–Moon positions at multiples of kSpacing from memory, filling them block by block on
 * first need or ahead of time in helper threads. A block moves from kFree through kClaimed to
 * kFilled and never back, so one thread writes it, and the release store of kFilled makes its
 * entries visible to readers that load it with acquire. Helpers take block numbers from nextBlock_
 * up to fillEnd_, while Look fills a free block itself or waits for the thread that claimed it. A
 * table that passes its check replaces evaluation by decoding.
 */
#include <algorithm>
#include <cstring>

#include "flight/earth_moon.hpp"

namespace orvask {
namespace {

std::size_t Index(std::int32_t i) {
  return static_cast<std::size_t>(i);
}

// Compares just the ten value bytes, since the rest of a long double's storage is padding with
// unspecified content. Unlike ==, this tells +0 from −0.
bool SameBits(long double a, long double b) {
  return std::memcmp(&a, &b, kTableValueBytes) == 0;
}

// Entries compared with live evaluation before a table is used: the first, the last and every
// 1283rd, which falls on ever other places of the blocks.
constexpr std::int32_t kSampleStride = 1283;

}  // namespace

const unsigned char* EarthMoonMemo::CheckedTable(const PhysicalConstants& c,
                                                 std::span<const unsigned char> table) {
  if (table.size() != Index(kEntries) * kTableEntryBytes)
    return nullptr;
  const auto agrees = [&](std::int32_t k) {
    const std::int32_t t = k * kSpacing;
    const EarthMoonState stored = TableEntry(table.data(), c, t);
    const EarthMoonState live = EarthMoonPosition(c, static_cast<long double>(t));
    return SameBits(stored.theta, live.theta) && SameBits(stored.xM, live.xM) &&
           SameBits(stored.yM, live.yM) && SameBits(stored.xE, live.xE) &&
           SameBits(stored.yE, live.yE);
  };
  for (std::int32_t k = 0; k < kEntries; k += kSampleStride) {
    if (!agrees(k))
      return nullptr;
  }
  return agrees(kEntries - 1) ? table.data() : nullptr;
}

EarthMoonMemo::EarthMoonMemo(const PhysicalConstants& c)
    : EarthMoonMemo(c, EarthMoonTableBytes()) {}

EarthMoonMemo::EarthMoonMemo(const PhysicalConstants& c, std::span<const unsigned char> table)
    : constants_(c),
      table_(CheckedTable(c, table)),
      entries_(std::allocator<EarthMoonState>().allocate(kEntries)),
      blocks_(std::make_unique<std::atomic<std::uint8_t>[]>(kBlocks)) {
  for (std::int32_t b = 0; b < kBlocks; ++b)
    blocks_[Index(b)].store(kFree, std::memory_order_relaxed);
}

EarthMoonMemo::~EarthMoonMemo() {
  StopHelpers();
}

bool EarthMoonMemo::TryFill(std::int32_t b) {
  std::uint8_t expected = kFree;
  if (!blocks_[Index(b)].compare_exchange_strong(expected, kClaimed, std::memory_order_acquire))
    return false;
  const std::int32_t end = std::min((b + 1) * kBlockEntries, kEntries);
  for (std::int32_t k = b * kBlockEntries; k < end; ++k)
    std::construct_at(&entries_[Index(k)],
                      table_ != nullptr
                          ? TableEntry(table_, constants_, k * kSpacing)
                          : EarthMoonPosition(constants_, static_cast<long double>(k * kSpacing)));
  blocks_[Index(b)].store(kFilled, std::memory_order_release);
  blocks_[Index(b)].notify_all();
  return true;
}

void EarthMoonMemo::WaitFilled(std::int32_t b) {
  // The wait returns at once if the state is no longer kClaimed, so a fill that finishes between
  // load and wait is not missed.
  for (std::uint8_t s = blocks_[Index(b)].load(std::memory_order_acquire); s != kFilled;
       s = blocks_[Index(b)].load(std::memory_order_acquire)) {
    if (s == kFree)
      TryFill(b);
    else
      blocks_[Index(b)].wait(kClaimed, std::memory_order_acquire);
  }
}

void EarthMoonMemo::Help() {
  std::int32_t b = nextBlock_.load();
  while (!stop_.load(std::memory_order_relaxed)) {
    if (b >= fillEnd_.load())
      break;
    // A failed exchange reloads b, so the bound is tested again with the current number. After a
    // successful one a reader may still have claimed the block first; TryFill then returns false
    // and the helper moves on.
    if (nextBlock_.compare_exchange_weak(b, b + 1)) {
      TryFill(b);
      b = nextBlock_.load();
    }
  }
}

void EarthMoonMemo::StartFilling(int helpers, std::int32_t until) {
  if (table_ != nullptr || helpers <= 0 || stop_.load(std::memory_order_relaxed))
    return;
  // A zero or negative `until` still gives last = 0 and end = 1, so block 0 is asked for.
  const std::int32_t last = std::clamp(until, 0, kMaxTime) / kSpacing;
  const std::int32_t end = last / kBlockEntries + 1;
  // The bound is only raised: a failed exchange reloads e, and the loop ends once e reaches end.
  for (std::int32_t e = fillEnd_.load(); e < end && !fillEnd_.compare_exchange_weak(e, end);) {
  }
  const std::lock_guard lock(helpersMutex_);
  // Helpers still at work take the raised bound; those that stopped are joined first. A helper
  // that stops just as the bound rises leaves its blocks to the reader.
  if (working_.load() > 0 || nextBlock_.load() >= fillEnd_.load())
    return;
  for (std::thread& helper : helpers_)
    helper.join();
  helpers_.clear();
  // Set before the threads start, so that no helper's decrement can come before it.
  working_.store(helpers);
  for (int i = 0; i < helpers; ++i) {
    helpers_.emplace_back([this] {
      Help();
      working_.fetch_sub(1);
    });
  }
}

void EarthMoonMemo::WaitForHelpers() {
  const std::lock_guard lock(helpersMutex_);
  for (std::thread& helper : helpers_)
    helper.join();
  helpers_.clear();
}

void EarthMoonMemo::StopHelpers() {
  stop_.store(true, std::memory_order_relaxed);
  WaitForHelpers();
}

void EarthMoonMemo::FillAll() {
  fillEnd_.store(kBlocks);
  Help();
  // Help passes over blocks claimed by others and ends early once stop_ is set, so what is left is
  // filled or awaited here.
  for (std::int32_t b = 0; b < kBlocks; ++b)
    WaitFilled(b);
}

EarthMoonState EarthMoonMemo::Look(std::int32_t t) {
  if (t < 0 || t > kMaxTime || t % kSpacing != 0)
    return EarthMoonPosition(constants_, static_cast<long double>(t));
  const std::int32_t k = t / kSpacing;
  const std::int32_t b = k / kBlockEntries;
  if (blocks_[Index(b)].load(std::memory_order_acquire) != kFilled)
    WaitFilled(b);
  return entries_[Index(k)];
}

bool EarthMoonMemo::IsFilled(std::int32_t t) const {
  return table_ != nullptr ||
         blocks_[Index(t / kSpacing / kBlockEntries)].load(std::memory_order_acquire) == kFilled;
}

int MemoHelperThreads() {
  // hardware_concurrency may return 0, and the clamp turns the resulting −1 into 0 helpers; 2
  // cores give 1, 8 give 4.
  const auto cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 0, 4);
}

}  // namespace orvask
