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

EarthMoonState EarthMoonMemo::At(const PhysicalConstants& c, std::int32_t t) {
  if (t < 0 || t > kMaxTime || t % kSpacing != 0)
    return EarthMoonPosition(c, static_cast<long double>(t));
  const auto k = static_cast<std::size_t>(t / kSpacing);
  if (entries_.empty()) {
    entries_.reserve(static_cast<std::size_t>(kMaxTime / kSpacing) + 1);
  }
  while (entries_.size() <= k) {
    const auto next = static_cast<long double>(entries_.size() * kSpacing);
    entries_.push_back(EarthMoonPosition(c, next));
  }
  return entries_[k];
}

}  // namespace orvask
