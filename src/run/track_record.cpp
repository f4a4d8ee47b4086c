/*
 * Holds the replay track in parallel columns sized once at construction, so clearing zeroes the
 * used entries without reallocating.
 */
#include "run/track_record.hpp"

#include <algorithm>

namespace orvask {

TrackRecord::TrackRecord()
    : probeTx_(kCapacity),
      probeTy_(kCapacity),
      moonTx_(kCapacity),
      moonTy_(kCapacity),
      probeMx_(kCapacity),
      probeMy_(kCapacity),
      speed_(kCapacity) {}

void TrackRecord::ClearTrack() {
  for (auto* column : {&probeTx_, &probeTy_, &moonTx_, &moonTy_, &probeMx_, &probeMy_}) {
    // Runs to written_, not count_: after three appends and one drop, count_ is 2 but the third
    // entry still holds data.
    std::fill_n(column->begin(), written_, 0);
  }
  std::fill_n(speed_.begin(), written_, 0.0L);
  count_ = 0;
  written_ = 0;
}

TrackEntry TrackRecord::Entry(std::int32_t i) const {
  const auto k = static_cast<std::size_t>(i);
  return {
      {probeTx_[k], probeTy_[k]}, {moonTx_[k], moonTy_[k]}, {probeMx_[k], probeMy_[k]}, speed_[k]};
}

}  // namespace orvask
