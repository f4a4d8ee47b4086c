#pragma once

// The converged model's tick loop, shared by its plain run and its run with the variational
// equations: the integration between the designed loop's 16-second ticks, its state at every
// tick from the integrator's dense output, and the track entries, events and observers as the
// designed loop makes them. Included by the converged model's sources only.

#include <algorithm>
#include <array>
#include <boost/numeric/odeint/stepper/generation.hpp>
#include <boost/numeric/odeint/stepper/runge_kutta_dopri5.hpp>
#include <cmath>
#include <limits>
#include <vector>

#include "converged/converged_flight.hpp"
#include "converged/equations.hpp"
#include "geometry/view_geometry.hpp"

namespace orvask::converged_detail {

namespace odeint = boost::numeric::odeint;

// The first step the integrator tries (s); it adapts it at once.
inline constexpr double kFirstStep = 1;

// The probe's state in the integrator's format, converted once where the integration starts.
inline PlanarState ToPlanar(const ProbeState& p) {
  return {static_cast<double>(p.X), static_cast<double>(p.Y), static_cast<double>(p.VX),
          static_cast<double>(p.VY)};
}

// The integrator's dense output over its last step, a polynomial of degree 5 in the step's
// fraction, held in Newton form on six equally spaced nodes: at a tick it costs a few
// multiplications instead of the library's evaluation with its seven divisions, and there are
// far more ticks than steps. Up to rounding it is the very same polynomial.
template <typename State>
class StepPolynomial {
 public:
  template <typename Dense>
  void Fit(const Dense& stepper) {
    t0_ = stepper.previous_time();
    nodesPerSecond_ = kDegree / (stepper.current_time() - t0_);
    std::array<State, kDegree + 1> f;
    f[0] = stepper.previous_state();
    f[kDegree] = stepper.current_state();
    for (int j = 1; j < kDegree; ++j)
      stepper.calc_state(t0_ + static_cast<double>(j) / nodesPerSecond_, f[Slot(j)]);
    // d_j = Δ^j f_0 / j!, the forward differences of the nodes.
    for (int j = 1; j <= kDegree; ++j) {
      for (int i = kDegree; i >= j; --i) {
        for (std::size_t c = 0; c < f[0].size(); ++c)
          f[Slot(i)][c] = DividedBy(f[Slot(i)][c] - f[Slot(i - 1)][c], j);
      }
    }
    d_ = f;
  }

  // The state at time t of the step.
  void At(double t, State& x) const {
    const double s = (t - t0_) * nodesPerSecond_;  // in node spacings from the start
    for (std::size_t c = 0; c < x.size(); ++c) {
      double v = d_[kDegree][c];
      for (int j = kDegree - 1; j >= 0; --j)
        v = d_[Slot(j)][c] + (s - static_cast<double>(j)) * v;
      x[c] = v;
    }
  }

 private:
  static constexpr int kDegree = 5;
  static constexpr std::size_t Slot(int j) { return static_cast<std::size_t>(j); }
  // x / j: a multiplication by the exact reciprocal for j = 1, 2, 4 (the same correctly rounded
  // value), a division only for 3 and 5, so that a fit divides 16 times instead of 60.
  static double DividedBy(double x, int j) {
    return j == 3 || j == 5 ? x / static_cast<double>(j) : x * (1.0 / static_cast<double>(j));
  }

  double t0_ = 0;
  double nodesPerSecond_ = 0;
  std::array<State, kDegree + 1> d_{};
};

// The steps of a span (StepSpan) from the polynomial of the integrator's step they end in.
template <typename Integrated>
class PolynomialSpan final : public StepSpan {
 public:
  PolynomialSpan(const StepPolynomial<Integrated>& polynomial, std::int32_t t0, std::int32_t steps,
                 std::int32_t stepSize)
      : polynomial_(polynomial), t0_(t0) {
    count = steps;
    dt = stepSize;
    last_ = Evaluate(count - 1);
  }
  State End(std::int32_t i) const override { return Evaluate(i); }

