#pragma once

#include <array>
#include <cmath>

#include "flight/constants.hpp"

// The probe's equations of motion as the model states them, without the designed step's
// shortcuts: Earth and Moon where they are at the evaluation's own time, the pull towards each
// from the evaluated position itself.

namespace orvask {

// x, y (km, barycentric), vx, vy (km/s) in the number format `Real`.
template <typename Real>
using PlanarStateIn = std::array<Real, 4>;

// The converged model integrates in double: at its tolerance of 10⁻¹² the error of a flight is
// the tolerance's, the same as in extended arithmetic, at a fraction of the cost (measured by
// bench/integrator_choice_bench).
using PlanarState = PlanarStateIn<double>;

template <typename Real>
struct ConvergedEquationsIn {
  Real omega = 0;          // rad/s
  Real moonDistance = 0;   // km, Moon from the barycentre
  Real earthDistance = 0;  // km, Earth from the barycentre

  explicit ConvergedEquationsIn(const PhysicalConstants& c)
      : omega(static_cast<Real>(c.omega)),
        moonDistance(static_cast<Real>(c.moonDistance)),
        earthDistance(static_cast<Real>(c.earthDistance)) {}

  // ds/dt at time t (s). The Earth sits opposite the Moon: its angle π + θ differs from the
  // direction −(cos θ, sin θ) by the last bit of the stored π only, and one cosine and sine
  // serve both bodies. They are taken in double whatever `Real` is: their error, below 10⁻¹⁶ of
  // the bodies' distances (10⁻¹⁰ km), lies far below the integrator's tolerance, and the
  // extended ones, reduced in software, would cost more than the rest of the evaluation.
  void operator()(const PlanarStateIn<Real>& s, PlanarStateIn<Real>& d, Real t) const {
    const auto theta = static_cast<double>(omega * t);
    const auto c = static_cast<Real>(std::cos(theta));
    const auto n = static_cast<Real>(std::sin(theta));
    const Real ex = s[0] + earthDistance * c;  // probe relative to the Earth
    const Real ey = s[1] + earthDistance * n;
    const Real mx = s[0] - moonDistance * c;  // and to the Moon
    const Real my = s[1] - moonDistance * n;
    const Real rE2 = ex * ex + ey * ey;
    const Real rM2 = mx * mx + my * my;
    const Real earthPull = static_cast<Real>(kEarthGm) / (rE2 * std::sqrt(rE2));
    const Real moonPull = static_cast<Real>(kMoonGm) / (rM2 * std::sqrt(rM2));
    d[0] = s[2];
    d[1] = s[3];
    d[2] = -earthPull * ex - moonPull * mx;
    d[3] = -earthPull * ey - moonPull * my;
  }

  // The gravity gradient ∂a/∂(x, y) at the position of `s` at time t (1/s²): for each body
  // μ·(3·r·rᵀ/r⁵ − I/r³), r the probe's offset from it. The variational equations' coupling.
  std::array<std::array<Real, 2>, 2> Gradient(const PlanarStateIn<Real>& s, Real t) const {
    const auto theta = static_cast<double>(omega * t);
    const auto c = static_cast<Real>(std::cos(theta));
    const auto n = static_cast<Real>(std::sin(theta));
    std::array<std::array<Real, 2>, 2> g{};
    const auto add = [&](Real rx, Real ry, Real gm) {
      const Real r2 = rx * rx + ry * ry;
      const Real r = std::sqrt(r2);
      const Real inverse3 = gm / (r2 * r);
      const Real inverse5 = 3 * inverse3 / r2;
      g[0][0] += inverse5 * rx * rx - inverse3;
      g[0][1] += inverse5 * rx * ry;
      g[1][0] += inverse5 * rx * ry;
      g[1][1] += inverse5 * ry * ry - inverse3;
    };
    add(s[0] + earthDistance * c, s[1] + earthDistance * n, static_cast<Real>(kEarthGm));
    add(s[0] - moonDistance * c, s[1] - moonDistance * n, static_cast<Real>(kMoonGm));
    return g;
  }
};

using ConvergedEquations = ConvergedEquationsIn<double>;

}  // namespace orvask
