#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "converged/converged_flight.hpp"
#include "converged/equations.hpp"
#include "run/run_loop.hpp"
#include "run/simulation.hpp"

// The converged flight with its variational equations: the state transition matrix
// Φ(t) = ∂(x, y, vx, vy at t) / ∂(x, y, vx, vy at the reference time) integrated beside the state
// in the same stepper, for the targeters' derivatives.

namespace orvask {

using TransitionMatrix = std::array<std::array<double, 4>, 4>;

// The state and its transition matrix at every tick of a flight.
class TransitionRecord {
 public:
  explicit TransitionRecord(const PhysicalConstants& c) : equations_(c) {}

  // Φ at time t (s) of the flight: from the last tick not after t, carried on to t by its
  // derivative there (the steps are short beside the motion's own times, even at a perigee).
  TransitionMatrix At(double t) const;

  // The burn after which Φ starts again from the identity (its step time), if any, and the
  // direction along the velocity it was given in (before it, after any braking).
  std::optional<std::int32_t> resetAt;
  std::optional<std::array<long double, 2>> prograde;

  // Used by the flight: the ticks as they come, the last one replaced after a velocity change.
  using AugmentedState = std::array<double, 20>;  // x, y, vx, vy, then Φ row by row
  void Note(std::int32_t t, const AugmentedState& s);
  void ReplaceLast(const AugmentedState& s);
  void Clear();

 private:
  ConvergedEquations equations_;
  std::vector<std::int32_t> times_;
  std::vector<AugmentedState> states_;
};

// RunConvergedFlight (without track) with the variational equations: Φ is the identity at the
// start and, with `record.resetAt`, again just after that burn; a braking or a burn carries it on
// through the derivative of the velocity's change. The flight's state at the ticks, its track
// entries and events are the converged model's (the integrator's steps differ, since the
// tolerance holds for Φ too: the figures move by far less than the targets' metre).
void RunVariationalFlight(Simulation& sim, const StartParameters& parameters, RunObserver& observer,
                          TransitionRecord& record, double tolerance = kConvergedTolerance);

}  // namespace orvask
