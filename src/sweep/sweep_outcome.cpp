/*
 * Flies one grid point and sorts the result into an outcome class. RunSweepPoint hands the
 * settings' model to RunSweepPointWith, which sets the start values, flies with two observers,
 * fills the row from them and from the simulation's end state, and calls Classify last. A
 * floating-point fault leaves this path early with a shorter row.
 */
#include "sweep/sweep_outcome.hpp"

#include <array>
#include <cmath>

#include "converged/converged_flight.hpp"
#include "flight/constants.hpp"
#include "flight/fp_fault.hpp"
#include "run/number_text.hpp"
#include "run/observer_list.hpp"

namespace orvask {
namespace {

// In the order of OutcomeClass, as both lookups below convert between enum value and index.
constexpr std::array<std::string_view, kOutcomeClasses> kNames{
    "free-return",   "steep-return", "high-return", "moon-impact",
    "no-lunar-pass", "no-return",    "fault"};

}  // namespace

std::string_view OutcomeName(OutcomeClass c) {
  return kNames[static_cast<std::size_t>(c)];
}

std::optional<OutcomeClass> OutcomeFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name)
      return static_cast<OutcomeClass>(i);
  }
  return std::nullopt;
}

OutcomeClass Classify(const EncounterResults& r, const Corridor& corridor) {
  if (r.impact && r.impact->body == Body::Moon)
    return OutcomeClass::MoonImpact;
  const PassFigures f = FiguresOf(r);
  // Moon impacts have returned above, so an impact left here is the Earth's.
  const bool earthImpact = r.impact.has_value();
  // The pass must come strictly before the impact: closest approach at t = 70 with an impact at t
  // = 50 is no lunar pass, the reverse a steep return.
  if (!f.lunarPass || (earthImpact && !(r.moonClosest->t < r.impact->point.t)))
    return OutcomeClass::NoLunarPass;  // fell back, or stayed an Earth orbit
  if (earthImpact)
    return OutcomeClass::SteepReturn;
  if (!f.perigee)
    return OutcomeClass::NoReturn;
  // Both bounds belong to the corridor: with 10 to 60, a perigee of 10 or 60 is a free return.
  if (f.perigee->km < corridor.low)
    return OutcomeClass::SteepReturn;
  if (f.perigee->km > corridor.high)
    return OutcomeClass::HighReturn;
  return OutcomeClass::FreeReturn;
}

SweepRow RunSweepPoint(Simulation& sim, const SweepSettings& settings, const GridPoint& point) {
  return RunSweepPointWith(sim, settings, point,
                           [&](Simulation& s, const StartParameters& p, RunObserver& o) {
                             // No replay of a sweep's runs: no track.
                             RunModelFlight(settings.model, s, p, o, Track::NotRecorded);
                           });
}

SweepRow RunSweepPointWith(Simulation& sim, const SweepSettings& settings, const GridPoint& point,
                           const PointFlight& fly) {
  SweepRow row;
  row.point = point;
  StartParameters parameters = settings.fixed.parameters();
  // Comes after the copy of the fixed options, so the point's speed and angle replace theirs.
  SetStart(parameters, point.start.speed, point.start.angle);
  EncounterObserver encounters;
  JacobiObserver jacobi;
  ObserverPair both(encounters, jacobi);
  try {
    // The code after this reads steps, time and probe from sim, so fly must leave the flight's end
    // state there. Other exceptions pass to the caller.
    fly(sim, parameters, both);
  } catch (const FloatingPointError& e) {
    row.outcome = OutcomeClass::Fault;
    row.steps = sim.counters.steps;
    row.fault = std::string(e.what()) + " at step " + FormatInteger(sim.counters.steps);
    return row;
  }
  row.steps = sim.counters.steps;
  row.jacobi = jacobi.results();  // the start's integral even for a run of no step
  if (row.steps > 0)
    row.encounters = encounters.results();
  // As the summary's earth_end_re: the Earth at the time the counters reached.
  const EarthMoonState end =
      EarthMoonPosition(sim.constants, static_cast<long double>(sim.counters.t));
  // Dividing by the Earth's radius makes 1 the surface.
  row.earthEndRadii = std::hypot(sim.probe.X - end.xE, sim.probe.Y - end.yE) / kEarthRadius;
  row.outcome = Classify(row.encounters, settings.corridor);
  return row;
}

}  // namespace orvask
