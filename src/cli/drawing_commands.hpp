#pragma once

#include <optional>
#include <string>

#include "cli/cli_options.hpp"
#include "cli/flight_summary.hpp"
#include "flight/fp_fault.hpp"
#include "run/simulation.hpp"
#include "run/start_parameters.hpp"
#include "sweep/sweep_map_entries.hpp"
#include "sweep/sweep_table.hpp"

namespace orvask::cli {

// What needs Qt Gui: the pictures. orvask-cli itself has none of it and hands every command
// that asks for a picture to the drawing program (orvask-cli-draw), which links this part;
// the headless commands so never load the GUI libraries.
class DrawingCommands {
 public:
  virtual ~DrawingCommands() = default;
  // render: computes the run and writes its views (RenderViews).
  virtual std::optional<FloatingPointError> Render(const Options& o, int& argc, char** argv) = 0;
  // animate: computes the run and writes its replay as a video, a GIF or PNG frames
  // (AnimateFlight); nothing is written when the run ends in a fault, which is returned.
  virtual std::optional<FloatingPointError> Animate(const Options& o, int& argc, char** argv) = 0;
  // --draw: the views as the window holds them after start-up, painted before any run.
  virtual void PrepareViews(Simulation& sim, int& argc, char** argv) = 0;
  // One run of --draw: the window's GO, the statistics beside its drawing, the flight in
  // `model`.
  virtual void RunDrawn(Model model, Simulation& sim, ParameterTexts& texts,
                        FlightStatistics& stats) = 0;
  // --png of sweep and sweep-merge: the map of the entries as PNG, with `subtitle` when given
  // in place of the one the table gives and its legend counting `counts` when given (the runs
  // of a refined map, whose finest cells repeat them) in place of the entries; `path` names it
  // in errors.
  virtual std::string SweepMapPng(const SweepMapEntries& entries,
                                  const std::optional<MapCounts>& counts,
                                  const std::optional<std::string>& subtitle,
                                  const std::string& path, int argc, char** argv) = 0;
};

// Whether the options ask for a picture: render, animate, --draw, a sweep's --png.
bool NeedsDrawing(const Options& o);

// Runs the drawing program with the same arguments in place of this process; returns (the
// exit status of a failure) only when it cannot be started.
int ExecDrawingProgram(char** argv);

// The whole command line: options, command, output, exit status. Without `drawing` a command
// that needs it runs in the drawing program.
int CliMain(int argc, char** argv, DrawingCommands* drawing);

}  // namespace orvask::cli
