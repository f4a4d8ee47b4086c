/*
 * Rebuilds the motion between two known states as one cubic per axis and searches it by bisection.
 * The constructor folds both ends into coefficients, and the evaluators work from those. The
 * searches run on the fraction u, not on seconds, so the two states must differ in time wherever a
 * time becomes a fraction or a slope a velocity.
 */
#include "analysis/relative_motion.hpp"

namespace orvask {
namespace {

// Halvings of the step: 2^-48 of a step is far below a microsecond for any step length.
constexpr int kBisections = 48;

}  // namespace

HermiteSegment::HermiteSegment(const RelativeState& start, const RelativeState& end)
    : t0_(start.t), duration_(end.t - start.t) {
  const long double h = duration_;
  const auto coefficients = [h](long double(&c)[4], long double p0, long double v0, long double p1,
                                long double v1) {
    c[0] = p0;
    c[1] = h * v0;
    // From 0 to 10 km in 10 s, at 1 km/s at both ends: c1 = 10, c2 = 30 − 30 = 0, c3 = −20 + 20 =
    // 0, a straight line.
    c[2] = 3 * (p1 - p0) - h * (2 * v0 + v1);
    c[3] = 2 * (p0 - p1) + h * (v0 + v1);
  };
  coefficients(cx_, start.x, start.vx, end.x, end.vx);
  coefficients(cy_, start.y, start.vy, end.y, end.vy);
}

RelativePoint HermiteSegment::At(long double u) const {
  const auto value = [u](const long double(&c)[4]) {
    return ((c[3] * u + c[2]) * u + c[1]) * u + c[0];
  };
  return {t0_ + u * duration_, value(cx_), value(cy_)};
}

long double HermiteSegment::RadialRateAt(long double u) const {
  const auto slope = [u](const long double(&c)[4]) { return (3 * c[3] * u + 2 * c[2]) * u + c[1]; };
  const RelativePoint p = At(u);
  // Per unit of u; the sign is what matters, the scale is that of the step.
  return p.x * slope(cx_) + p.y * slope(cy_);
}

RelativeState HermiteSegment::StateAt(long double u) const {
  const auto slope = [u](const long double(&c)[4]) { return (3 * c[3] * u + 2 * c[2]) * u + c[1]; };
  const RelativePoint p = At(u);
  return {p.t, p.x, p.y, slope(cx_) / duration_, slope(cy_) / duration_};
}

std::optional<RelativePoint> MinimumInside(const RelativeState& start, const RelativeState& end) {
  // A minimum exactly on the boundary of two steps counts once, for the step that ends there: a
  // rate of 0 passes as an end but not as a start.
  if (!(RadialRate(start) < 0 && RadialRate(end) >= 0))
    return std::nullopt;
  const HermiteSegment segment(start, end);
  long double lo = 0;  // approaching here
  long double hi = 1;  // not approaching here
  for (int i = 0; i < kBisections; ++i) {
    const long double mid = (lo + hi) / 2;
    (segment.RadialRateAt(mid) < 0 ? lo : hi) = mid;
  }
  return segment.At((lo + hi) / 2);
}

RelativePoint SurfaceCrossing(const RelativeState& start, const RelativeState& end,
                              long double radius, long double tInside) {
  const HermiteSegment segment(start, end);
  const long double r2 = radius * radius;
  long double lo = 0;                                        // outside
  long double hi = (tInside - start.t) / (end.t - start.t);  // inside
  for (int i = 0; i < kBisections; ++i) {
    const long double mid = (lo + hi) / 2;
    const RelativePoint p = segment.At(mid);
    (p.x * p.x + p.y * p.y < r2 ? hi : lo) = mid;
  }
  // hi moves only to points found inside, so the result lies on the inner side of the crossing.
  return segment.At(hi);
}

RelativeState StateInside(const RelativeState& start, const RelativeState& end, long double t) {
  return HermiteSegment(start, end).StateAt((t - start.t) / (end.t - start.t));
}

}  // namespace orvask
