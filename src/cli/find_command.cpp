/*
 * Searches for a start speed and angle whose flight meets the wanted perilune and perigee
 * altitudes, and writes the answer as key=value text. The options become sweep settings and a
 * first guess, TargetFreeReturn iterates from there, and MissedTargets tests the result again from
 * its printed digits. Only an answer that passes both gets figures, first for the exact values,
 * then for a flight from the values rounded to the window's decimals.
 */
#include "cli/find_command.hpp"

#include <chrono>
#include <cmath>

#include "analysis/state_table.hpp"
#include "cli/answer_check.hpp"
#include "cli/flight_summary.hpp"
#include "converged/converged_flight.hpp"
#include "converged/model.hpp"
#include "run/number_text.hpp"
#include "run/run_flight.hpp"
#include "sweep/sweep_runner.hpp"

namespace orvask::cli {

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
  // Taken here so that search_ms leaves out the check below and the window flight.
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

  FindResult r;
  if (!t.converged) {
    r.message = "not converged after " + FormatInteger(t.iterations) + " iterations and " +
                FormatInteger(t.runs) + " runs: " + t.reason;
    return r;
  }
  r.message =
      MissedTargets(o, ExactNumberText(t.start.speed), ExactNumberText(t.start.angle), o.burns,
                    {o.periluneAlt, o.perigeeAlt}, "from the printed speed and angle");
  // An empty text means both altitudes were reached; otherwise it is the reason, and found stays
  // false.
  if (!r.message.empty())
    return r;
  r.found = true;
  // The answer stays found: the targets are met, and only the corridor keeps it from counting as a
  // free return.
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
  // The rounded texts are read back, so the flight starts from just what is printed: a speed of
  // 10.91234 flies as 10.912.
  const SweepRow window = runFlight(sim, settings, {ParseReal(speed, "."), ParseReal(angle, ".")});
  r.out += "window_speed=" + speed + '\n' + "window_angle=" + angle + '\n';
  r.out += FigureLines(window, o.corridor, "window_");
  r.out += "model=" + std::string(ModelName(o.model)) + '\n';
  return r;
}

}  // namespace orvask::cli
