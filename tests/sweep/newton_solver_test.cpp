#include "sweep/newton_solver.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "flight/constants.hpp"

namespace orvask {
namespace {

// Made-up targets: residual functions of the unknowns with their exact derivatives, misses equal
// to the residuals unless `miss` gives them; none where `has` says so.
struct MadeUp {
  int targets = 2;
  std::function<std::array<long double, 2>(const Unknowns&)> f;
  std::function<std::array<Unknowns, 2>(const Unknowns&)> j;
  std::function<bool(const Unknowns&)> has = [](const Unknowns&) { return true; };
  std::array<long double, 2> mirror{};
  std::function<std::array<long double, 2>(const Unknowns&)> miss;  // the residual without
  int evaluations = 0;

  Evaluation At(const Unknowns& u) {
    ++evaluations;
    Evaluation e;
    e.valid = has(u);
    e.has = {e.valid, e.valid};
    if (!e.valid)
      return e;
    e.residual = f(u);
    e.miss = miss ? miss(u) : e.residual;
    e.jacobian = j(u);
    e.mirror = mirror;
    return e;
  }
  SolverResult Solve(const SolverSettings& s, const Unknowns& start) {
    const Evaluator evaluate = [&](const std::vector<Unknowns>& points) {
      std::vector<Evaluation> out;
      for (const Unknowns& u : points)
        out.push_back(At(u));
      return out;
    };
    return SolveTargets(s, start, At(start), evaluate);
  }
};

// Two targets whose zero lines meet at a small angle and one of which bends strongly, as the
// perilune's and the perigee's do round a free return: from far off, met to the tolerance.
TEST(NewtonSolver, TwoTargetsMeetingAtASmallAngle) {
  MadeUp m;
  m.f = [](const Unknowns& u) {
    return std::array<long double, 2>{1000 * (u[0] + u[1]),
                                      1000 * (u[0] + 1.05L * u[1]) + 300 * u[1] * u[1] - 40};
  };
  m.j = [](const Unknowns& u) {
    return std::array<Unknowns, 2>{{{1000, 1000}, {1000, 1050 + 600 * u[1]}}};
  };
  SolverSettings s;
  for (const Unknowns start : {Unknowns{3, -2}, Unknowns{-4, 1}, Unknowns{0.5, 0.5}}) {
    m.evaluations = 0;
    const SolverResult r = m.Solve(s, start);
    ASSERT_TRUE(r.converged) << start[0] << " " << start[1] << ": " << r.reason;
    EXPECT_LE(std::fabs(r.at.miss[0]), s.tolerance);
    EXPECT_LE(std::fabs(r.at.miss[1]), s.tolerance);
    EXPECT_EQ(r.iterations + 1, m.evaluations);  // the start's evaluation is the caller's
    EXPECT_LE(r.iterations, 12) << start[0] << " " << start[1];
  }
}

// One target, the smallest |u| that meets it: the answer lies on the target's curve where u is
// along its gradient, and no point of the curve nearby is nearer the origin.
TEST(NewtonSolver, OneTargetTheSmallestUnknowns) {
  MadeUp m;
  m.targets = 1;
  // g = 3x + y + x² − 2, a parabola-like curve not through the origin.
  m.f = [](const Unknowns& u) {
    return std::array<long double, 2>{3 * u[0] + u[1] + u[0] * u[0] - 2, 0};
  };
  m.j = [](const Unknowns& u) { return std::array<Unknowns, 2>{{{3 + 2 * u[0], 1}, {0, 0}}}; };
  SolverSettings s;
  s.targets = 1;
  s.smallest = true;
  const SolverResult r = m.Solve(s, {0, 0});
  ASSERT_TRUE(r.converged) << r.reason;
  EXPECT_LE(std::fabs(r.at.miss[0]), s.tolerance);
  const Unknowns& u = r.u;
  // Along the gradient (3 + 2x, 1): their cross product vanishes.
  EXPECT_NEAR(static_cast<double>(u[0] * 1 - u[1] * (3 + 2 * u[0])), 0, 1e-6);
  for (const long double dx : {-0.01L, 0.01L}) {
    const long double x = u[0] + dx;
    const long double y = 2 - 3 * x - x * x;  // on the curve
    EXPECT_GT(std::hypot(x, y), std::hypot(u[0], u[1]));
  }
  // Without `smallest` the nearest point to the start is found instead, which here is another.
  s.smallest = false;
  const SolverResult near = m.Solve(s, {5, 5});
  ASSERT_TRUE(near.converged);
  EXPECT_GT(std::hypot(near.u[0], near.u[1]), std::hypot(u[0], u[1]) + 0.1);
}

// A target met on either side of a centre, as a perigee is by a return passing the Earth either
// way: a residual that grows through the centre with the sense, and its mirror image for the
// other sense. From the far side of the centre the solver aims at the image it lies nearer.
TEST(NewtonSolver, AMirroredTargetIsMetOnTheNearerSide) {
  MadeUp m;
  m.targets = 1;
  const long double wanted = 2;  // |h| wanted; the residual for the positive sense is h − 2
  m.f = [&](const Unknowns& u) { return std::array<long double, 2>{u[0] - wanted, 0}; };
  m.miss = [&](const Unknowns& u) {
    return std::array<long double, 2>{std::fabs(u[0]) - wanted, 0};
  };
  m.j = [](const Unknowns&) { return std::array<Unknowns, 2>{{{1, 0}, {0, 0}}}; };
  m.mirror = {2 * wanted, 0};
  SolverSettings s;
  s.targets = 1;
  for (const long double start : {-3.0L, -1.5L, 0.5L, 7.0L}) {
    const SolverResult r = m.Solve(s, {start, 0});
    ASSERT_TRUE(r.converged) << start;
    EXPECT_NEAR(static_cast<double>(r.u[0]), start < 0 ? -2 : 2, 1e-9) << start;
  }
}

TEST(NewtonSolver, SaysWhyWhenNoAnswerIsInReach) {
  SolverSettings s;
  MadeUp beyond;  // the answer lies outside the radius
  beyond.targets = 1;
  beyond.f = [](const Unknowns& u) { return std::array<long double, 2>{u[0] + u[1] - 5, 0}; };
  beyond.j = [](const Unknowns&) { return std::array<Unknowns, 2>{{{1, 1}, {0, 0}}}; };
  s.targets = 1;
  s.radius = 1;
  SolverResult r = beyond.Solve(s, {0, 0});
  EXPECT_FALSE(r.converged);
  EXPECT_LE(std::hypot(r.u[0], r.u[1]), 1 + 1e-12L);
  EXPECT_EQ(r.reason, "the iteration stalled");

  MadeUp walled = beyond;  // a wall of flights without the figures before the answer
  walled.has = [](const Unknowns& u) { return u[0] < 1; };
  s.radius = std::numeric_limits<long double>::infinity();
  r = walled.Solve(s, {0, 0});
  EXPECT_FALSE(r.converged);
  EXPECT_TRUE(r.at.valid);

  MadeUp slow = beyond;
  slow.f = [](const Unknowns& u) { return std::array<long double, 2>{std::exp(u[0]) - 1e6, 0}; };
  slow.j = [](const Unknowns& u) { return std::array<Unknowns, 2>{{{std::exp(u[0]), 0}, {0, 0}}}; };
  s.maxIterations = 3;
  r = slow.Solve(s, {-20, 0});
  EXPECT_FALSE(r.converged);
  EXPECT_EQ(r.reason, "the iterations ran out");
  EXPECT_EQ(r.iterations, 3);
}

// The residuals of the altitudes are the misses near the targets and grow smoothly through a
// path across the body's centre when the sense is carried.
TEST(NewtonSolver, AltitudeResidualsAreTheMissesNearTheTargetAndSmoothThroughTheCentre) {
  for (const long double target : {150.0L, 5000.0L}) {
    EXPECT_NEAR(static_cast<double>(PeriluneResidual(target + 0.01L, target, true)), 0.01, 1e-6);
    EXPECT_EQ(PeriluneResidual(target, target, true), 0);
    // The mirror is the residual of the other sense: the target met the other way round.
    EXPECT_NEAR(
        static_cast<double>(-PeriluneResidual(target, target, false) - PeriluneMirror(target)), 0,
        1e-9);
  }
  for (const long double target : {40.0L, 35.0L}) {
    EXPECT_NEAR(static_cast<double>(PerigeeResidual(target + 0.01L, target, true)), 0.01, 1e-6);
    EXPECT_NEAR(
        static_cast<double>(-PerigeeResidual(target, target, false) - PerigeeMirror(target)), 0,
        1e-9);
  }
  // The slopes are the residuals' derivatives by the altitude.
  for (const bool same : {true, false}) {
    for (const long double altitude : {-1000.0L, 150.0L, 4000.0L}) {
      const long double h = 1e-3L;
      EXPECT_NEAR(static_cast<double>(PeriluneResidualSlope(altitude, 150, same)),
                  static_cast<double>((PeriluneResidual(altitude + h, 150, same) -
                                       PeriluneResidual(altitude - h, 150, same)) /
                                      (2 * h)),
                  1e-6);
      EXPECT_NEAR(static_cast<double>(PerigeeResidualSlope(altitude, 40, same)),
                  static_cast<double>((PerigeeResidual(altitude + h, 40, same) -
                                       PerigeeResidual(altitude - h, 40, same)) /
                                      (2 * h)),
                  1e-6);
    }
  }
  // Through the centre: the same value from either sense at the centre itself.
  EXPECT_EQ(PerigeeResidual(-kEarthRadius, 40, true), PerigeeResidual(-kEarthRadius, 40, false));
  EXPECT_EQ(PeriluneResidual(-kMoonRadius, 150, true), PeriluneResidual(-kMoonRadius, 150, false));
}

}  // namespace
}  // namespace orvask
