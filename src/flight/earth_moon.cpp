#include "flight/earth_moon.hpp"

#include <algorithm>
#include <cmath>

namespace orvask {
namespace {

std::size_t Index(std::int32_t i) {
  return static_cast<std::size_t>(i);
}

}  // namespace

EarthMoonState EarthMoonPosition(const PhysicalConstants& c, long double t) {
  EarthMoonState s;
  s.theta = c.omega * t;
  s.xM = std::cos(s.theta) * c.moonDistance;
  s.yM = std::sin(s.theta) * c.moonDistance;
  s.xE = std::cos(kPi + s.theta) * c.earthDistance;
  s.yE = std::sin(kPi + s.theta) * c.earthDistance;
  return s;
}

EarthMoonMemo::EarthMoonMemo(const PhysicalConstants& c)
    : constants_(c),
      entries_(std::allocator<EarthMoonState>().allocate(kEntries)),
      blocks_(std::make_unique<std::atomic<std::uint8_t>[]>(kBlocks)) {
  for (std::int32_t b = 0; b < kBlocks; ++b)
    blocks_[Index(b)].store(kFree, std::memory_order_relaxed);
}

EarthMoonMemo::~EarthMoonMemo() {
  stop_.store(true, std::memory_order_relaxed);
  for (std::thread& helper : helpers_)
    helper.join();
}

bool EarthMoonMemo::TryFill(std::int32_t b) {
  std::uint8_t expected = kFree;
  if (!blocks_[Index(b)].compare_exchange_strong(expected, kClaimed, std::memory_order_acquire))
    return false;
  const std::int32_t end = std::min((b + 1) * kBlockEntries, kEntries);
  for (std::int32_t k = b * kBlockEntries; k < end; ++k)
    std::construct_at(&entries_[Index(k)],
                      EarthMoonPosition(constants_, static_cast<long double>(k * kSpacing)));
  blocks_[Index(b)].store(kFilled, std::memory_order_release);
  blocks_[Index(b)].notify_all();
  return true;
}

void EarthMoonMemo::WaitFilled(std::int32_t b) {
  for (std::uint8_t s = blocks_[Index(b)].load(std::memory_order_acquire); s != kFilled;
       s = blocks_[Index(b)].load(std::memory_order_acquire)) {
    if (s == kFree)
      TryFill(b);
    else
      blocks_[Index(b)].wait(kClaimed, std::memory_order_acquire);
  }
}

void EarthMoonMemo::Help() {
  for (std::int32_t b = nextBlock_.fetch_add(1);
       b < kBlocks && !stop_.load(std::memory_order_relaxed); b = nextBlock_.fetch_add(1)) {
    TryFill(b);
  }
}

void EarthMoonMemo::StartFilling(int helpers) {
  const std::lock_guard lock(helpersMutex_);
  if (!helpers_.empty())
    return;
  for (int i = 0; i < helpers; ++i)
    helpers_.emplace_back([this] { Help(); });
}

void EarthMoonMemo::FillAll() {
  Help();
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
  return blocks_[Index(t / kSpacing / kBlockEntries)].load(std::memory_order_acquire) == kFilled;
}

int MemoHelperThreads() {
  const auto cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 0, 4);
}

}  // namespace orvask
