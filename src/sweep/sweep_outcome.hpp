#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/encounter_observer.hpp"
#include "analysis/jacobi.hpp"
#include "converged/model.hpp"
#include "run/simulation.hpp"
#include "run/start_parameters.hpp"
#include "sweep/sweep_grid.hpp"

// What one run of a sweep gives.

namespace orvask {

enum class OutcomeClass { FreeReturn, MoonImpact, EarthImpact, NoReturn, Fault };
inline constexpr int kOutcomeClasses = 5;

// free-return, moon-impact, earth-impact, no-return, fault.
std::string_view OutcomeName(OutcomeClass c);
std::optional<OutcomeClass> OutcomeFromName(std::string_view name);

// The default of --return-re: a return counts within two Earth radii of the centre.
inline constexpr long double kDefaultReturnEarthRadii = 2;

// The run options a sweep keeps for all its runs.
struct SweepSettings {
  ParameterTexts texts;  // with '.'; speed and angle are replaced by each grid point's
  long double returnEarthRadii = kDefaultReturnEarthRadii;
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

// The class of a completed run: the first impact decides; else a free return passed the Moon
// (outside its surface, as no impact happened) and came back within `returnEarthRadii` of the
// Earth's centre; else no return.
OutcomeClass Classify(const EncounterResults& r, long double returnEarthRadii);

// Runs the grid point through the settings' model with the encounter and Jacobi observers, on `sim`
// (whose memo may be shared). A floating-point fault gives a row of class Fault with its message.
SweepRow RunSweepPoint(Simulation& sim, const SweepSettings& settings, const GridPoint& point);

}  // namespace orvask
