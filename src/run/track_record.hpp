#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/view_geometry.hpp"  // Pixel

namespace orvask {

// What one step leaves for the replay: probe and Moon on the transfer view, probe on the Moon
// view (relative to the Moon at the step's start), speed before any braking of that step.
struct TrackEntry {
  Pixel probeTransfer;
  Pixel moonTransfer;
  Pixel probeMoon;
  long double speed = 0;
};

// Seven parallel arrays of kCapacity entries, allocated once and overwritten by every run.
class TrackRecord {
 public:
  static constexpr std::int32_t kCapacity = 60001;  // indices 0 to 60000

  TrackRecord();

  // Afterwards every entry of the full capacity is zero and the count is 0. Only the entries
  // written since the last clearing can be non-zero, so only those are overwritten.
  void ClearTrack();
  // Writes entry `count()` and counts it. Returns false, writing nothing, once the record is
  // full: a longer run keeps going without recording. Inline: once per step.
  bool AppendEntry(const TrackEntry& e) {
    if (count_ >= kCapacity)
      return false;
    const auto i = static_cast<std::size_t>(count_);
    probeTx_[i] = e.probeTransfer.x;
    probeTy_[i] = e.probeTransfer.y;
    moonTx_[i] = e.moonTransfer.x;
    moonTy_[i] = e.moonTransfer.y;
    probeMx_[i] = e.probeMoon.x;
    probeMy_[i] = e.probeMoon.y;
    speed_[i] = e.speed;
    ++count_;
    written_ = std::max(written_, count_);
    return true;
  }
  // Uncounts the last entry; its data stays (a fault after the entry was written).
  void DropLastEntry() { --count_; }
  // Entry i, 0 <= i < kCapacity; entries from count() on are not part of the last run.
  TrackEntry Entry(std::int32_t i) const;

  std::int32_t count() const { return count_; }

 private:
  // px: probe and Moon on the transfer view, probe on the Moon view.
  std::vector<std::int32_t> probeTx_, probeTy_, moonTx_, moonTy_, probeMx_, probeMy_;
  std::vector<long double> speed_;  // km/s
  std::int32_t count_ = 0;          // entries of the last run
  std::int32_t written_ = 0;        // entries 0 .. written_ − 1 may be non-zero
};

// Entries a recording run of `steps` counted steps leaves: one a step up to the capacity (a
// fault's step is not counted and its entry dropped).
constexpr std::int32_t RecordedEntries(std::int32_t steps) {
  return std::min(steps, TrackRecord::kCapacity);
}

}  // namespace orvask
