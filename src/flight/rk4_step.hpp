#pragma once

#include <cstdint>
#include <optional>

#include "flight/earth_moon.hpp"
#include "flight/fp_fault.hpp"
#include "flight/probe_state.hpp"

namespace orvask {

// Intermediate values of a Runge–Kutta step, as RungeKuttaStep and AdvanceProbe give them.
struct StageValues {
  Vec3 u1, a1, u2, a2, u3, a3, u4, a4;  // stage i: velocity u_i (km/s), acceleration a_i (km/s²)
  Vec3 stage;                           // km, position of the last acceleration evaluation
};

// Advances the probe by dt seconds (h = dt div 2) with the classical fourth-order scheme, the
// bodies held at `bodies` for all four stages. Positions and velocities are updated only after
// all four accelerations are known, each from the step's start values.
// Throws FloatingPointError if the step raised division by zero, invalid or overflow.
void RungeKuttaStep(const EarthMoonState& bodies, std::int32_t dt, long double h, ProbeState& probe,
                    StageValues& s);

struct StepRatioResult {
  long double q = 0;
  std::optional<FloatingPointError::Kind> fault;  // raised while q was formed
};

// RungeKuttaStep followed by the step ratio q = |(u3x − u2x) / (u2x − u1x)|, the relative change
// of the x acceleration within the step, with one test of the x87 flags for both and none before
// (each test waits for the FPU to finish), keeping no stage values: the run loop's step. When
// a flag is up, the step is replayed from its start with clear flags to tell where it came
// from: a fault of the step is thrown, one of the ratio is returned for the caller to raise at
// its place, and a flag that neither raises (left by other code) is dropped. Flags of the SSE
// unit, which the step does not use, do not start the replay.
StepRatioResult StepWithRatio(const EarthMoonState& bodies, std::int32_t dt, long double h,
                              ProbeState& probe);

// The arithmetic of the above without looking at the flags: the step with its stage values,
// their ratio, and the step giving only its ratio (the same arithmetic, the stage values kept
// out of memory).
void AdvanceProbe(const EarthMoonState& bodies, std::int32_t dt, long double h, ProbeState& probe,
                  StageValues& s);
long double StepRatioValue(const StageValues& s);
long double AdvanceProbeWithRatio(const EarthMoonState& bodies, std::int32_t dt, long double h,
                                  ProbeState& probe);

}  // namespace orvask
