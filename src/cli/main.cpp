// orvask-cli: the flight computation of the window without the window.

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_options.hpp"
#include "cli/export_command.hpp"
#include "cli/flight_summary.hpp"
#include "cli/render_views.hpp"
#include "run/number_text.hpp"
#include "run/run_flight.hpp"
#include "run/step_control_log.hpp"

namespace orvask::cli {
namespace {

// Writes the run's figures for one command into `out`; nothing is printed on failure.
std::string Execute(const Options& o, int argc, char** argv) {
  std::string out;
  if (o.command == "render") {
    RenderViews(o, argc, argv);
    return out;
  }
  if (o.command == "export") {
    ExportStates(o);
    return out;
  }
  Simulation sim;
  ParameterTexts texts = o.texts;
  FlightStatistics stats;
  double firstMs = 0;
  double minMs = 0;
  for (int run = 0; run < o.repeat; ++run) {
    texts = o.texts;
    stats = FlightStatistics{};
    const auto start = std::chrono::steady_clock::now();
    RunFlight(sim, texts, ".", stats);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (run == 0)
      firstMs = ms;
    minMs = run == 0 ? ms : std::min(minMs, ms);
  }

  if (o.command == "summary") {
    for (const std::string& line : SummaryLines(sim, stats, texts))
      out += line + '\n';
    out += "compute_ms=" + FormatFixed(firstMs, 3, ".") + '\n';
    if (o.repeat > 1)
      out += "compute_ms_min=" + FormatFixed(minMs, 3, ".") + '\n';
  } else if (o.command == "log") {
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
  return out;
}

}  // namespace
}  // namespace orvask::cli

int main(int argc, char** argv) {
  using namespace orvask::cli;
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    const Options o = ParseOptions(args);
    if (o.help) {
      std::cout << kUsage;
      return 0;
    }
    std::cout << Execute(o, argc, argv) << std::flush;
    return 0;
  } catch (const UsageError& e) {
    std::cerr << "orvask-cli: " << e.what() << '\n' << kUsage;
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
  }
  return 2;
}
