#include "replay/replay.hpp"

#include "geometry/palette.hpp"
#include "geometry/view_geometry.hpp"
#include "run/number_text.hpp"

namespace orvask {
TickResult ReplayTick(const TrackRecord& track, std::int32_t& index, DrawingSurface& transfer,
                      DrawingSurface& moon, std::string_view separator) {
  const std::int32_t i = index;
  if (i >= track.count())
    return TickResult::Stopped;
  const TrackEntry e = track.Entry(i);

  // The circles take the surface's current brush: after a run the final Earth mark's blue.
  transfer.SetPenWidth(2);
  transfer.SetPenColour(palette::kBrightYellow);
  Circle(transfer, e.probeTransfer, 2);
  transfer.SetPenColour(palette::kLime);
  Circle(transfer, e.moonTransfer, 2);

  // The navy cell covers the previous number where the two overlap.
  transfer.SetBrushColour(palette::kNavy);
  transfer.SetFontColour(palette::kOffWhite);
  transfer.SetFontSize(18);
  transfer.TextOut(140, 220, FormatFixed(e.speed, 2, separator));

  moon.SetPenColour(palette::kLightBlue);
  moon.SetBrushColour(palette::kLightBlue);
  Circle(moon, e.probeMoon, 2);

  index = i + kReplayStride;
  const bool done = index >= track.count() || index > TrackRecord::kCapacity - 1;
  return done ? TickResult::DrewLastEntry : TickResult::Drew;
}

}  // namespace orvask
