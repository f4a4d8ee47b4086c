#include "flight/rk4_step.hpp"

#include <cmath>
#include <cstring>

#include "flight/force.hpp"
#include "flight/fp_fault.hpp"

namespace orvask {
namespace {

Vec3 Acceleration3(const EarthMoonState& b, const PullNumerators& n, const Vec3& at) {
  return Acceleration(b, n, at.x, at.y);  // z component 0
}

// v + f·w per component.
Vec3 AddScaled(const Vec3& v, long double f, const Vec3& w) {
  return {v.x + f * w.x, v.y + f * w.y, v.z + f * w.z};
}

// ((2·k2 + k1 + 2·k3 + k4)·dt) / 6 + base, summed left to right.
long double Combine(long double k1, long double k2, long double k3, long double k4, long double dt,
                    long double base) {
  return ((2 * k2 + k1 + 2 * k3 + k4) * dt) / 6 + base;
}

}  // namespace

void AdvanceProbe(const EarthMoonState& bodies, std::int32_t dt, long double h, ProbeState& probe,
                  StageValues& s) {
  const Vec3 p{probe.X, probe.Y, probe.Z};
  const Vec3 v{probe.VX, probe.VY, probe.VZ};
  const auto step = static_cast<long double>(dt);

  const PullNumerators pull = StepPullNumerators(bodies, probe);

  s.u1 = v;
  s.a1 = Acceleration(bodies, pull, probe.X, probe.Y);
  s.u2 = AddScaled(v, h, s.a1);
  s.stage = AddScaled(p, h, s.u1);
  s.a2 = Acceleration3(bodies, pull, s.stage);
  s.u3 = AddScaled(v, h, s.a2);
  s.stage = AddScaled(p, h, s.u2);
  s.a3 = Acceleration3(bodies, pull, s.stage);
  s.u4 = AddScaled(v, step, s.a3);
  s.stage = AddScaled(p, step, s.u3);
  s.a4 = Acceleration3(bodies, pull, s.stage);

  probe.X = Combine(s.u1.x, s.u2.x, s.u3.x, s.u4.x, step, probe.X);
  probe.Y = Combine(s.u1.y, s.u2.y, s.u3.y, s.u4.y, step, probe.Y);
  probe.Z = Combine(s.u1.z, s.u2.z, s.u3.z, s.u4.z, step, probe.Z);
  probe.VX = Combine(s.a1.x, s.a2.x, s.a3.x, s.a4.x, step, probe.VX);
  probe.VY = Combine(s.a1.y, s.a2.y, s.a3.y, s.a4.y, step, probe.VY);
  probe.VZ = Combine(s.a1.z, s.a2.z, s.a3.z, s.a4.z, step, probe.VZ);
}

long double StepRatioValue(const StageValues& s) {
  return std::fabs((s.u3.x - s.u2.x) / (s.u2.x - s.u1.x));
}

void RungeKuttaStep(const EarthMoonState& bodies, std::int32_t dt, long double h, ProbeState& probe,
                    StageValues& s) {
  ClearFloatingPointFaults();
  AdvanceProbe(bodies, dt, h, probe, s);
  ThrowOnFloatingPointFault();
}

long double StepRatio(const StageValues& s) {
  ClearFloatingPointFaults();
  const long double q = StepRatioValue(s);
  ThrowOnFloatingPointFault();
  return q;
}

StepRatioResult StepWithRatio(const EarthMoonState& bodies, std::int32_t dt, long double h,
                              ProbeState& probe, StageValues& s) {
  // A byte copy: copying the members one by one goes through the x87 stack.
  ProbeState start;
  std::memcpy(&start, &probe, sizeof start);
  AdvanceProbe(bodies, dt, h, probe, s);
  StepRatioResult r{StepRatioValue(s), std::nullopt};
  if (TakeFloatingPointFault()) {
    // Rare: a fault of the step or the ratio, or a flag left by other code since the last
    // test. The same arithmetic again, from clear flags and checked part by part, tells which.
    probe = start;
    RungeKuttaStep(bodies, dt, h, probe, s);
    r.q = StepRatioValue(s);
    r.fault = TakeFloatingPointFault();
  }
  return r;
}

}  // namespace orvask
