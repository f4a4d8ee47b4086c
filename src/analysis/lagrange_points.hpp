#pragma once

#include <array>

#include "flight/constants.hpp"

// The five equilibrium points of the frame turning with the Moon (x towards the Moon, km from
// the barycentre) and the effective potential whose level curves bound where a probe of a
// given Jacobi integral can go.

namespace orvask {

struct PlanePoint {
  double x = 0;  // km
  double y = 0;
};

// L1 (between Earth and Moon), L2 (beyond the Moon), L3 (beyond the Earth), L4 (ahead of the
// Moon), L5 (behind it): where gravity and the centrifugal pull of the frame balance.
std::array<PlanePoint, 5> LagrangePoints(const PhysicalConstants& c);

// −½ω²(x² + y²) − GM_E/r_E − GM_M/r_M (km²/s²) at a point of the turning frame: the Jacobi
// integral of a probe at rest there. A probe of integral J moves only where this is at most J;
// the zero-velocity curve is where it equals J.
double EffectivePotential(const PhysicalConstants& c, double x, double y);

// The Jacobi integral at L1: a flight whose integral lies above it may pass from the Earth's
// region into the Moon's.
double JacobiAtL1(const PhysicalConstants& c);

}  // namespace orvask
