#pragma once

#include <optional>

// The probe's motion relative to one body within one step, as a cubic Hermite curve through
// the relative states at the step's two ends. Pure functions, no state.

namespace orvask {

// Probe relative to a body at time t: position (km) and velocity (km/s) in barycentric axes.
struct RelativeState {
  long double t = 0;  // s
  long double x = 0;
  long double y = 0;
  long double vx = 0;
  long double vy = 0;
};

// A velocity in the plane, km/s.
template <typename T>
struct PlaneVelocity {
  T vx = 0;
  T vy = 0;
};

// The velocity (vx, vy) relative to a body at (xB, yB) that turns on its circle round the
// barycentre at angular speed omega (rad/s): the body's velocity is ω × (xB, yB).
template <typename T>
constexpr PlaneVelocity<T> VelocityRelativeTo(T vx, T vy, T xB, T yB, T omega) {
  return {vx + omega * yB, vy - omega * xB};
}

// The probe (X, Y, VX, VY) relative to such a body.
constexpr RelativeState RelativeTo(long double t, long double X, long double Y, long double VX,
                                   long double VY, long double xB, long double yB,
                                   long double omega) {
  const PlaneVelocity<long double> v = VelocityRelativeTo(VX, VY, xB, yB, omega);
  return {t, X - xB, Y - yB, v.vx, v.vy};
}

// Squared distance from the body's centre.
constexpr long double SquaredDistance(const RelativeState& s) {
  return s.x * s.x + s.y * s.y;
}

// Half the rate of change of the squared distance, r·v: negative while approaching.
constexpr long double RadialRate(const RelativeState& s) {
  return s.x * s.vx + s.y * s.vy;
}

// A point of the interpolated motion.
struct RelativePoint {
  long double t = 0;  // s
  long double x = 0;  // km
  long double y = 0;
};

// The cubic through the positions of `start` and `end` with their velocities as tangents.
class HermiteSegment {
 public:
  HermiteSegment(const RelativeState& start, const RelativeState& end);

  // Position at the fraction u of the step (0 at the start, 1 at the end).
  RelativePoint At(long double u) const;
  // r·v at fraction u, in km²/s.
  long double RadialRateAt(long double u) const;
  // Position and velocity (km/s) at fraction u.
  RelativeState StateAt(long double u) const;

 private:
  long double t0_ = 0;
  long double duration_ = 0;  // s
  // Power-form coefficients in u: c0 + c1·u + c2·u² + c3·u³.
  long double cx_[4] = {};
  long double cy_[4] = {};
};

// The local minimum of the distance inside the step, when the ends bracket one (approaching
// at the start, not approaching at the end), located to far below 0.1 s.
std::optional<RelativePoint> MinimumInside(const RelativeState& start, const RelativeState& end);

// Where the distance first falls below `radius` (km) between the start (outside) and the
// time tInside of the step (inside), to far below 0.1 s.
RelativePoint SurfaceCrossing(const RelativeState& start, const RelativeState& end,
                              long double radius, long double tInside);

// The interpolated state at time t of the step.
RelativeState StateInside(const RelativeState& start, const RelativeState& end, long double t);

}  // namespace orvask
