#include "sweep/sweep_outcome.hpp"

#include <array>
#include <cmath>

#include "flight/constants.hpp"
#include "flight/fp_fault.hpp"
#include "run/number_text.hpp"
#include "run/run_flight.hpp"

namespace orvask {
namespace {

constexpr std::array<std::string_view, kOutcomeClasses> kNames{
    "free-return", "moon-impact", "earth-impact", "no-return", "fault"};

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

OutcomeClass Classify(const EncounterResults& r, long double returnEarthRadii) {
  if (r.impact)
    return r.impact->body == Body::Moon ? OutcomeClass::MoonImpact : OutcomeClass::EarthImpact;
  if (r.moonClosest && r.earthReturn &&
      r.earthReturn->distance <= returnEarthRadii * kEarthRadius) {
    return OutcomeClass::FreeReturn;
  }
  return OutcomeClass::NoReturn;
}

SweepRow RunSweepPoint(Simulation& sim, const SweepSettings& settings, const GridPoint& point) {
  SweepRow row;
  row.point = point;
  ParameterTexts texts = settings.texts;
  texts[Index(Field::StartGeschw)] = point.speed;
  texts[Index(Field::StartWinkel)] = point.angle;
  EncounterObserver encounters;
  try {
    RunFlight(sim, texts, ".", encounters, Track::NotRecorded);  // no replay of a sweep's runs
  } catch (const FloatingPointError& e) {
    row.outcome = OutcomeClass::Fault;
    row.steps = sim.counters.steps;
    row.fault = std::string(e.what()) + " at step " + FormatInteger(sim.counters.steps);
    return row;
  }
  row.steps = sim.counters.steps;
  if (row.steps > 0)
    row.encounters = encounters.results();
  // As the summary's earth_end_re: the Earth at the time the counters reached.
  const EarthMoonState end =
      EarthMoonPosition(sim.constants, static_cast<long double>(sim.counters.t));
  row.earthEndRadii = std::hypot(sim.probe.X - end.xE, sim.probe.Y - end.yE) / kEarthRadius;
  row.outcome = Classify(row.encounters, settings.returnEarthRadii);
  return row;
}

}  // namespace orvask
