#include "analysis/lagrange_points.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/jacobi.hpp"
#include "flight/earth_moon.hpp"

namespace orvask {
namespace {

// The pull of the turning frame (gravity and centrifugal) at (x, y), from the potential's
// slope: zero at an equilibrium point.
double Pull(const PhysicalConstants& c, double x, double y) {
  constexpr double h = 1;  // km
  const double gx = (EffectivePotential(c, x + h, y) - EffectivePotential(c, x - h, y)) / (2 * h);
  const double gy = (EffectivePotential(c, x, y + h) - EffectivePotential(c, x, y - h)) / (2 * h);
  return std::hypot(gx, gy);
}

TEST(LagrangePoints, WhereThePullsBalance) {
  const PhysicalConstants c = InitConstants();
  const auto points = LagrangePoints(c);
  // km from the barycentre, for orientation: L1 about 58,000 km short of the Moon, L2 about
  // 64,500 km beyond it, L3 on the far side, L4 and L5 near the triangle's corners.
  const struct {
    double x, y, tolerance;
  } expected[] = {{321700, 0, 1000},
                  {444200, 0, 1000},
                  {-386300, 0, 1000},
                  {187500, 333000, 2000},
                  {187500, -333000, 2000}};
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_NEAR(points[i].x, expected[i].x, expected[i].tolerance) << "L" << i + 1;
    EXPECT_NEAR(points[i].y, expected[i].y, expected[i].tolerance) << "L" << i + 1;
    // Balanced there, and clearly not 300 km away.
    EXPECT_LT(Pull(c, points[i].x, points[i].y), 1e-12) << "L" << i + 1;
    EXPECT_GT(Pull(c, points[i].x + 300, points[i].y), 1e-11) << "L" << i + 1;
  }
}

TEST(LagrangePoints, IntegralAtL1AndAtRest) {
  const PhysicalConstants c = InitConstants();
  const double l1 = JacobiAtL1(c);
  EXPECT_NEAR(l1, -1.6724, 1e-4);
  // A probe at rest in the turning frame at L1, in barycentric terms at t = 0: moving with
  // the frame, v = ω × r; its integral is the potential's value there.
  const PlanePoint p = LagrangePoints(c)[0];
  const auto omega = static_cast<double>(c.omega);
  const EarthMoonState bodies = EarthMoonPosition(c, 0);
  EXPECT_NEAR(JacobiIntegral(c, bodies, p.x, p.y, -omega * p.y, omega * p.x), l1, 1e-9);
}

}  // namespace
}  // namespace orvask
