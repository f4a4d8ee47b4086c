#include "analysis/lagrange_points.hpp"

#include <cmath>

namespace orvask {
namespace {

// The x component of the frame's pull on the x axis (km/s²): centrifugal minus gravity.
long double AxisPull(const PhysicalConstants& c, long double x) {
  const long double e = x + c.earthDistance;
  const long double m = x - c.moonDistance;
  return c.omega * c.omega * x - kEarthGm * e / std::fabs(e * e * e) -
         kMoonGm * m / std::fabs(m * m * m);
}

// The root of AxisPull between low and high, where it goes from negative to positive.
long double AxisRoot(const PhysicalConstants& c, long double low, long double high) {
  for (int i = 0; i < 200 && high - low > 0; ++i) {
    const long double mid = (low + high) / 2;
    if (mid <= low || mid >= high)
      break;
    (AxisPull(c, mid) < 0 ? low : high) = mid;
  }
  return (low + high) / 2;
}

}  // namespace

std::array<PlanePoint, 5> LagrangePoints(const PhysicalConstants& c) {
  constexpr long double kNear = 1;  // km from a centre, where gravity surely dominates
  const long double dE = c.earthDistance;
  const long double dM = c.moonDistance;
  const long double far = 2 * kEarthMoonDistance;
  const long double l1 = AxisRoot(c, -dE + kNear, dM - kNear);
  const long double l2 = AxisRoot(c, dM + kNear, far);
  const long double l3 = AxisRoot(c, -far, -dE - kNear);
  // Off the axis both components vanish where GM_E·d_E/r_E³ = GM_M·d_M/r_M³ and
  // ω² = GM_E/r_E³ + GM_M/r_M³: r_E = a·r_M with a = ∛(GM_E·d_E / (GM_M·d_M)).
  const long double a = std::cbrt(kEarthGm * dE / (kMoonGm * dM));
  const long double rM = std::cbrt((kEarthGm / (a * a * a) + kMoonGm) / (c.omega * c.omega));
  const long double rE = a * rM;
  const long double d = dE + dM;
  const long double fromEarth = (rE * rE - rM * rM + d * d) / (2 * d);
  const long double x = fromEarth - dE;
  const long double y = std::sqrt(rE * rE - fromEarth * fromEarth);
  const auto point = [](long double px, long double py) {
    return PlanePoint{static_cast<double>(px), static_cast<double>(py)};
  };
  return {point(l1, 0), point(l2, 0), point(l3, 0), point(x, y), point(x, -y)};
}

double EffectivePotential(const PhysicalConstants& c, double x, double y) {
  const auto omega = static_cast<double>(c.omega);
  const double rE = std::hypot(x + static_cast<double>(c.earthDistance), y);
  const double rM = std::hypot(x - static_cast<double>(c.moonDistance), y);
  return -0.5 * omega * omega * (x * x + y * y) - static_cast<double>(kEarthGm) / rE -
         static_cast<double>(kMoonGm) / rM;
}

double JacobiAtL1(const PhysicalConstants& c) {
  const PlanePoint l1 = LagrangePoints(c)[0];
  return EffectivePotential(c, l1.x, l1.y);
}

}  // namespace orvask
