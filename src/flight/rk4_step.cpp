#include "flight/rk4_step.hpp"

#include <cmath>
#include <cstring>

#include "flight/force.hpp"
#include "flight/fp_fault.hpp"

namespace orvask {
namespace {

// The step's helpers are always inline, as Acceleration is: out of line their extended arguments
// and results would go through memory.
[[gnu::always_inline]] inline Vec3 Acceleration3(const EarthMoonState& b, const PullNumerators& n,
                                                 const Vec3& at) {
  return Acceleration(b, n, at.x, at.y);  // z component 0
}

// out = v + f·w for the x and y components; the z components are set by AdvanceOutOfPlane.
[[gnu::always_inline]] inline void AddScaledInPlane(Vec3& out, const Vec3& v, long double f,
                                                    const Vec3& w) {
  out.x = v.x + f * w.x;
  out.y = v.y + f * w.y;
}

// ((2·k2 + k1 + 2·k3 + k4)·dt) / 6 + base, summed left to right. Extended literals here and
// below: under strict floating-point exception behaviour clang converts integer ones at run time.
[[gnu::always_inline]] inline long double Combine(long double k1, long double k2, long double k3,
                                                  long double k4, long double dt,
                                                  long double base) {
  return ((2.0L * k2 + k1 + 2.0L * k3 + k4) * dt) / 6.0L + base;
}

// Whether x is +0, read from its bytes (all ten zero). Comparing with 0 and testing the sign
// made g++ store an extended zero and read it back at once, and a 10-byte value read back
// from a store just made waits for the store (about 20 cycles on the machines measured).
bool IsPlusZero(const long double& x) {
  std::uint64_t mantissa = 0;
  std::uint16_t signAndExponent = 0;
  std::memcpy(&mantissa, &x, sizeof mantissa);
  std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&x) + sizeof mantissa,
              sizeof signAndExponent);
  return (mantissa | signAndExponent) == 0;
}

// The z components of the step, by the same lines as x and y (the accelerations' z are 0
// already). From Z = VZ = +0, where they always are, every z value of the step comes out +0
// exactly and raises nothing, so they are set without the arithmetic: moving extended values
// through the x87 stack is costly.
[[gnu::always_inline]] inline void AdvanceOutOfPlane(long double step, long double h,
                                                     ProbeState& probe, StageValues& s) {
  if (IsPlusZero(probe.Z) && IsPlusZero(probe.VZ)) {
    s.u1.z = s.u2.z = s.u3.z = s.u4.z = s.stage.z = 0.0L;
    return;
  }
  const long double p = probe.Z;
  const long double v = probe.VZ;
  s.u1.z = v;
  s.u2.z = v + h * s.a1.z;
  s.u3.z = v + h * s.a2.z;
  s.u4.z = v + step * s.a3.z;
  s.stage.z = p + step * s.u3.z;
  probe.Z = Combine(s.u1.z, s.u2.z, s.u3.z, s.u4.z, step, p);
  probe.VZ = Combine(s.a1.z, s.a2.z, s.a3.z, s.a4.z, step, v);
}

