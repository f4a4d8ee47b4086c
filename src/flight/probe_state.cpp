#include "flight/probe_state.hpp"

#include <cmath>

namespace orvask {

void StartState(const PhysicalConstants& c, StartValues& start, ProbeState& probe) {
  start.vt = c.circularSpeed + start.vs;
  probe.VX = -std::sin(start.alpha) * start.vt;
  probe.VY = std::cos(start.alpha) * start.vt;
  probe.X = std::cos(start.alpha) * (kEarthRadius + kParkingAltitude) - c.earthDistance;
  probe.Y = std::sin(start.alpha) * (kEarthRadius + kParkingAltitude);
}

}  // namespace orvask
