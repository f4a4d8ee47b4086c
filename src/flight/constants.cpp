#include "flight/constants.hpp"

#include <cmath>

namespace orvask {

PhysicalConstants InitConstants() {
  PhysicalConstants c;
  c.omega = (2 * kPi / kSiderealMonth) / 86400;
  c.circularSpeed = std::sqrt(kEarthGm / (kEarthRadius + kParkingAltitude));
  c.moonDistance = kEarthMoonDistance * kMassRatio / (kMassRatio + 1);
  // The Earth's distance is the remainder of the centre distance, not its own formula.
  c.earthDistance = kEarthMoonDistance - c.moonDistance;
  const long double rootMu = std::sqrt(kMassRatio);
  c.equilibrium = rootMu * kEarthMoonDistance / (rootMu + 1) / kEarthRadius;
  return c;
}

}  // namespace orvask
