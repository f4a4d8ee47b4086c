#pragma once

#include <array>
#include <cmath>

#include "flight/constants.hpp"

// The probe's equations of motion as the model states them, without the designed step's
// shortcuts: Earth and Moon where they are at the evaluation's own time, the pull towards each
// from the evaluated position itself.

namespace orvask {

// x, y (km, barycentric), vx, vy (km/s).
using PlanarState = std::array<long double, 4>;

struct ConvergedEquations {
  long double omega = 0;          // rad/s
  long double moonDistance = 0;   // km, Moon from the barycentre
  long double earthDistance = 0;  // km, Earth from the barycentre

  explicit ConvergedEquations(const PhysicalConstants& c)
      : omega(c.omega), moonDistance(c.moonDistance), earthDistance(c.earthDistance) {}

  // ds/dt at time t (s). The Earth sits opposite the Moon: its angle π + θ differs from the
  // direction −(cos θ, sin θ) by the last bit of the stored π only, and one cosine and sine
  // serve both bodies. They are taken in double: their error, below 10⁻¹⁶ of the bodies'
  // distances (10⁻¹⁰ km), lies far below the integrator's tolerance, and the extended ones,
  // reduced in software, would cost more than the rest of the evaluation.
  void operator()(const PlanarState& s, PlanarState& d, long double t) const {
    const auto theta = static_cast<double>(omega * t);
    const long double c = std::cos(theta);
    const long double n = std::sin(theta);
    const long double ex = s[0] + earthDistance * c;  // probe relative to the Earth
    const long double ey = s[1] + earthDistance * n;
    const long double mx = s[0] - moonDistance * c;  // and to the Moon
    const long double my = s[1] - moonDistance * n;
    const long double rE2 = ex * ex + ey * ey;
    const long double rM2 = mx * mx + my * my;
    const long double earthPull = kEarthGm / (rE2 * std::sqrt(rE2));
    const long double moonPull = kMoonGm / (rM2 * std::sqrt(rM2));
    d[0] = s[2];
    d[1] = s[3];
    d[2] = -earthPull * ex - moonPull * mx;
    d[3] = -earthPull * ey - moonPull * my;
  }
};

}  // namespace orvask
