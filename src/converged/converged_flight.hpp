#pragma once

#include <string_view>

#include "converged/model.hpp"
#include "run/run_flight.hpp"
#include "run/run_loop.hpp"
#include "run/simulation.hpp"

// The converged model's run: the same start state, braking rule, duration and step ticks as the
// designed loop, the motion between the ticks integrated by an adaptive fifth-order
// Runge–Kutta method (Dormand–Prince) to a tight tolerance, with the bodies and the force
// directions of every evaluation at its own time and position. The probe's state at every tick
// comes from the integrator's dense output, so every observer of the designed loop (track,
// drawing, encounters, statistics) sees the flight as it sees a designed one.

namespace orvask {

// Relative and absolute error per integrator step: the Jacobi integral of the default flight
// then drifts by about 2·10⁻¹⁰ km²/s² and its figures move by less than 10⁻⁵ km against a
// far tighter run, at a cost below the designed loop's.
inline constexpr double kConvergedTolerance = 1e-12;

// The tighter tolerance of summary --check-step.
inline constexpr double kCheckTolerance = kConvergedTolerance / 10;

// The converged run of the ticks of RunLoop: while T > t, bodies of the tick from the memo →
// observer.BeforeStep → the state at t + dt → track entry and events as RunLoop makes them →
// observer.AfterStep. The braking moment and each burn are where the designed loop has them, at
// the end of the steps that start at tLOI and at the burn's time: the integration stops there,
// the velocity changes as in the designed loop and the integration starts afresh. The step
// ratio q is 0 and no line is logged (there is no step control). Expects what RunLoop expects
// (ResetRun).
void ConvergedLoop(Simulation& sim, RunObserver& observer, Track track,
                   double tolerance = kConvergedTolerance);

// RunFlight with ConvergedLoop in place of the designed loop; the rest of the run is the same.
void RunConvergedFlight(Simulation& sim, ParameterTexts& texts, std::string_view separator,
                        RunObserver& observer, Track track = Track::Recorded,
                        double tolerance = kConvergedTolerance);
void RunConvergedFlight(Simulation& sim, const StartParameters& parameters, RunObserver& observer,
                        Track track = Track::Recorded, double tolerance = kConvergedTolerance);

// RunFlight or RunConvergedFlight, as `model` says.
void RunModelFlight(Model model, Simulation& sim, ParameterTexts& texts, std::string_view separator,
                    RunObserver& observer, Track track = Track::Recorded);
// The same from parameters already read.
void RunModelFlight(Model model, Simulation& sim, const StartParameters& parameters,
                    RunObserver& observer, Track track = Track::Recorded);

}  // namespace orvask
