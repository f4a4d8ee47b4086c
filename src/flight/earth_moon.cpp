/*
 * Places both bodies on their circles from one phase angle, with separate sine and cosine calls,
 * keeping nothing between calls.
 */
#include "flight/earth_moon.hpp"

#include <cmath>

namespace orvask {

EarthMoonState EarthMoonPosition(const PhysicalConstants& c, long double t) {
  EarthMoonState s;
  s.theta = c.omega * t;
  s.xM = std::cos(s.theta) * c.moonDistance;
  s.yM = std::sin(s.theta) * c.moonDistance;
  s.xE = std::cos(kPi + s.theta) * c.earthDistance;
  s.yE = std::sin(kPi + s.theta) * c.earthDistance;
  return s;
}

}  // namespace orvask
