#include "cli/find_command.hpp"

#include <chrono>

#include "cli/flight_summary.hpp"
#include "run/number_text.hpp"
#include "run/run_flight.hpp"
#include "sweep/free_return_search.hpp"
#include "sweep/sweep_runner.hpp"

namespace orvask::cli {

FindResult FindFreeReturnCommand(const Options& o) {
  const auto start = std::chrono::steady_clock::now();
  SweepSettings settings;
  settings.texts = o.texts;
  settings.returnEarthRadii = o.returnEarthRadii;
  const FreeReturnGoal goal{o.moonKm, o.returnEarthRadii};
  const int jobs = o.jobs > 0 ? o.jobs : AvailableCores();
  const std::shared_ptr<EarthMoonMemo> memo = FilledMemo();
  const FreeReturnSearch search = SearchFreeReturn(settings, goal, jobs, memo);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  FindResult r;
  const std::string range = "speed " + search.coarse.speed.Text(0) + " to " +
                            search.coarse.speed.Text(search.coarse.speed.count - 1) +
                            " km/s, angle " + search.coarse.angle.Text(0) + " to " +
                            search.coarse.angle.Text(search.coarse.angle.count - 1) + " degrees";
  if (!search.best) {
    r.message = "no free return (back within " + o.returnRe + " Earth radii) in the range " +
                range + "; try another --speed and --angle";
    return r;
  }

  // The found values as a user types them, run once more the way summary runs them.
  Simulation sim;
  sim.memo = memo;
  ParameterTexts texts = o.texts;
  texts[Index(Field::StartGeschw)] = search.best->point.speed;
  texts[Index(Field::StartWinkel)] = search.best->point.angle;
  FlightStatistics stats;
  RunFlight(sim, texts, ".", stats);
  if (Classify(stats.encounters.results(), o.returnEarthRadii) != OutcomeClass::FreeReturn) {
    r.message = "the flight with speed " + texts[Index(Field::StartGeschw)] + " and angle " +
                texts[Index(Field::StartWinkel)] + " is no free return when run again";
    return r;
  }
  r.found = true;
  r.out = "found_speed=" + texts[Index(Field::StartGeschw)] + '\n' +
          "found_angle=" + texts[Index(Field::StartWinkel)] + '\n' +
          "target_moon_km=" + FormatFixed(o.moonKm, 1, ".") + '\n' + "searched=" + range + '\n' +
          "search_runs=" + FormatInteger(search.runs) + '\n' +
          "search_ms=" + FormatFixed(ms, 1, ".") + '\n';
  for (const std::string& line : SummaryLines(sim, stats, texts))
    r.out += line + '\n';
  return r;
}

}  // namespace orvask::cli
