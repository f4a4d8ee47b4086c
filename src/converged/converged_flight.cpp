#include "converged/converged_flight.hpp"

#include <array>
#include <boost/numeric/odeint/stepper/generation.hpp>
#include <boost/numeric/odeint/stepper/runge_kutta_dopri5.hpp>
#include <cmath>

#include "converged/equations.hpp"
#include "geometry/view_geometry.hpp"

namespace orvask {
namespace {

namespace odeint = boost::numeric::odeint;

using Stepper = odeint::runge_kutta_dopri5<PlanarState, double, PlanarState, double>;

// The first step the integrator tries (s); it adapts it at once.
constexpr double kFirstStep = 1;

// The probe's state in the integrator's format, converted once where the integration starts.
PlanarState ToPlanar(const ProbeState& p) {
  return {static_cast<double>(p.X), static_cast<double>(p.Y), static_cast<double>(p.VX),
          static_cast<double>(p.VY)};
}

// The integrator's dense output over its last step, a polynomial of degree 5 in the step's
// fraction, held in Newton form on six equally spaced nodes: at a tick it costs a few
// multiplications instead of the library's evaluation with its seven divisions, and there are
// far more ticks than steps. Up to rounding it is the very same polynomial.
class StepPolynomial {
 public:
  template <typename Dense>
  void Fit(const Dense& stepper) {
    t0_ = stepper.previous_time();
    nodesPerSecond_ = kDegree / (stepper.current_time() - t0_);
    std::array<PlanarState, kDegree + 1> f;
    f[0] = stepper.previous_state();
    f[kDegree] = stepper.current_state();
    for (int j = 1; j < kDegree; ++j)
      stepper.calc_state(t0_ + static_cast<double>(j) / nodesPerSecond_, f[Slot(j)]);
    // d_j = Δ^j f_0 / j!, the forward differences of the nodes.
    for (int j = 1; j <= kDegree; ++j) {
      for (int i = kDegree; i >= j; --i) {
        for (std::size_t c = 0; c < 4; ++c)
          f[Slot(i)][c] = (f[Slot(i)][c] - f[Slot(i - 1)][c]) / static_cast<double>(j);
      }
    }
    d_ = f;
  }

  // The state at time t of the step.
  void At(double t, PlanarState& x) const {
    const double s = (t - t0_) * nodesPerSecond_;  // in node spacings from the start
    for (std::size_t c = 0; c < 4; ++c) {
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
  std::array<PlanarState, kDegree + 1> d_{};
};

}  // namespace

void ConvergedLoop(Simulation& sim, RunObserver& observer, Track track, double tolerance) {
  StartParameters& p = sim.parameters;
  RunCounters& n = sim.counters;
  ProbeState& probe = sim.probe;
  const bool recordTrack = track == Track::Recorded;
  const ConvergedEquations equations(sim.constants);
  auto stepper = odeint::make_dense_output(tolerance, tolerance, Stepper());
  stepper.initialize(ToPlanar(probe), static_cast<double>(n.t), kFirstStep);
  PlanarState state;
  StepPolynomial polynomial;
  // Where the designed loop brakes: at the end of the step that starts at tLOI.
  const auto brakingTime = static_cast<double>(p.tLOI) + static_cast<double>(p.dt);

  while (p.T > static_cast<long double>(n.t)) {
    sim.bodies = sim.memo->At(n.t);
    observer.BeforeStep(sim);
    const auto tEnd = static_cast<double>(n.t + p.dt);
    const bool braking = n.t == p.tLOI;
    if (stepper.current_time() < tEnd) {
      while (stepper.current_time() < tEnd) {
        // The braking moment is a step's end: no step passes it.
        const double left = brakingTime - stepper.current_time();
        if (left > 0 && stepper.current_time_step() > left)
          stepper.initialize(stepper.current_state(), stepper.current_time(), left);
        stepper.do_step(equations);
      }
      polynomial.Fit(stepper);
    }
    if (braking)
      state = stepper.current_state();  // the step ended exactly there
    else
      polynomial.At(tEnd, state);
    probe.X = state[0];
    probe.Y = state[1];
    probe.VX = state[2];
    probe.VY = state[3];

    TrackEntry entry;
    if (recordTrack) {
      entry.probeTransfer = TransferPoint(probe.X, probe.Y);
      entry.moonTransfer = TransferPoint(sim.bodies.xM, sim.bodies.yM);
      entry.speed = std::sqrt(probe.VX * probe.VX + probe.VY * probe.VY);
    }
    const StepEvents events = EventsOfStep(n, braking, probe, 0, std::nullopt);
    if (braking) {
      probe.VX = probe.VX * p.k;
      probe.VY = probe.VY * p.k;
      // The velocity jumps: the integration starts again from the braked state.
      stepper.initialize(ToPlanar(probe), tEnd, stepper.current_time_step());
    }
    if (recordTrack)
      entry.probeMoon = MoonViewPoint(probe.X, probe.Y, sim.bodies.xM, sim.bodies.yM);
    const std::int32_t index = n.steps;
    if (recordTrack && index < TrackRecord::kCapacity)
      sim.track.AppendEntry(entry);
    observer.AfterStep(sim, index, entry, events);
    n.t += p.dt;
    ++n.steps;
  }
}

namespace {

// The run once the memo fills and the parameters are in `sim`.
void RunFromParameters(Simulation& sim, RunObserver& observer, Track track, double tolerance) {
  SetParametersAndStartState(sim, sim.parameters);
  observer.StartStateReady(sim);
  ResetRun(sim);
  observer.RunStarting(sim);
  ConvergedLoop(sim, observer, track, tolerance);
  sim.replayIndex = 0;
  observer.RunEnded(sim);
}

}  // namespace

void RunConvergedFlight(Simulation& sim, ParameterTexts& texts, std::string_view separator,
                        RunObserver& observer, Track track, double tolerance) {
  sim.memo->StartFilling(MemoHelperThreads());
  ReadStartParameters(texts, separator, sim.parameters);
  RunFromParameters(sim, observer, track, tolerance);
}

void RunConvergedFlight(Simulation& sim, const StartParameters& parameters, RunObserver& observer,
                        Track track, double tolerance) {
  sim.memo->StartFilling(MemoHelperThreads());
  sim.parameters = parameters;
  RunFromParameters(sim, observer, track, tolerance);
}

void RunModelFlight(Model model, Simulation& sim, ParameterTexts& texts, std::string_view separator,
                    RunObserver& observer, Track track) {
  if (model == Model::Converged)
    RunConvergedFlight(sim, texts, separator, observer, track);
  else
    RunFlight(sim, texts, separator, observer, track);
}

void RunModelFlight(Model model, Simulation& sim, const StartParameters& parameters,
                    RunObserver& observer, Track track) {
  if (model == Model::Converged)
    RunConvergedFlight(sim, parameters, observer, track);
  else
    RunFlight(sim, parameters, observer, track);
}

}  // namespace orvask
