#pragma once

// The two references of the flight benchmarks, the same flight as plain loops: the bare loop
// (Earth and Moon evaluated and the probe stepped, nothing else: no memo, no track, no drawing)
// and the step's floor (the default flight's steps alone, the Earth–Moon positions computed
// beforehand). The bare loop steps with the plain step that writes all stage values
// (AdvanceProbe); the floor with a step of its own, written here as a plain loop body would be
// (FloorStep: locals only, the same extended arithmetic in the same order), so that neither
// moves with the run loop's own step.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "flight/constants.hpp"
#include "flight/earth_moon.hpp"
#include "flight/fp_fault.hpp"
#include "flight/probe_state.hpp"
#include "flight/rk4_step.hpp"
#include "run/start_parameters.hpp"

namespace orvask {

// The default flight lasting `hundredths` hundredths of a day.
inline ParameterTexts DurationTexts(std::int64_t hundredths) {
  ParameterTexts texts = DefaultParameterTexts(".");
  texts[Index(Field::Flugdauer)] = std::to_string(hundredths / 100) + "." +
                                   std::to_string(hundredths % 100 / 10) +
                                   std::to_string(hundredths % 10);
  texts[Index(Field::Brems)] = "1.0";
  return texts;
}

// The loop of both references; `bodies(t)` gives Earth and Moon of the step at t.
template <typename Bodies>
std::int32_t PlainLoop(const ParameterTexts& source, Bodies bodies) {
  ParameterTexts texts = source;
  StartParameters p;
  ReadStartParameters(texts, ".", p);
  const PhysicalConstants c = InitConstants();
  ProbeState probe;
  StartState(c, p.vs, p.alpha, probe);
  StageValues s;
  std::int32_t steps = 0;
  for (std::int32_t t = 0; p.T > static_cast<long double>(t); t += p.dt, ++steps) {
    AdvanceProbe(bodies(c, t, steps), p.dt, p.h, probe, s);
    const long double q = StepRatioValue(s);
    benchmark::DoNotOptimize(q);
    if (TakeFloatingPointFault())
      break;
    if (t == p.tLOI) {
      probe.VX = probe.VX * p.k;
      probe.VY = probe.VY * p.k;
    }
  }
  benchmark::DoNotOptimize(probe);
  return steps;
}

inline std::int32_t BareLoop(const ParameterTexts& texts) {
  return PlainLoop(texts, [](const PhysicalConstants& c, std::int32_t t, std::int32_t) {
    return EarthMoonPosition(c, static_cast<long double>(t));
  });
}

// Earth and Moon at the steps of the flight (16 s apart, as the default flight never logs).
inline std::vector<EarthMoonState> FlightPositions(const ParameterTexts& texts) {
  std::vector<EarthMoonState> positions;
  PlainLoop(texts, [&](const PhysicalConstants& c, std::int32_t t, std::int32_t) {
    positions.push_back(EarthMoonPosition(c, static_cast<long double>(t)));
    return positions.back();
  });
  return positions;
}

// The probe in the floor's loop.
struct FloorProbe {
  long double x = 0, y = 0, vx = 0, vy = 0;  // km, km/s
};

// The floor: the flight's steps over the positions computed beforehand (floor_loop.cpp, compiled
// on its own so that nothing around it changes its code), each step a plain loop body with its
// values in locals, the arithmetic and its order those of the program's step, with the one test
// of the x87 flags a step that the program makes too. Ends with the probe's final state.
FloorProbe FloorLoop(const ParameterTexts& texts, const std::vector<EarthMoonState>& positions);

}  // namespace orvask
