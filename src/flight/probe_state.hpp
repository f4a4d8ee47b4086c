#pragma once

#include "flight/constants.hpp"

namespace orvask {

// The members are value-initialised ({} rather than = 0): with the strict floating-point
// exception behaviour of the step's file, clang converts an integer 0 at run time.

// A position (km), velocity (km/s) or acceleration (km/s²) in the barycentric frame.
struct Vec3 {
  long double x{};
  long double y{};
  long double z{};
};

// Position and velocity of the probe in the barycentric frame. Z and VZ are carried through
// every step but stay 0: nothing ever gives them a value.
struct ProbeState {
  long double X{};   // km, barycentric x
  long double Y{};   // km, barycentric y
  long double Z{};   // km, out of the plane, always 0
  long double VX{};  // km/s
  long double VY{};  // km/s
  long double VZ{};  // km/s, always 0
};

// Puts the probe on the parking orbit round the Earth's time-0 position at start angle alpha
// (rad), moving tangentially counter-clockwise at vt = vc + vs (vs the start speed increase,
// km/s); Z and VZ untouched. Returns vt (km/s).
long double StartState(const PhysicalConstants& c, long double vs, long double alpha,
                       ProbeState& probe);

}  // namespace orvask
