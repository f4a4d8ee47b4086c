#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "flight/earth_moon.hpp"
#include "sweep/flight_sensitivity.hpp"
#include "sweep/sweep_grid.hpp"
#include "sweep/sweep_outcome.hpp"

// The targeter of a free return: start speed and angle aimed at a perilune and a perigee
// altitude by a globalised Newton method (newton_solver.hpp).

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

// Each model's guess when none is given: the window's values nearest its free return of the
// default targets (inside its lunar-pass region, which differs between the models).
StartPoint DefaultGuess(Model model);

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
inline constexpr int kMaxTargeterIterations = 40;

struct TargeterSetup {
  int jobs = 1;
  FlightRunner runFlight = RunStartPoint;
  // The converged model's flights with their derivatives from the variational equations; when
  // empty, or in the designed model, forward differences of flights of `runFlight`.
  SensitivityRunner sensitivities = RunSensitivities;
  std::shared_ptr<EarthMoonMemo> memo;  // FilledMemo() when null
};

struct TargeterResult {
  bool converged = false;
  std::string reason;      // why not, when not converged
  StartPoint start;        // the best iterate
  SweepRow row;            // its flight
  int iterations = 0;      // points evaluated with their derivatives (three flights side by side)
  bool continued = false;  // the continuation from the perilune alone was needed
  std::int64_t runs = 0;   // flights run, the coarse sweep's included
  std::optional<SweepGrid> coarse;  // the range of the coarse sweep, when one was needed
};

// The globalised Newton iteration on (speed, angle), its Jacobian from the variational equations
// in the converged model and by forward differences in the designed one, until
// both altitudes are within the tolerance: from `guess` itself when its flight has a perilune and
// a perigee after it; else, or when that fails, from the flight nearest the targets of a coarse
// sweep round `guess` (speed ± 0.010 km/s in 0.002 steps, angle ± 4.0° in 0.5° steps, cut to the
// fields' limits). The result is the best iterate of the two.
TargeterResult TargetFreeReturn(const SweepSettings& settings, const StartPoint& guess,
                                const TargetAltitudes& target, const TargeterSetup& setup);

}  // namespace orvask
