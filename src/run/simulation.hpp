#pragma once

#include <cstdint>
#include <memory>

#include "flight/constants.hpp"
#include "flight/earth_moon.hpp"
#include "flight/probe_state.hpp"
#include "flight/rk4_step.hpp"
#include "run/start_parameters.hpp"
#include "run/step_control_log.hpp"
#include "run/track_record.hpp"

namespace orvask {

// The run counters.
struct RunCounters {
  std::int32_t t = 0;      // s, start time of the current step; whole seconds since injection
  std::int32_t steps = 0;  // steps taken, also those beyond the track's capacity
  std::int32_t days = 0;   // day ticks so far
};

// All state of the program's simulation, owned by the main window (or the CLI) and passed by
// reference to the procedures that work on it.
struct Simulation {
  PhysicalConstants constants = InitConstants();  // derived constants, fixed after creation
  // Earth–Moon positions at the step times, kept between runs; may be shared by simulations.
  std::shared_ptr<EarthMoonMemo> memo = std::make_shared<EarthMoonMemo>(constants);
  EarthMoonState bodies;           // Earth and Moon at the start time of the current step
  long double vt = 0;              // km/s, total start speed v_c + v_s of the last start state
  ProbeState probe;                // the probe, at the end of the last step
  StartParameters parameters;      // the clamped inputs of the last run
  TrackRecord track;               // what the last run recorded for the replay
  std::int32_t replayIndex = 0;    // next track entry the replay draws
  RunCounters counters;            // of the last (or current) run
  StepControlLog log;              // steps of the last run whose ratio exceeded the threshold
  long double earthViewScale = 0;  // px per Earth radius of the Earth view, set at start-up
};

}  // namespace orvask
