#pragma once

#include "flight/constants.hpp"

namespace orvask {

// A position (km), velocity (km/s) or acceleration (km/s²) in the barycentric frame.
struct Vec3 {
  long double x = 0;
  long double y = 0;
  long double z = 0;
};

// Position and velocity of the probe in the barycentric frame. Z and VZ are carried through
// every step but stay 0: nothing ever gives them a value.
struct ProbeState {
  long double X = 0;   // km, barycentric x
  long double Y = 0;   // km, barycentric y
  long double Z = 0;   // km, out of the plane, always 0
  long double VX = 0;  // km/s
  long double VY = 0;  // km/s
  long double VZ = 0;  // km/s, always 0
};

// Puts the probe on the parking orbit round the Earth's time-0 position at start angle alpha
// (rad), moving tangentially counter-clockwise at vt = vc + vs (vs the start speed increase,
// km/s); Z and VZ untouched. Returns vt (km/s).
long double StartState(const PhysicalConstants& c, long double vs, long double alpha,
                       ProbeState& probe);

}  // namespace orvask
