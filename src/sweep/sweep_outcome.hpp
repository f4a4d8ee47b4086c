#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/encounter_observer.hpp"
#include "analysis/jacobi.hpp"
#include "analysis/pass_figures.hpp"
#include "converged/model.hpp"
#include "run/simulation.hpp"
#include "sweep/fixed_options.hpp"
#include "sweep/sweep_grid.hpp"

// What one run of a sweep gives.

namespace orvask {

enum class OutcomeClass {
  FreeReturn,   // a lunar pass, then a perigee inside the corridor
  SteepReturn,  // a lunar pass, then a perigee below it (or into the Earth)
  HighReturn,   // a lunar pass, then a perigee above it
  MoonImpact,
  NoLunarPass,  // never inside the Moon's sphere of influence
  NoReturn,     // a lunar pass and no Earth minimum within the flight
  Fault
};
inline constexpr int kOutcomeClasses = 7;

// free-return, steep-return, high-return, moon-impact, no-lunar-pass, no-return, fault.
std::string_view OutcomeName(OutcomeClass c);
std::optional<OutcomeClass> OutcomeFromName(std::string_view name);

// The entry corridor: the perigee altitudes (km) of a return that the atmosphere catches
// without burning the probe up or letting it skip out again.
struct Corridor {
  long double low = 10;
  long double high = 60;
  friend bool operator==(const Corridor&, const Corridor&) = default;
};

// The run options a sweep keeps for all its runs.
struct SweepSettings {
  FixedOptions fixed;  // speed and angle are each grid point's
  Corridor corridor;
  Model model = Model::Designed;
};

struct SweepRow {
  GridPoint point;
  OutcomeClass outcome = OutcomeClass::NoReturn;
  EncounterResults encounters;    // empty for a fault
  JacobiResults jacobi;           // empty for a fault
  long double earthEndRadii = 0;  // distance from the Earth's centre at the end, Earth radii
  std::int32_t steps = 0;
  std::string fault;  // the fault's message and step
};

// The class of a completed run. A Moon impact first ends the flight; a lunar pass is a
// closest Moon approach inside the sphere of influence, before any Earth impact; after it the
// return's perigee altitude against the corridor decides, an Earth impact counting as steep.
OutcomeClass Classify(const EncounterResults& r, const Corridor& corridor);

// Whether a class is a return after a lunar pass, whose perigee lies below, inside or above the
// corridor: steep, free or high.
constexpr bool HasReturn(OutcomeClass c) {
  return c == OutcomeClass::SteepReturn || c == OutcomeClass::FreeReturn ||
         c == OutcomeClass::HighReturn;
}

// Runs the grid point through the settings' model with the encounter and Jacobi observers, on `sim`
// (whose memo may be shared). A floating-point fault gives a row of class Fault with its message.
SweepRow RunSweepPoint(Simulation& sim, const SweepSettings& settings, const GridPoint& point);

// RunSweepPoint with the flight run by `fly` (the parameters with the point's start values, the
// observers of the row) in place of the settings' model.
using PointFlight =
    std::function<void(Simulation& sim, const StartParameters& parameters, RunObserver& observer)>;
SweepRow RunSweepPointWith(Simulation& sim, const SweepSettings& settings, const GridPoint& point,
                           const PointFlight& fly);

}  // namespace orvask
