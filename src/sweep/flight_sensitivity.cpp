/*
 * Flies one start along with its variational equations and turns the recorded transition matrices
 * into derivatives of the targeted distances. A unit change of each unknown is written as a state
 * column (x, y, vx, vy) at the matrices' reference, carried to each encounter and projected there.
 * The flight must run first, since it fills the record that the later steps read.
 */
#include "sweep/flight_sensitivity.hpp"

#include <cmath>

#include "analysis/state_table.hpp"
#include "converged/variational_flight.hpp"
#include "flight/constants.hpp"
#include "run/number_text.hpp"

namespace orvask {

Sensitivities RunSensitivities(Simulation& sim, const SweepSettings& settings,
                               const StartPoint& start, std::optional<std::int32_t> burnAt) {
  TransitionRecord record(sim.constants);
  record.resetAt = burnAt;
  Sensitivities s;
  s.row = RunSweepPointWith(sim, settings,
                            {0, start, ExactNumberText(start.speed), ExactNumberText(start.angle)},
                            [&](Simulation& flown, const StartParameters& p, RunObserver& o) {
                              RunVariationalFlight(flown, p, o, record);
                            });
  if (s.row.outcome == OutcomeClass::Fault)
    return s;

  // ∂(state at Φ's reference)/∂u, a column for each unknown.
  std::array<std::array<long double, 4>, 2> columns{};
  if (!burnAt) {
    const long double alpha = sim.parameters.alpha;
    const long double radius = kEarthRadius + kParkingAltitude;
    const long double perDegree = kDegToRad;
    columns[0] = {0, 0, -std::sin(alpha), std::cos(alpha)};
    // The angle moves the start point and turns its velocity: at alpha 0 a degree more shifts it
    // along +y and tilts the velocity towards -x.
    columns[1] = {-std::sin(alpha) * radius * perDegree, std::cos(alpha) * radius * perDegree,
                  -std::cos(alpha) * sim.vt * perDegree, -std::sin(alpha) * sim.vt * perDegree};
  } else {
    if (!record.prograde)
      return s;  // the flight never met the burn
    const auto [ux, uy] = *record.prograde;
    columns[0] = {0, 0, ux, uy};   // prograde
    // A prograde direction of (1, 0) gives the normal (0, 1).
    columns[1] = {0, 0, -uy, ux};  // normal: 90° counter-clockwise
  }
  const auto derivative = [&](const Encounter& e) {
    const TransitionMatrix phi = record.At(static_cast<double>(e.t));
    const long double ex = e.x / e.distance;  // the direction from the body
    const long double ey = e.y / e.distance;
    std::array<long double, 2> d{};
    for (std::size_t k = 0; k < 2; ++k) {
      for (std::size_t j = 0; j < 4; ++j)
        d[k] += (ex * phi[0][j] + ey * phi[1][j]) * columns[k][j];
    }
    return d;
  };
  const EncounterResults& r = s.row.encounters;
  if (r.moonClosest)
    s.derivatives.perilune = derivative(*r.moonClosest);
  // The projection needs a distance stationary in time, so a return marked as at the end gets no
  // derivative.
  if (r.earthReturn && !r.earthReturnAtEnd)
    s.derivatives.perigee = derivative(*r.earthReturn);
  return s;
}

}  // namespace orvask
