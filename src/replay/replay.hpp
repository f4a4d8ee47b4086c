#pragma once

#include <cstdint>
#include <string_view>

#include "run/track_record.hpp"
#include "views/drawing_surface.hpp"

namespace orvask {

inline constexpr std::int32_t kReplayStride = 16;  // track entries per tick

enum class TickResult {
  Stopped,        // nothing left: nothing drawn, the timer is to be disabled
  Drew,           // one entry drawn, more to come
  DrewLastEntry,  // one entry drawn, and the timer is to be disabled
};

// One replay tick: draws track entry `index` (probe and Moon on the transfer view, the speed
// at (140, 220), the probe on the Moon view) and advances the index by kReplayStride.
TickResult ReplayTick(const TrackRecord& track, std::int32_t& index, DrawingSurface& transfer,
                      DrawingSurface& moon, std::string_view separator);

}  // namespace orvask
