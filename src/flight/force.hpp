#pragma once

#include <cmath>

#include "flight/constants.hpp"
#include "flight/earth_moon.hpp"
#include "flight/probe_state.hpp"

namespace orvask {

// Gravitational acceleration of Earth and Moon at the stage position (x, y). The distances
// come from the stage position, the direction terms from the probe position at the start of
// the step (probe.X, probe.Y) for every stage. Only the first stage is therefore the exact
// inverse-square law; the default flight round the Moon is computed with exactly this form.
// Inline: it is evaluated four times per step and dominates a run.
inline Vec3 Acceleration(const EarthMoonState& b, const ProbeState& probe, long double x,
                         long double y) {
  const long double rE = std::sqrt((x - b.xE) * (x - b.xE) + (y - b.yE) * (y - b.yE));
  const long double rE3 = rE * rE * rE;
  const long double rM = std::sqrt((x - b.xM) * (x - b.xM) + (y - b.yM) * (y - b.yM));
  const long double rM3 = rM * rM * rM;
  Vec3 a;
  a.x = ((b.xE - probe.X) * kEarthGm) / rE3 + ((b.xM - probe.X) * kMoonGm) / rM3;
  a.y = ((b.yE - probe.Y) * kEarthGm) / rE3 + ((b.yM - probe.Y) * kMoonGm) / rM3;
  return a;
}

}  // namespace orvask