 private:
  State Evaluate(std::int32_t i) const {
    Integrated s;
    polynomial_.At(static_cast<double>(t0_ + (i + 1) * dt), s);
    return {s[0], s[1], s[2], s[3]};
  }

  const StepPolynomial<Integrated>& polynomial_;
  std::int32_t t0_;
};

// The track entries of a span's steps, as the loop makes them one by one.
inline void RecordSpan(Simulation& sim, const StepSpan& span) {
  for (std::int32_t i = 0; i < span.count; ++i) {
    const std::int32_t index = sim.counters.steps + i;
    if (index >= TrackRecord::kCapacity)
      return;
    const EarthMoonState bodies = sim.memo->At(sim.counters.t + i * span.dt);
    const StepSpan::State s = i + 1 == span.count ? span.Last() : span.End(i);
    ProbeState probe;
    probe.X = s[0];
    probe.Y = s[1];
    probe.VX = s[2];
    probe.VY = s[3];
    TrackEntry entry;
    entry.probeTransfer = TransferPoint(probe.X, probe.Y);
    entry.moonTransfer = TransferPoint(bodies.xM, bodies.yM);
    entry.speed = std::sqrt(probe.VX * probe.VX + probe.VY * probe.VY);
    entry.probeMoon = MoonViewPoint(probe.X, probe.Y, bodies.xM, bodies.yM);
    sim.track.AppendEntry(entry);
  }
}

// The loop of ConvergedLoop over an integrated system: `system` gives the State (the probe's
// planar state first), its derivative (operator()), the state to start from (Start), the state to
// go on from after a velocity change (Changed: the probe's changed state, and what the system
// carries beside it), and sees every tick's state (Tick, the step's end time) when
// System::kSeesTicks. Without that, and with an observer that takes spans, the steps that end
// within one integrator step go to the observer at once (RunObserver::Steps), their states left
// to the polynomial until an observer (or the track, when recorded) asks for one; every other
// step, and every step of a velocity change, goes one by one as in the designed loop.
template <typename System>
void TickLoop(Simulation& sim, RunObserver& observer, Track track, double tolerance,
              System& system) {
  using State = typename System::State;
  using Stepper = odeint::runge_kutta_dopri5<State, double, State, double>;
  StartParameters& p = sim.parameters;
  RunCounters& n = sim.counters;
  ProbeState& probe = sim.probe;
  const bool recordTrack = track == Track::Recorded;
  const bool spans = !System::kSeesTicks && observer.TakesSpans();
  auto stepper = odeint::make_dense_output(tolerance, tolerance, Stepper());
  stepper.initialize(system.Start(probe), static_cast<double>(n.t), kFirstStep);
  State state;
  StepPolynomial<State> polynomial;
  // Where the designed loop brakes and burns: at the end of the steps that start at tLOI and at
  // the burns' times. No integrator step passes one of these moments.
  std::vector<double> jumps{static_cast<double>(p.tLOI) + static_cast<double>(p.dt)};
  for (const Burn& b : p.burns)
    jumps.push_back(static_cast<double>(b.t) + static_cast<double>(p.dt));
  std::sort(jumps.begin(), jumps.end());
  std::size_t nextJump = 0;
  BurnSchedule burns(p.burns);
  // The first whole second the run takes no step from: for whole seconds t, T > t ⇔ t < stop.
  const std::int64_t stop = !(p.T > 0)    ? 0
                            : p.T > 1e12L ? std::int64_t{1} << 40
                                          : static_cast<std::int64_t>(std::ceil(p.T));
  // The steps of the span that starts with the step at n.t, which changes no velocity: it and
  // the steps after it that are part of the run, change no velocity (braking, burns) and end
  // within the integrator's step (counted, not tried one by one).
  const auto spanLength = [&]() {
    const auto dt = static_cast<std::int64_t>(p.dt);
    const std::int64_t t0 = n.t;
    // Steps k = 1, 2, … start at t0 + (k − 1)·dt and end at t0 + k·dt.
    std::int64_t k = (static_cast<std::int64_t>(std::floor(stepper.current_time())) - t0) / dt;
    k = std::min(k, (stop - t0 + dt - 1) / dt);
    if (p.tLOI > t0 && (p.tLOI - t0) % dt == 0)
      k = std::min<std::int64_t>(k, (p.tLOI - t0) / dt);
    k = std::min<std::int64_t>(k, (static_cast<std::int64_t>(burns.NextTime()) - t0 + dt - 1) / dt);
    return static_cast<std::int32_t>(std::max<std::int64_t>(k, 1));
  };
  bool endedInSpan = false;  // the last steps were a span's: the bodies are still its first's

  while (p.T > static_cast<long double>(n.t)) {
    const auto tEnd = static_cast<double>(n.t + p.dt);
    const bool braking = n.t == p.tLOI;
    const int burn = burns.At(n.t);
    if (stepper.current_time() < tEnd) {
      while (stepper.current_time() < tEnd) {
        while (nextJump < jumps.size() && !(jumps[nextJump] > stepper.current_time()))
          ++nextJump;
        if (nextJump < jumps.size()) {
          const double left = jumps[nextJump] - stepper.current_time();
          if (stepper.current_time_step() > left)
            stepper.initialize(stepper.current_state(), stepper.current_time(), left);
        }
        stepper.do_step(std::ref(system));
      }
      polynomial.Fit(stepper);
    }
    const bool jump = braking || burn >= 0;
    sim.bodies = sim.memo->At(n.t);
    if (!System::kSeesTicks && spans && !jump) {
      const std::int32_t count = spanLength();
      const PolynomialSpan<State> span(polynomial, n.t, count, p.dt);
      if (recordTrack)
        RecordSpan(sim, span);
      observer.Steps(sim, span);
      ForEachMultipleAmong(n.t, count, p.dt, 86400, std::numeric_limits<std::int32_t>::max(),
                           [&](std::int32_t) { ++n.days; });
      const StepSpan::State& last = span.Last();
      probe.X = last[0];
      probe.Y = last[1];
      probe.VX = last[2];
      probe.VY = last[3];
      n.t += count * p.dt;
      n.steps += count;
      endedInSpan = true;
      continue;
    }
    endedInSpan = false;
    observer.BeforeStep(sim);
    if (jump)
      state = stepper.current_state();  // the step ended exactly there
    else
      polynomial.At(tEnd, state);
    probe.X = state[0];
    probe.Y = state[1];
    probe.VX = state[2];
    probe.VY = state[3];
    system.Tick(n.t + p.dt, state);

    TrackEntry entry;
    if (recordTrack) {
      entry.probeTransfer = TransferPoint(probe.X, probe.Y);
      entry.moonTransfer = TransferPoint(sim.bodies.xM, sim.bodies.yM);
      entry.speed = std::sqrt(probe.VX * probe.VX + probe.VY * probe.VY);
    }
    const SpanPlace place = !jump && spanLength() > 1 ? SpanPlace::Inside : SpanPlace::Last;
    StepEvents events = EventsOfStep(n, braking, burn, probe, 0, std::nullopt, place);
    if (events.VelocityChanges()) {
      // In extended arithmetic as the designed loop does, converted once.
      ApplyVelocityChanges(p, events, probe);
      // The velocity jumps: the integration starts again from the changed state.
      stepper.initialize(system.Changed(state, probe, events, n.t + p.dt), tEnd,
                         stepper.current_time_step());
    }
    if (recordTrack)
      entry.probeMoon = MoonViewPoint(probe.X, probe.Y, sim.bodies.xM, sim.bodies.yM);
    const std::int32_t index = n.steps;
    if (recordTrack && index < TrackRecord::kCapacity)
      sim.track.AppendEntry(entry);
    observer.AfterStep(sim, index, entry, events);
    if (events.fault) {  // a burn at rest
      if (recordTrack && index < TrackRecord::kCapacity)
        sim.track.DropLastEntry();
      throw FloatingPointError(*events.fault);
    }
    n.t += p.dt;
    ++n.steps;
  }
  if (endedInSpan)
    sim.bodies = sim.memo->At(n.t - p.dt);  // those of the last step's start, as RunLoop leaves
}

}  // namespace orvask::converged_detail
