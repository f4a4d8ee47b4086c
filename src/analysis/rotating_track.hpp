#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/encounter_observer.hpp"
#include "flight/constants.hpp"
#include "run/run_loop.hpp"

// The flight in the frame that turns with the Moon: the x axis runs from the barycentre
// through the Moon (which stays at d_M, the Earth at −d_E), the y axis a quarter turn ahead.

namespace orvask {

// km from the barycentre, in the rotating frame.
struct FramePoint {
  double x = 0;
  double y = 0;
};

// The barycentric point (x, y) at the Moon's phase angle theta, turned by −theta.
FramePoint ToRotatingFrame(long double x, long double y, long double theta);

// A refined encounter (relative to `body`, barycentric axes, at its time) in the frame.
FramePoint EncounterInFrame(const Encounter& e, Body body, const PhysicalConstants& c);

// Collects the probe's positions at every step boundary, in the rotating frame, and the
// day ticks along them.
class RotatingTrack : public RunObserver {
 public:
  // A day tick marks the end of the step that starts on a whole day, as on the transfer view.
  struct DayTick {
    std::int32_t day = 0;
    std::size_t point = 0;  // index into points()
  };

  void RunStarting(const Simulation& sim) override;
  void BeforeStep(const Simulation& sim) override;
  void AfterStep(const Simulation& sim, std::int32_t index, const TrackEntry& entry,
                 const StepEvents& events) override;

  // Boundaries 0 .. steps: the start state, then the end of every step.
  const std::vector<FramePoint>& points() const { return points_; }
  const std::vector<DayTick>& dayTicks() const { return dayTicks_; }

 private:
  std::vector<FramePoint> points_;
  std::vector<DayTick> dayTicks_;
};

}  // namespace orvask
