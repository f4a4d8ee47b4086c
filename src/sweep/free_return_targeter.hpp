#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "flight/earth_moon.hpp"
#include "sweep/sweep_grid.hpp"
#include "sweep/sweep_outcome.hpp"

// The targeter of a free return: start speed and angle aimed at a perilune and a perigee
// altitude by Newton's method.

namespace orvask {

// Runs one flight of `start` with the settings' other options on `sim` (whose memo may be
// shared). The seam through which another model or a test puts in its flights.
using FlightRunner = std::function<SweepRow(Simulation& sim, const SweepSettings& settings,
                                            const StartPoint& start)>;

// RunSweepPoint of the start values, their exact texts in the row: the flight of the window's
// model.
SweepRow RunStartPoint(Simulation& sim, const SweepSettings& settings, const StartPoint& start);

// The flight duration of a search unless one is given, in days: the window's initial duration
// ends before any free return is back at the Earth.
inline constexpr long double kFreeReturnDays = 10;

// How near the targeter's answer lies to both altitudes wanted: 1 m.
inline constexpr long double kTargetTolerance = 0.001L;  // km

struct TargetAltitudes {
  long double perilune = 150;                // km above the Moon's surface
  long double perigee = 40;                  // km above the Earth's surface
  long double tolerance = kTargetTolerance;  // km, on both
};

// The coarse sweep round the guess, in the fields' units (0.001 km/s, 0.1°), and the
// finite-difference steps of the Jacobian.
inline constexpr std::int64_t kTargeterSpeedHalfWidth = 10;
inline constexpr std::int64_t kTargeterSpeedStep = 2;
inline constexpr std::int64_t kTargeterAngleHalfWidth = 40;
inline constexpr std::int64_t kTargeterAngleStep = 5;
inline constexpr long double kSpeedDifference = 1e-7L;  // km/s
inline constexpr long double kAngleDifference = 1e-5L;  // degrees
inline constexpr int kMaxTargeterIterations = 25;

struct TargeterSetup {
  int jobs = 1;
  FlightRunner runFlight = RunStartPoint;
  std::shared_ptr<EarthMoonMemo> memo;  // FilledMemo() when null
};

struct TargeterResult {
  bool converged = false;
  std::string reason;     // why not, when not converged
  StartPoint start;       // the best iterate
  SweepRow row;           // its flight
  int iterations = 0;     // Newton iterations, each three flights run side by side
  std::int64_t runs = 0;  // flights run, the coarse sweep's included
  SweepGrid coarse;       // the range of the coarse sweep
};

// A coarse sweep round `guess` (speed ± 0.010 km/s in 0.002 steps, angle ± 4.0° in 0.5° steps,
// cut to the fields' limits) gives the start: the lunar pass with a perigee whose altitudes lie
// nearest the targets. From there a damped Newton iteration on (speed, angle) with a
// forward-difference Jacobian, until both altitudes are within the tolerance; a step that does
// not bring the altitudes nearer is halved.
TargeterResult TargetFreeReturn(const SweepSettings& settings, const StartPoint& guess,
                                const TargetAltitudes& target, const TargeterSetup& setup);

}  // namespace orvask