// The step into `s`, of `step` seconds (dt as an extended real) with the half step h. Inline
// into its callers: with a local `s` the compiler keeps the stage values in registers and writes
// out only what is read afterwards.
[[gnu::always_inline]] inline void Advance(const EarthMoonState& bodies, long double step,
                                           long double h, ProbeState& probe, StageValues& s) {
  const Vec3 p{probe.X, probe.Y, 0.0L};
  const Vec3 v{probe.VX, probe.VY, 0.0L};

  // The direction terms from the step's start position, for all four stages.
  const PullNumerators pull = StepPullNumerators(bodies, probe);

  // Stage 1: u1 = v, a1 = a(p).
  s.u1.x = v.x;
  s.u1.y = v.y;
  s.a1 = Acceleration(bodies, pull, p.x, p.y);
  // Stage 2: u2 = v + h·a1, a2 = a(p + h·u1).
  AddScaledInPlane(s.u2, v, h, s.a1);
  AddScaledInPlane(s.stage, p, h, s.u1);
  s.a2 = Acceleration3(bodies, pull, s.stage);
  // Stage 3: u3 = v + h·a2, a3 = a(p + h·u2).
  AddScaledInPlane(s.u3, v, h, s.a2);
  AddScaledInPlane(s.stage, p, h, s.u2);
  s.a3 = Acceleration3(bodies, pull, s.stage);
  // Stage 4: u4 = v + dt·a3, a4 = a(p + dt·u3).
  AddScaledInPlane(s.u4, v, step, s.a3);
  AddScaledInPlane(s.stage, p, step, s.u3);
  s.a4 = Acceleration3(bodies, pull, s.stage);

  // p += (u1 + 2·u2 + 2·u3 + u4)·dt / 6, v += (a1 + 2·a2 + 2·a3 + a4)·dt / 6, in the order
  // Combine spells out.
  probe.X = Combine(s.u1.x, s.u2.x, s.u3.x, s.u4.x, step, p.x);
  probe.Y = Combine(s.u1.y, s.u2.y, s.u3.y, s.u4.y, step, p.y);
  probe.VX = Combine(s.a1.x, s.a2.x, s.a3.x, s.a4.x, step, v.x);
  probe.VY = Combine(s.a1.y, s.a2.y, s.a3.y, s.a4.y, step, v.y);
  AdvanceOutOfPlane(step, h, probe, s);
}

}  // namespace

void AdvanceProbe(const EarthMoonState& bodies, std::int32_t dt, long double h, ProbeState& probe,
                  StageValues& s) {
  Advance(bodies, static_cast<long double>(dt), h, probe, s);
}

long double StepRatioValue(const StageValues& s) {
  return std::fabs((s.u3.x - s.u2.x) / (s.u2.x - s.u1.x));
}

long double AdvanceProbeWithRatio(const EarthMoonState& bodies, std::int32_t dt, long double h,
                                  ProbeState& probe) {
  StageValues s;  // never leaves this function: only u1.x, u2.x and u3.x are kept for q
  // The run's 16-second step with its sizes written in as constants: the multiplications by 8
  // and 16 then read them from memory, which leaves two more of the eight x87 registers to the
  // step's values (fewer 80-bit spills). The same operations on the same values: the same bits.
  if (dt == 16 && h == 8.0L)
    Advance(bodies, 16.0L, 8.0L, probe, s);
  else
    Advance(bodies, static_cast<long double>(dt), h, probe, s);
  return StepRatioValue(s);
}

void RungeKuttaStep(const EarthMoonState& bodies, std::int32_t dt, long double h, ProbeState& probe,
                    StageValues& s) {
  ClearFloatingPointFaults();
  AdvanceProbe(bodies, dt, h, probe, s);
  ThrowOnFloatingPointFault();
}

StepRatioResult StepWithRatio(const EarthMoonState& bodies, std::int32_t dt, long double h,
                              ProbeState& probe) {
  // A byte copy: copying the members one by one goes through the x87 stack.
  ProbeState start;
  std::memcpy(&start, &probe, sizeof start);
  StepRatioResult r{AdvanceProbeWithRatio(bodies, dt, h, probe), std::nullopt};
  if (ExtendedFaultRaised(r.q)) {
    // Rare: a fault of the step or the ratio, or an x87 flag left by other code since the last
    // test. The same arithmetic again, from clear flags and checked part by part, tells which.
    probe = start;
    StageValues s;
    RungeKuttaStep(bodies, dt, h, probe, s);
    r.q = StepRatioValue(s);
    SettleBeforeFlagTest(r.q);
    r.fault = TakeFloatingPointFault();
  }
  return r;
}

}  // namespace orvask
