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
    std::fill_n(column->begin(), written_, 0);
  }
  std::fill_n(speed_.begin(), written_, 0.0L);
  count_ = 0;
  written_ = 0;
}

bool TrackRecord::AppendEntry(const TrackEntry& e) {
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

TrackEntry TrackRecord::Entry(std::int32_t i) const {
  const auto k = static_cast<std::size_t>(i);
  return {
      {probeTx_[k], probeTy_[k]}, {moonTx_[k], moonTy_[k]}, {probeMx_[k], probeMy_[k]}, speed_[k]};
}

}  // namespace orvask
