#pragma once

#include "flight/constants.hpp"

namespace orvask {

struct Vec3 {
  long double x = 0;
  long double y = 0;
  long double z = 0;
};

// Position (km) and velocity (km/s) of the probe in the barycentric frame. Z and VZ are
// carried through every step but stay 0: nothing ever gives them a value.
struct ProbeState {
  long double X = 0;
  long double Y = 0;
  long double Z = 0;
  long double VX = 0;
  long double VY = 0;
  long double VZ = 0;
};

// Start speed increase vs (km/s) and start angle alpha (rad), with the total speed vt.
struct StartValues {
  long double vs = 0;
  long double alpha = 0;
  long double vt = 0;
};

// Puts the probe on the parking orbit round the Earth's time-0 position at angle alpha,
// moving tangentially counter-clockwise at vt = vc + vs. Sets start.vt; Z and VZ untouched.
void StartState(const PhysicalConstants& c, StartValues& start, ProbeState& probe);

}  // namespace orvask
