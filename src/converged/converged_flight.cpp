/*
 * Flies the converged model by handing the shared TickLoop a system that holds nothing but the
 * equations of motion, and chooses between that run and RunFlight. Both RunConvergedFlight
 * overloads start the memo filling and put the parameters into `sim`, then share
 * RunFromParameters. The loop starts from the probe and counters it finds in `sim`, so the start
 * state and the reset have to come before it.
 */
#include "converged/converged_flight.hpp"

#include "converged/tick_loop.hpp"

namespace orvask {
namespace {

using converged_detail::ToPlanar;

// The equations of motion alone.
struct PlainSystem {
  using State = PlanarState;
  explicit PlainSystem(const PhysicalConstants& c) : equations(c) {}
  void operator()(const State& s, State& d, double t) const { equations(s, d, t); }
  State Start(const ProbeState& p) const { return ToPlanar(p); }
  // Nothing is carried beside the probe, so the integration goes on from its changed state alone.
  State Changed(const State&, const ProbeState& p, const StepEvents&, std::int32_t) const {
    return ToPlanar(p);
  }
  // False lets TickLoop pass whole spans to an observer that takes them; Tick must exist all the
  // same, since the steps taken one by one call it.
  static constexpr bool kSeesTicks = false;
  void Tick(std::int32_t, const State&) const {}
  ConvergedEquations equations;
};

}  // namespace

void ConvergedLoop(Simulation& sim, RunObserver& observer, Track track, double tolerance) {
  PlainSystem system(sim.constants);
  converged_detail::TickLoop(sim, observer, track, tolerance, system);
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
  // Not reached when the loop throws FloatingPointError, as it does for a burn at rest.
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
  // No tolerance is passed on, so the converged run takes its default, kConvergedTolerance.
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
