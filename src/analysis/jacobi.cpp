#include "analysis/jacobi.hpp"

#include <array>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "run/simulation.hpp"

namespace orvask {

namespace {

// (GM_E / √rE², GM_M / √rM²): the two roots and the two quotients each in one instruction
// where SSE2 has them (each lane the same correctly rounded value as alone). The designed step
// keeps the divider busy with its extended roots and quotients; a root of the witness waiting
// for it there costs a designed run more than all the witness's other work.
std::array<double, 2> Pulls(double rE2, double rM2) {
#if defined(__SSE2__)
  const __m128d r = _mm_sqrt_pd(_mm_set_pd(rM2, rE2));
  const __m128d pulls =
      _mm_div_pd(_mm_set_pd(static_cast<double>(kMoonGm), static_cast<double>(kEarthGm)), r);
  std::array<double, 2> out;
  _mm_storeu_pd(out.data(), pulls);
  return out;
#else
  return {static_cast<double>(kEarthGm) / std::sqrt(rE2),
          static_cast<double>(kMoonGm) / std::sqrt(rM2)};
#endif
}

}  // namespace

double JacobiIntegral(const PhysicalConstants& c, const EarthMoonState& b, double x, double y,
                      double vx, double vy) {
  // sqrt rather than hypot, which guards against overflow no flight reaches (a run faults
  // beyond 10^21 km) and costs a sweep's run a tenth of its time.
  const double ex = x - static_cast<double>(b.xE);
  const double ey = y - static_cast<double>(b.yE);
  const double mx = x - static_cast<double>(b.xM);
  const double my = y - static_cast<double>(b.yM);
  const std::array<double, 2> pulls = Pulls(ex * ex + ey * ey, mx * mx + my * my);
  return 0.5 * (vx * vx + vy * vy) - static_cast<double>(c.omega) * (x * vy - y * vx) - pulls[0] -
         pulls[1];
}

void JacobiObserver::RunStarting(const Simulation& sim) {
  const ProbeState& p = sim.probe;
  results_ = {};
  results_.start =
      JacobiIntegral(sim.constants, sim.bodies, static_cast<double>(p.X), static_cast<double>(p.Y),
                     static_cast<double>(p.VX), static_cast<double>(p.VY));
  reference_ = results_.start;
  held_ = false;
}

void JacobiObserver::Note(double j) {
  const double d = std::fabs(j - reference_);
  if (d > results_.drift)
    results_.drift = d;
}

void JacobiObserver::NoteHeld(const PhysicalConstants& c, const EarthMoonState& b) {
  Note(JacobiIntegral(c, b, x_, y_, vx_, vy_));
  held_ = false;
}

void JacobiObserver::BeforeStep(const Simulation& sim) {
  if (!held_)
    return;
  if (sim.counters.t == heldTime_)
    NoteHeld(sim.constants, sim.bodies);
  else
    NoteHeld(sim.constants, sim.memo->At(heldTime_));
}

void JacobiObserver::AfterStep(const Simulation& sim, std::int32_t, const TrackEntry&,
                               const StepEvents& events) {
  if (events.fault)
    return;  // the loop throws: the step is not part of the run
  const ProbeState& p = sim.probe;
  const std::int32_t end = sim.counters.t + sim.parameters.dt;
  const auto x = static_cast<double>(p.X);
  const auto y = static_cast<double>(p.Y);
  if (events.VelocityChanges()) {
    // The step itself ended with the velocity before braking and burn.
    const EarthMoonState bodies = sim.memo->At(end);
    Note(JacobiIntegral(sim.constants, bodies, x, y, static_cast<double>(events.vxBeforeBraking),
                        static_cast<double>(events.vyBeforeBraking)));
    const long double k = sim.parameters.k;
    if (events.braking && k != 1) {
      // The braked velocity, as the loop computed it before any burn of the step.
      const bool burn = events.burn >= 0;
      results_.afterBraking =
          JacobiIntegral(sim.constants, bodies, x, y,
                         static_cast<double>(burn ? events.vxBeforeBraking * k : p.VX),
                         static_cast<double>(burn ? events.vyBeforeBraking * k : p.VY));
      reference_ = *results_.afterBraking;
    }
    if (events.burn >= 0) {
      results_.afterBurns.push_back(JacobiIntegral(
          sim.constants, bodies, x, y, static_cast<double>(p.VX), static_cast<double>(p.VY)));
      reference_ = results_.afterBurns.back();
    }
    return;
  }
  if (events.span == SpanPlace::Inside)
    return;
  held_ = true;
  heldTime_ = end;
  x_ = x;
  y_ = y;
  vx_ = static_cast<double>(p.VX);
  vy_ = static_cast<double>(p.VY);
}

void JacobiObserver::Steps(const Simulation& sim, const StepSpan& span) {
  BeforeStep(sim);  // the end held before waits for the bodies of the span's start
  const std::int32_t end = sim.counters.t + span.count * span.dt;
  const StepSpan::State& s = span.Last();
  Note(JacobiIntegral(sim.constants, sim.memo->At(end), s[0], s[1], s[2], s[3]));
}

void JacobiObserver::RunEnded(const Simulation& sim) {
  if (held_)
    NoteHeld(sim.constants, sim.memo->At(heldTime_));
}

}  // namespace orvask
