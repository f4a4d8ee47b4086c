/*
 * Turns the options into a correction task, lets FindCorrection search for the burn, and flies the
 * printed answer again before reporting it. The result returns early, with a message and no
 * figures, when the search does not converge or the repeated flight misses its targets; otherwise
 * its output is built up as key=value lines.
 */
#include "cli/correction_command.hpp"

#include <chrono>

#include "cli/answer_check.hpp"
#include "cli/flight_summary.hpp"
#include "run/number_text.hpp"
#include "sweep/correction_targeter.hpp"
#include "sweep/sweep_runner.hpp"

namespace orvask::cli {
namespace {

std::string Target(const std::optional<long double>& km) {
  return km ? FormatFixed(*km, 3, ".") : std::string("none");
}

}  // namespace

FindResult FindCorrectionCommand(const Options& o, const FlightRunner& runFlight) {
  const auto start = std::chrono::steady_clock::now();
  CorrectionTask task;
  task.settings.fixed = FixedOptions(o.texts, o.burns);
  task.settings.corridor = o.corridor;
  task.settings.model = o.model;
  task.start = {ParseReal(o.texts[Index(Field::StartGeschw)], "."),
                ParseReal(o.texts[Index(Field::StartWinkel)], ".")};
  // Dereferenced without a test, so the caller must have made sure that correctionAt is set.
  task.at = *o.correctionAt;
  if (o.periluneGiven)
    task.perilune = o.periluneAlt;
  // With neither altitude given, the perigee aims at the corridor's middle: limits 40 and 60 give
  // 50. With the perilune alone given, the perigee is left unset and the perilune is the single
  // target.
  if (o.perigeeGiven || !o.periluneGiven)
    task.perigee = o.perigeeGiven ? o.perigeeAlt : (o.corridor.low + o.corridor.high) / 2;
  task.limit = o.maxDeltaV;
  CorrectionSetup setup;
  setup.jobs = o.jobs > 0 ? o.jobs : AvailableCores();
  setup.runFlight = runFlight;
  setup.memo = FilledMemo();
  const CorrectionResult c = FindCorrection(task, setup);
  // Taken before the check flight below, so search_ms covers the setup and the search but not that
  // flight.
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

  FindResult r;
  if (!c.converged) {
    r.message = "not converged after " + FormatInteger(c.iterations) + " iterations and " +
                FormatInteger(c.runs) + " runs: " + c.reason;
    return r;
  }
  // The answer as printed, run again with the flight's burns and the printed one.
  Burns burns = o.burns;
  // Going through the text makes the check fly the digits shown in the burn= line rather than the
  // values held in c.burn.
  burns.push_back(ParseBurn(BurnText(c.burn)));
  r.message =
      MissedTargets(o, o.texts[Index(Field::StartGeschw)], o.texts[Index(Field::StartWinkel)],
                    burns, {task.perilune, task.perigee}, "with the printed burn");
  if (!r.message.empty())
    return r;
  r.found = true;
  // Seconds become hours here: 9000 is printed as 2.5000.
  r.out = "at_h=" + FormatFixed(task.at / 3600.0L, 4, ".") + '\n' +
          "target_perilune_alt_km=" + Target(task.perilune) + '\n' +
          "target_perigee_alt_km=" + Target(task.perigee) + '\n';
  r.out += "prograde_km_s=" + FormatFixed(c.burn.prograde, 20, ".") + '\n' +
           "normal_km_s=" + FormatFixed(c.burn.normal, 20, ".") + '\n' +
           "delta_v_km_s=" + FormatFixed(DeltaV(c.burn), 9, ".") + '\n' +
           "burn=" + BurnText(c.burn) + '\n';
  r.out += FigureLines(c.row, o.corridor, "");
  r.out += FigureLines(c.uncorrected, o.corridor, "uncorrected_");
  r.out += "iterations=" + FormatInteger(c.iterations) + '\n' + "runs=" + FormatInteger(c.runs) +
           '\n' + "search_ms=" + FormatFixed(ms, 1, ".") + '\n';
  r.out += "model=" + std::string(ModelName(o.model)) + '\n';
  return r;
}

}  // namespace orvask::cli
