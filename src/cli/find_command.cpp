#include "cli/find_command.hpp"

#include <chrono>
#include <cmath>

#include "analysis/state_table.hpp"
#include "cli/flight_summary.hpp"
#include "converged/converged_flight.hpp"
#include "converged/model.hpp"
#include "run/number_text.hpp"
#include "run/run_flight.hpp"
#include "sweep/sweep_runner.hpp"

namespace orvask::cli {
namespace {

// The figures of a flight as key=value lines, each key after `prefix`.
std::string FigureLines(const SweepRow& row, const Corridor& corridor, const std::string& prefix) {
  std::string out;
  for (const std::string& line : PassLines(row.encounters, row.steps > 0))
    out += prefix + line + '\n';
  out += prefix + OutcomeLine(row.encounters, corridor, row.outcome == OutcomeClass::Fault) + '\n';
  return out;
}

// Why the flight of `speed` and `angle` (texts) with the options' others, run as summary runs
// it, does not reach the altitudes wanted within kTargetTolerance; empty when it does.
std::string MissedTargets(const Options& o, const std::string& speed, const std::string& angle) {
  ParameterTexts texts = o.texts;
  texts[Index(Field::StartGeschw)] = speed;
  texts[Index(Field::StartWinkel)] = angle;
  Simulation sim;
  sim.parameters.burns = o.burns;
  EncounterObserver encounters;
  try {
    RunModelFlight(o.model, sim, texts, ".", encounters, Track::NotRecorded);
  } catch (const FloatingPointError& e) {
    return std::string("its flight ended in a fault: ") + e.what();
  }
  const PassFigures f = FiguresOf(encounters.results());
  const auto km = [](const std::optional<Altitude>& a) {
    return a ? FormatFixed(a->km, 4, ".") + " km" : std::string("none");
  };
  const auto met = [](const std::optional<Altitude>& a, long double wanted) {
    return a && std::fabs(a->km - wanted) <= kTargetTolerance;
  };
  if (met(f.perilune, o.periluneAlt) && met(f.perigee, o.perigeeAlt))
    return {};
  return "the answer's flight run again from the printed speed and angle reaches perilune " +
         km(f.perilune) + " and perigee " + km(f.perigee) + ", not " +
         FormatFixed(o.periluneAlt, 3, ".") + " and " + FormatFixed(o.perigeeAlt, 3, ".") +
         " km within " + FormatFixed(kTargetTolerance, 3, ".") + " km";
}

}  // namespace

FindResult FindFreeReturnCommand(const Options& o, const FlightRunner& runFlight) {
  const auto start = std::chrono::steady_clock::now();
  SweepSettings settings;
  settings.fixed = FixedOptions(o.texts, o.burns);
  settings.corridor = o.corridor;
  settings.model = o.model;
  const StartPoint guess{ParseReal(o.texts[Index(Field::StartGeschw)], "."),
                         ParseReal(o.texts[Index(Field::StartWinkel)], ".")};
  TargeterSetup setup;
  setup.jobs = o.jobs > 0 ? o.jobs : AvailableCores();
  setup.runFlight = runFlight;
  setup.memo = FilledMemo();
  const TargeterResult t = TargetFreeReturn(settings, guess, {o.periluneAlt, o.perigeeAlt}, setup);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

  FindResult r;
  if (!t.converged) {
    r.message = "not converged after " + FormatInteger(t.iterations) + " iterations and " +
                FormatInteger(t.runs) + " runs: " + t.reason;
    return r;
  }
  r.message = MissedTargets(o, ExactNumberText(t.start.speed), ExactNumberText(t.start.angle));
  if (!r.message.empty())
    return r;
  r.found = true;
  if (t.row.outcome != OutcomeClass::FreeReturn) {
    r.message = "the answer is a " + std::string(OutcomeName(t.row.outcome)) +
                ", not a free return: the perigee wanted, " + FormatFixed(o.perigeeAlt, 3, ".") +
                " km, lies on or outside the corridor " + ShortestDecimal(o.corridor.low) + ":" +
                ShortestDecimal(o.corridor.high) + " km";
  }
  r.out = "target_perilune_alt_km=" + FormatFixed(o.periluneAlt, 3, ".") + '\n' +
          "target_perigee_alt_km=" + FormatFixed(o.perigeeAlt, 3, ".") + '\n' + "coarse=" +
          (t.coarse ? "speed " + t.coarse->speed.Spec() + " angle " + t.coarse->angle.Spec()
                    : std::string("none")) +
          '\n';
  r.out += "speed=" + ExactNumberText(t.start.speed) + '\n' +
           "angle=" + ExactNumberText(t.start.angle) + '\n';
  r.out += FigureLines(t.row, o.corridor, "");
  r.out += "iterations=" + FormatInteger(t.iterations) + '\n' + "runs=" + FormatInteger(t.runs) +
           '\n' + "search_ms=" + FormatFixed(ms, 1, ".") + '\n';

  // The nearest values the window's fields hold, and their flight: the corridor is narrower
  // than the fields' last decimals.
  const std::string speed = FormatFixed(t.start.speed, 3, ".");
  const std::string angle = FormatFixed(t.start.angle, 1, ".");
  Simulation sim;
  sim.memo = setup.memo;
  const SweepRow window = runFlight(sim, settings, {ParseReal(speed, "."), ParseReal(angle, ".")});
  r.out += "window_speed=" + speed + '\n' + "window_angle=" + angle + '\n';
  r.out += FigureLines(window, o.corridor, "window_");
  r.out += "model=" + std::string(ModelName(o.model)) + '\n';
  return r;
}

}  // namespace orvask::cli
