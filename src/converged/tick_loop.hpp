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
          f[Slot(i)][c] = (f[Slot(i)][c] - f[Slot(i - 1)][c]) / static_cast<double>(j);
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

  double t0_ = 0;
  double nodesPerSecond_ = 0;
  std::array<State, kDegree + 1> d_{};
};

// The loop of ConvergedLoop over an integrated system: `system` gives the State (the probe's
// planar state first), its derivative (operator()), the state to start from (Start), the state to
// go on from after a velocity change (Changed: the probe's changed state, and what the system
// carries beside it), and sees every tick's state (Tick, the step's end time).
template <typename System>
void TickLoop(Simulation& sim, RunObserver& observer, Track track, double tolerance,
              System& system) {
  using State = typename System::State;
  using Stepper = odeint::runge_kutta_dopri5<State, double, State, double>;
  StartParameters& p = sim.parameters;
  RunCounters& n = sim.counters;
  ProbeState& probe = sim.probe;
  const bool recordTrack = track == Track::Recorded;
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

  while (p.T > static_cast<long double>(n.t)) {
    sim.bodies = sim.memo->At(n.t);
    observer.BeforeStep(sim);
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
    if (braking || burn >= 0)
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
    StepEvents events = EventsOfStep(n, braking, burn, probe, 0, std::nullopt);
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
}

}  // namespace orvask::converged_detail
