#pragma once

#include <cmath>

#include "flight/constants.hpp"
#include "flight/earth_moon.hpp"
#include "flight/probe_state.hpp"

namespace orvask {

// The numerators of the pull terms, (x_E − X)·GM_E and so on. They use the probe position at
// the start of the step (probe.X, probe.Y) for every stage, so one step computes them once.
struct PullNumerators {
  long double earthX = 0;
  long double moonX = 0;
  long double earthY = 0;
  long double moonY = 0;
};

inline PullNumerators StepPullNumerators(const EarthMoonState& b, const ProbeState& probe) {
  return {(b.xE - probe.X) * kEarthGm, (b.xM - probe.X) * kMoonGm, (b.yE - probe.Y) * kEarthGm,
          (b.yM - probe.Y) * kMoonGm};
}

// Gravitational acceleration of Earth and Moon at the stage position (x, y). The distances
// come from the stage position, the directions from the step's start (see PullNumerators): only
// the first stage is therefore the exact inverse-square law. The default flight round the Moon
// is computed with exactly this form. Always inline: four evaluations per step dominate a run,
// and a call passes its extended arguments and result through memory (link-time optimisation
// left it out of line in some programs, which made their steps almost twice as slow).
[[gnu::always_inline]] inline Vec3 Acceleration(const EarthMoonState& b, const PullNumerators& n,
                                                long double x, long double y) {
  const long double rE = std::sqrt((x - b.xE) * (x - b.xE) + (y - b.yE) * (y - b.yE));
  const long double rE3 = rE * rE * rE;
  const long double rM = std::sqrt((x - b.xM) * (x - b.xM) + (y - b.yM) * (y - b.yM));
  const long double rM3 = rM * rM * rM;
  return {n.earthX / rE3 + n.moonX / rM3, n.earthY / rE3 + n.moonY / rM3, 0.0L};
}

}  // namespace orvask
