#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "flight/earth_moon.hpp"
#include "sweep/sweep_outcome.hpp"
#include "sweep/sweep_runner.hpp"

// The search for a free return round the Moon near a start guess.

namespace orvask {

// The flight duration of a search unless one is given, in days: the window's initial duration
// ends before any free return is back at the Earth.
inline constexpr long double kFreeReturnDays = 10;

struct FreeReturnGoal {
  long double moonKm = 2000;  // wanted closest approach to the Moon's centre
  long double returnEarthRadii = kDefaultReturnEarthRadii;
};

// Half widths and steps of the search, in the units the window's fields keep: speed in
// 0.001 km/s, angle in 0.1°.
inline constexpr std::int64_t kCoarseSpeedHalfWidth = 50;
inline constexpr std::int64_t kCoarseSpeedStep = 5;
inline constexpr std::int64_t kCoarseAngleHalfWidth = 100;
inline constexpr std::int64_t kCoarseAngleStep = 5;
inline constexpr std::int64_t kFineSpeedHalfWidth = 5;
inline constexpr std::int64_t kFineAngleHalfWidth = 5;
inline constexpr int kRefinedCandidates = 3;

struct FreeReturnSearch {
  std::optional<SweepRow> best;  // a free return closest to the goal, if any was found
  std::int64_t runs = 0;
  SweepGrid coarse;  // the range searched first
};

// A coarse sweep of speed ± 0.050 km/s in 0.005 steps and angle ± 10.0° in 0.5° steps round the
// guess (settings' speed and angle, rounded to the fields' decimals, the range cut to the
// fields' limits), then sweeps at 0.001 km/s and 0.1° round the best kRefinedCandidates coarse
// free returns. The best is the free return whose closest Moon approach is nearest
// goal.moonKm; on equal distance the one of the lower speed, then angle.
FreeReturnSearch SearchFreeReturn(const SweepSettings& settings, const FreeReturnGoal& goal,
                                  int jobs, std::shared_ptr<EarthMoonMemo> memo = nullptr);

}  // namespace orvask
