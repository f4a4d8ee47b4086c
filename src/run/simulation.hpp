#pragma once

#include <cstdint>

#include "flight/constants.hpp"
#include "flight/earth_moon.hpp"
#include "flight/probe_state.hpp"
#include "flight/rk4_step.hpp"
#include "run/start_parameters.hpp"
#include "run/step_control_log.hpp"
#include "run/track_record.hpp"

namespace orvask {

// The run counters: start time of the current step, steps taken, days ticked.
struct RunCounters {
  std::int32_t t = 0;
  std::int32_t steps = 0;  // all steps of the run, also those beyond the track's capacity
  std::int32_t days = 0;
};

// All state of the program's simulation, owned by the main window (or the CLI) and passed by
// reference to the procedures that work on it.
struct Simulation {
  PhysicalConstants constants = InitConstants();
  EarthMoonMemo memo;     // Earth–Moon positions at the step times, kept between runs
  EarthMoonState bodies;  // positions of the last evaluation
  StartValues start;
  ProbeState probe;
  StageValues stages;
  StartParameters parameters;
  TrackRecord track;
  RunCounters counters;
  StepControlLog log;
  long double earthViewScale = 0;  // px per Earth radius, set at start-up
};

}  // namespace orvask
