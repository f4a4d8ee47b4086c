#pragma once

#include <array>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "analysis/pass_figures.hpp"
#include "sweep/sweep_outcome.hpp"

// A globalised Newton method for the targeters: two unknowns (start speed and angle, or a
// burn's two components) aimed at one or two figures of a flight (perilune and perigee
// altitude). Each step is a trust-region step between Newton's and steepest descent's (Powell's
// dogleg) on residuals that the unknowns move nearly linearly. With two targets, a continuation
// from the first alone to both: the first target, then both at once, and where that full step
// fails the second one moved from where the first left it to where it is wanted in shares that
// shrink until each is reached.

namespace orvask {

using Unknowns = std::array<long double, 2>;

// One flight of the unknowns: how far its figures lie from the targets (reached − wanted, km),
// and what the steps aim at zero: the misses, or smooth functions of them that the unknowns
// change more nearly linearly, zero where the misses are, with their derivatives.
struct Evaluation {
  bool valid = false;         // the flight has every figure targeted (and both of `has` hold)
  std::array<bool, 2> has{};  // which it has: a descent on the first target needs only that one
  std::array<long double, 2> miss{};
  std::array<long double, 2> residual{};
  std::array<Unknowns, 2> jacobian{};  // jacobian[i][j] = d residual_i / d u_j
  // With a mirror m_i other than 0, −residual_i − m_i is as good a residual: the target met the
  // other way round (a return passing the Earth in the other sense). Each descent aims at the
  // one of the two its start lies nearer.
  std::array<long double, 2> mirror{};
  SweepRow row;  // the flight
};

// Evaluates the points side by side, each with its Jacobian.
using Evaluator = std::function<std::vector<Evaluation>(const std::vector<Unknowns>& points)>;

struct SolverSettings {
  int targets = 2;       // 1 or 2: the misses in use
  Unknowns scale{1, 1};  // a step of one unit in each unknown counts alike
  Unknowns low{-std::numeric_limits<long double>::infinity(),
               -std::numeric_limits<long double>::infinity()};
  Unknowns high{std::numeric_limits<long double>::infinity(),
                std::numeric_limits<long double>::infinity()};
  long double radius = std::numeric_limits<long double>::infinity();  // |u| at most
  long double tolerance = 0.001;                                      // km, on each target
  int maxIterations = 40;                                             // evaluations of trial points
  // With one target: the smallest |u| that meets it (the burn of least Δv), not the nearest.
  bool smallest = false;
  // Relative change of |u| below which the smallest one counts as found.
  long double smallestTolerance = 1e-7L;
  // The same where the steps no longer gain (the derivatives' own error, finite differences of
  // an adaptive integration, sets what is left).
  long double smallestStall = 1e-4L;
};

struct SolverResult {
  bool converged = false;
  std::string reason;      // why not: "the iteration stalled", "not converged in N iterations"
  Unknowns u{};            // the best point
  Evaluation at;           // its flight
  int iterations = 0;      // evaluations of trial points (each one flight with its derivatives)
  bool continued = false;  // the second target was reached in shares
};

// The residuals of a perilune and of a perigee altitude (km) against the one wanted: the
// offsets of the approach (its impact parameter, km or the root of km) that give them, whose
// difference the start values and burns move nearly linearly, so that Newton's steps land where
// they aim. A hyperbolic pass at speed v passes a body of gravity μ at the least distance r when
// aimed √(r² + 2rμ/v²) off its centre (about 1 km/s at the Moon); a return from the Moon's
// distance is nearly parabolic, μ/v² beyond all bounds, and its offset grows as √r. Each offset
// has the sign of the pass's sense round its body: a pass the other way round than the one aimed
// at (`sameSense` false) counts negative, so that the residual goes on smoothly through a path
// across the body's centre, where the distance has a kink. Both are scaled to equal the
// altitude's miss (km) near the target, so that either weighs alike. The mirrors (as
// Evaluation::mirror) are the residuals aimed at the other sense.
long double PeriluneResidual(long double altitude, long double target, bool sameSense);
long double PeriluneMirror(long double target);
long double PerigeeResidual(long double altitude, long double target, bool sameSense);
long double PerigeeMirror(long double target);
// Their derivatives by the altitude reached (by the distance from the body's centre alike).
long double PeriluneResidualSlope(long double altitude, long double target, bool sameSense);
long double PerigeeResidualSlope(long double altitude, long double target, bool sameSense);

// The altitudes a targeter aims (km): of the closest Moon approach and of the first Earth
// minimum after it, below a surface as they are (the model lets the probe pass through a body,
// and the figures go on smoothly there); none where the flight has no such point.
struct TargetedAltitudes {
  std::optional<Altitude> perilune;
  std::optional<Altitude> perigee;
};
TargetedAltitudes TargetedAltitudesOf(const EncounterResults& r);

// The smaller of a residual and its mirror image, in size.
long double NearerResidual(long double residual, long double mirror);

// Whether a pass at `altitude` (km) above a body of radius `radius` comes within half the radius
// of its centre: there the probe moves tens of km/s, the fixed 16-second steps follow it no
// longer, and its figures say nothing smooth about the start values.
constexpr bool TooDeep(long double altitude, long double radius) {
  return radius + altitude < radius / 2;
}

// Whether an altitude wanted (km) lies within half the `tolerance` of its body's surface. A
// targeter aims such an altitude at half the tolerance above the surface, and every target to
// half the tolerance, so that the answer lies above the surface (a flight through it is an
// impact, not an answer) and still within the tolerance of what was wanted.
constexpr bool AtTheSurface(long double wanted, long double tolerance) {
  return wanted < tolerance / 2;
}

// From `start` (already evaluated as `atStart`) until every target is met within the
// tolerance, or the iterations run out or stall.
SolverResult SolveTargets(const SolverSettings& settings, const Unknowns& start,
                          const Evaluation& atStart, const Evaluator& evaluate);

}  // namespace orvask
