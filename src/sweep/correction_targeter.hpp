#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "run/burns.hpp"
#include "sweep/free_return_targeter.hpp"

// The targeter of a correction: the burn at a chosen time after injection (prograde and normal
// components) that puts a flight's perilune and/or perigee at the altitudes wanted.

namespace orvask {

struct CorrectionTask {
  SweepSettings settings;  // the flight's options, its earlier burns among them
  StartPoint start;        // its start speed and angle
  std::int32_t at = 0;     // s, the step time of the correction, after the earlier burns
  std::optional<long double> perilune;  // km above the Moon's surface, wanted
  std::optional<long double> perigee;   // km above the Earth's surface, wanted
  long double tolerance = 0.001;        // km, on each target
  long double limit = 1;                // km/s, the largest |Δv| the correction may have
};

struct CorrectionSetup {
  int jobs = 1;
  FlightRunner runFlight = RunStartPoint;
  // As TargeterSetup's: the converged model's derivatives from its variational equations.
  SensitivityRunner sensitivities = RunSensitivities;
  std::shared_ptr<EarthMoonMemo> memo;  // FilledMemo() when null
};

struct CorrectionResult {
  bool converged = false;
  std::string reason;  // why not, when not converged
  Burn burn;           // the best one found, at the task's time
  SweepRow row;        // the corrected flight
  SweepRow uncorrected;
  int iterations = 0;     // burns evaluated with their derivatives
  std::int64_t runs = 0;  // flights run
};

// The settings with `burn` after their burns.
SweepSettings WithBurn(const SweepSettings& settings, const Burn& burn);

// With two targets the burn that meets both; with one, the smallest |Δv| that meets it (the
// least-norm burn of the linearised target, iterated). From no burn (or, when the uncorrected
// flight lacks a figure targeted, from the best burn of a coarse ring search), by the globalised
// Newton iteration, its derivatives from the variational equations in the converged model and
// by forward differences in the designed one, within the task's limit. A perigee alone not met
// so is sought again along the uncorrected perilune, and where the least burn meeting it lies
// through the Moon the answer is the least that passes it, at its surface.
CorrectionResult FindCorrection(const CorrectionTask& task, const CorrectionSetup& setup);

}  // namespace orvask
