#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "flight/fp_fault.hpp"
#include "flight/probe_state.hpp"
#include "run/run_loop.hpp"

namespace orvask::cli {

// Collects the figures of a run that the summary prints.
class FlightStatistics : public RunObserver {
 public:
  void BeforeStep(const Simulation& sim) override;
  void AfterStep(const Simulation& sim, std::int32_t index, const TrackEntry& entry,
                 const StepEvents& events) override;

  std::vector<std::int32_t> dayTickTimes;
  int hourTicks = 0;
  long double qMax = -1;
  std::int32_t qMaxStep = -1;
  long double moonMin = std::numeric_limits<long double>::infinity();  // km, centre distance
  std::int32_t moonMinTime = -1;                                       // s
  std::int32_t lastStepTime = -1;
  std::int32_t brakingTime = -1;
  ProbeState stepStart;  // the probe at the start of the latest step: the state before a fault
};

// The summary's line for a run that ended in `fault` at step `step` (0-based, as q_max_step):
// fault=<kind> at step <step>.
std::string FaultLine(FloatingPointError::Kind fault, std::int32_t step);

// The key=value lines of the summary, numbers with '.'.
std::vector<std::string> SummaryLines(const Simulation& sim, const FlightStatistics& stats,
                                      const ParameterTexts& texts);

}  // namespace orvask::cli
