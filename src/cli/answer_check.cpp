/*
 * Flies a targeter's answer again and compares the altitudes reached with those wanted, and prints
 * a sweep row's figures as prefixed lines. The check gives its verdict as text: a miss or a fault
 * in the flight is a reason in words, and an empty string means success.
 */
#include "cli/answer_check.hpp"

#include <cmath>

#include "analysis/encounter_observer.hpp"
#include "analysis/pass_figures.hpp"
#include "cli/flight_summary.hpp"
#include "converged/converged_flight.hpp"
#include "flight/fp_fault.hpp"
#include "run/number_text.hpp"
#include "sweep/free_return_targeter.hpp"

namespace orvask::cli {

std::string MissedTargets(const Options& o, const std::string& speed, const std::string& angle,
                          const Burns& burns, const WantedAltitudes& wanted,
                          const std::string& from) {
  ParameterTexts texts = o.texts;
  texts[Index(Field::StartGeschw)] = speed;
  texts[Index(Field::StartWinkel)] = angle;
  Simulation sim;
  sim.parameters.burns = burns;
  EncounterObserver encounters;
  try {
    RunModelFlight(o.model, sim, texts, ".", encounters, Track::NotRecorded);
  } catch (const FloatingPointError& e) {
    return std::string("its flight ended in a fault: ") + e.what();
  }
  const PassFigures f = FiguresOf(encounters.results());
  const struct {
    const char* name;
    const std::optional<Altitude>& reached;
    const std::optional<long double>& wanted;
  } targets[] = {{"perilune", f.perilune, wanted.perilune}, {"perigee", f.perigee, wanted.perigee}};
  // With no altitude wanted nothing is compared, so `met` stays true and the result is empty.
  bool met = true;
  std::string reached;
  std::string wantedText;
  for (const auto& t : targets) {
    if (!t.wanted)
      continue;
    // A pass that did not happen counts as a miss, and testing `t.reached` first keeps the empty
    // optional from being read. A deviation of exactly the tolerance still passes.
    met = met && t.reached && std::fabs(t.reached->km - *t.wanted) <= kTargetTolerance;
    // Taken before `reached` grows, so both lists get " and " at the same target.
    const std::string joint = reached.empty() ? "" : " and ";
    reached += joint + t.name + " " +
               (t.reached ? FormatFixed(t.reached->km, 4, ".") + " km" : std::string("none"));
    wantedText += joint + FormatFixed(*t.wanted, 3, ".");
  }
  if (met)
    return {};
  return "the answer's flight run again " + from + " reaches " + reached + ", not " + wantedText +
         " km within " + FormatFixed(kTargetTolerance, 3, ".") + " km";
}

std::string FigureLines(const SweepRow& row, const Corridor& corridor, const std::string& prefix) {
  std::string out;
  for (const std::string& line : PassLines(row.encounters, row.steps > 0))
    out += prefix + line + '\n';
  out += prefix + OutcomeLine(row.encounters, corridor, row.outcome == OutcomeClass::Fault) + '\n';
  return out;
}

}  // namespace orvask::cli
