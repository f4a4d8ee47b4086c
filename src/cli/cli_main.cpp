// orvask-cli's command line, the same in both programs: the headless orvask-cli and the drawing
// program it hands the pictures to.

#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_options.hpp"
#include "cli/command_table.hpp"
#include "cli/correction_command.hpp"
#include "cli/drawing_commands.hpp"
#include "cli/export_command.hpp"
#include "cli/find_command.hpp"
#include "cli/flight_summary.hpp"
#include "cli/interruption.hpp"
#include "cli/key_value_json.hpp"
#include "cli/standard_output.hpp"
#include "cli/sweep_command.hpp"
#include "cli/usage_text.hpp"
#include "converged/converged_flight.hpp"
#include "flight/fp_fault.hpp"
#include "run/number_text.hpp"
#include "run/run_flight.hpp"
#include "run/step_control_log.hpp"

namespace orvask::cli {
namespace {

// Exit statuses, as the usage text lists them.
constexpr int kExitOk = 0;
constexpr int kExitNotFound = 1;
constexpr int kExitBadInput = 2;
constexpr int kExitFault = 3;

struct Outcome {
  std::string out;   // what goes to stdout
  std::string note;  // what goes to stderr first, if anything
  std::optional<FloatingPointError> fault;
  std::int32_t faultStep = 0;
};

// The command's flights, o.repeat times, each timed; with --draw as the window's GO draws them.
// A fault ends the runs (in r), the probe put back to the start of the faulting step.
struct TimedRuns {
  ParameterTexts texts;  // as the last run wrote them back
  FlightStatistics stats;
  double firstMs = 0;
  double minMs = 0;
};

TimedRuns RunTimed(const Options& o, int& argc, char** argv, DrawingCommands* drawing,
                   Simulation& sim, Outcome& r) {
  // With --draw, the views as the window holds them after start-up, painted before any clock.
  if (o.draw)
    drawing->PrepareViews(sim, argc, argv);
  TimedRuns t{o.texts, {}, 0, 0};
  sim.parameters.burns = o.burns;  // the texts hold all else
  for (int run = 0; run < o.repeat && !r.fault; ++run) {
    t.texts = o.texts;
    t.stats = FlightStatistics{};
    const auto start = std::chrono::steady_clock::now();
    try {
      if (o.draw) {
        drawing->RunDrawn(o.model, sim, t.texts, t.stats);
      } else {
        // Only `track` prints the track; the others need none recorded.
        RunModelFlight(o.model, sim, t.texts, ".", t.stats,
                       o.command == "track" ? Track::Recorded : Track::NotRecorded);
      }
    } catch (const FloatingPointError& e) {
      // The options were read up front, so the fault is in a step, which was not counted.
      r.fault = e;
      r.faultStep = sim.counters.steps;
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (r.fault)
      sim.probe = ProbeAtStepStart(sim, o.texts, r.faultStep);  // the state before the fault
    if (run == 0)
      t.firstMs = ms;
    t.minMs = run == 0 ? ms : std::min(t.minMs, ms);
  }
  return t;
}

// What summary, log and track print of the runs, into r.
void FlightOutput(const Options& o, const Simulation& sim, const TimedRuns& t, Outcome& r) {
  std::string& out = r.out;
  if (o.command == "summary") {
    out += FiguresText(sim, t.stats, t.texts, o.model, o.corridor, r.fault.has_value());
    if (r.fault) {
      out += FaultLine(r.fault->kind(), r.faultStep) + '\n';
    } else if (o.checkStep) {
      for (const std::string& line :
           StepCheckLines(o.model, sim, o.texts, t.stats.encounters.results()))
        out += line + '\n';
    }
    out += "compute_ms=" + FormatFixed(t.firstMs, 3, ".") + '\n';
    if (o.repeat > 1 && !r.fault)
      out += "compute_ms_min=" + FormatFixed(t.minMs, 3, ".") + '\n';
  } else if (o.command == "log") {
    if (o.model == Model::Converged) {
      r.note = "log: the converged model has no step control, its log is empty";
      return;
    }
    for (const std::string& line : LogTexts(sim.log, "."))
      out += line + '\n';
  } else if (o.command == "track") {
    for (std::int32_t i = 0; i < sim.track.count(); ++i) {
      const TrackEntry e = sim.track.Entry(i);
      out += FormatInteger(i) + ' ' + FormatInteger(e.probeTransfer.x) + ' ' +
             FormatInteger(e.probeTransfer.y) + ' ' + FormatInteger(e.moonTransfer.x) + ' ' +
             FormatInteger(e.moonTransfer.y) + ' ' + FormatInteger(e.probeMoon.x) + ' ' +
             FormatInteger(e.probeMoon.y) + ' ' + FormatFixed(e.speed, 6, ".") + '\n';
    }
  }
}

// The run's figures for one command. A floating-point fault ends the runs; the figures are then
// those of the steps completed before it. Other errors throw and nothing is printed.
Outcome Execute(const Options& o, int& argc, char** argv, DrawingCommands* drawing) {
  Outcome r;
  if (o.command == "render") {
    r.fault = drawing->Render(o, argc, argv);
    return r;
  }
  if (o.command == "animate") {
    r.fault = drawing->Animate(o, argc, argv);
    return r;
  }
  if (o.command == "export") {
    try {
      ExportStates(o);
    } catch (const FloatingPointError& e) {
      r.fault = e;  // nothing is written: the table would end before the flight does
    }
    return r;
  }
  Simulation sim;
  const TimedRuns t = RunTimed(o, argc, argv, drawing, sim, r);
  FlightOutput(o, sim, t, r);
  return r;
}

int Main(int argc, char** argv, DrawingCommands* drawing) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    const Options o = ParseOptions(args);
    if (o.help || o.version) {
      if (o.version)
        WriteStandardOutput(kVersion);
      else
        WriteStandardOutput(o.command.empty() ? UsageText() : CommandHelp(*FindCommand(o.command)));
      return kExitOk;
    }
    if (drawing == nullptr && NeedsDrawing(o))
      return ExecDrawingProgram(argv);
    for (const std::string& note : o.notes)
      std::cerr << "orvask-cli: " << note << '\n';
    if (o.command == "sweep" || o.command == "sweep-merge") {
      if (o.command == "sweep")
        SweepCommand(o, argc, argv, drawing);
      else
        SweepMergeCommand(o, argc, argv, drawing);
      return kExitOk;
    }
    if (o.command == "find-free-return" || o.command == "find-correction") {
      const bool correction = o.command == "find-correction";
      const FindResult found = correction ? FindCorrectionCommand(o) : FindFreeReturnCommand(o);
      WriteStandardOutput(
          o.json ? KeyValueJson(found.out, correction ? kCorrectionJsonKeys : kSummaryJsonKeys)
                 : found.out);
      if (!found.message.empty())
        std::cerr << "orvask-cli: " << o.command << ": " << found.message << '\n';
      return found.found ? kExitOk : kExitNotFound;
    }
    const Outcome r = Execute(o, argc, argv, drawing);
    if (!r.note.empty())
      std::cerr << "orvask-cli: " << r.note << '\n';
    WriteStandardOutput(o.json ? KeyValueJson(r.out, kSummaryJsonKeys) : r.out);
    if (r.fault) {
      std::cerr << "orvask-cli: " << r.fault->what();
      if (o.command != "render" && o.command != "export" && o.command != "animate")
        std::cerr << " (step " << r.faultStep << ')';
      std::cerr << '\n';
      return kExitFault;
    }
    return kExitOk;
  } catch (const Interrupted& e) {
    std::cerr << "orvask-cli: " << e.what() << '\n';
    EndAsSignalled(e.signal());
  } catch (const UsageError& e) {
    std::cerr << "orvask-cli: " << e.what() << '\n'
              << "Try 'orvask-cli " << (e.command().empty() ? "" : e.command() + " ")
              << "--help'\n";
  } catch (const std::exception& e) {
    std::cerr << "orvask-cli: " << e.what() << '\n';
  }
  return kExitBadInput;
}

}  // namespace

bool NeedsDrawing(const Options& o) {
  return !o.help && !o.version &&
         (o.command == "render" || o.command == "animate" || o.draw || !o.pngPath.empty());
}

int CliMain(int argc, char** argv, DrawingCommands* drawing) {
  HoldStandardDescriptors();
  const int status = Main(argc, argv, drawing);
  // A signal that came while outputs were being put in place ends the program once they are.
  if (const int signal = CaughtSignal())
    EndAsSignalled(signal);
  // A note or message that could not be written (standard error closed or full) makes a
  // success a failure, as for standard output.
  std::cerr.flush();
  if (status == kExitOk && (!std::cerr || std::ferror(stderr) != 0))
    return kExitBadInput;
  return status;
}

}  // namespace orvask::cli
