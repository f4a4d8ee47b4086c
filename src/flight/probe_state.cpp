/*
 * Places the probe on a circle round the Earth, with its velocity at right angles to the radius:
 * alpha = 0 gives Y = 0 and VY = vt.
 */
#include "flight/probe_state.hpp"

#include <cmath>

namespace orvask {

long double StartState(const PhysicalConstants& c, long double vs, long double alpha,
                       ProbeState& probe) {
  const long double vt = c.circularSpeed + vs;
  probe.VX = -std::sin(alpha) * vt;
  probe.VY = std::cos(alpha) * vt;
  probe.X = std::cos(alpha) * (kEarthRadius + kParkingAltitude) - c.earthDistance;
  probe.Y = std::sin(alpha) * (kEarthRadius + kParkingAltitude);
  return vt;
}

}  // namespace orvask
