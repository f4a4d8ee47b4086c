// The CLI's path from the argument list (one argument per line of the input) through option
// and parameter reading to a short run and its summary lines. ParseOptions may only throw
// UsageError; a run may only end in a FloatingPointError. The flight is cut to at most 0.2 days
// so that a run takes milliseconds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/cli_options.hpp"
#include "cli/flight_summary.hpp"
#include "run/number_text.hpp"
#include "run/run_flight.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orvask;
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  std::size_t start = 0;
  while (start <= input.size()) {
    const std::size_t end = std::min(input.find('\n', start), input.size());
    args.push_back(input.substr(start, end - start));
    start = end + 1;
  }

  cli::Options o;
  try {
    o = cli::ParseOptions(args);
  } catch (const cli::UsageError&) {
    return 0;
  }
  if (o.help || o.version)
    return 0;
  std::string& days = o.texts[Index(Field::Flugdauer)];
  const long double d = ParseReal(days, ".");  // checked by ParseOptions
  if (!(d >= 0 && d <= 0.2L))
    days = "0.2";

  static Simulation sim;  // reused, as --repeat does
  ParameterTexts texts = o.texts;
  cli::FlightStatistics stats;
  try {
    RunFlight(sim, texts, ".", stats);
  } catch (const FloatingPointError& e) {
    sim.probe = cli::ProbeAtStepStart(sim, o.texts, sim.counters.steps);
    (void)cli::FaultLine(e.kind(), sim.counters.steps);
  }
  (void)cli::SummaryLines(sim, stats, texts);
  return 0;
}
