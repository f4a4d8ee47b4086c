/*
 * Samples a run's states and writes them as comma-separated text. The recorder appends to a vector
 * its caller owns: sampled rows before steps, then a last row when the run ends. Speed and
 * distances are not stored but computed when a row becomes text.
 */
#include "analysis/state_table.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

#include "analysis/jacobi.hpp"
#include "run/number_text.hpp"
#include "run/simulation.hpp"

namespace orvask {

std::string ExactNumberText(long double value) {
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::general, kExactDigits);
  // to_chars writes no terminating zero, so the length comes from result.ptr.
  return {buffer.data(), result.ptr};
}

std::string StateTableHeader() {
  return "step,t_s,x_km,y_km,vx_km_s,vy_km_s,speed_km_s,x_moon_km,y_moon_km,x_earth_km,"
         "y_earth_km,earth_distance_km,moon_distance_km,jacobi_km2_s2\n";
}

std::string StateTableRow(const StateRow& row) {
  const ProbeState& p = row.probe;
  const EarthMoonState& b = row.bodies;
  const long double speed = std::sqrt(p.VX * p.VX + p.VY * p.VY);
  const long double earth = std::hypot(p.X - b.xE, p.Y - b.yE);
  const long double moon = std::hypot(p.X - b.xM, p.Y - b.yM);
  std::string line = FormatInteger(row.step) + ',' + FormatInteger(row.t);
  // The order must match the names in StateTableHeader.
  for (const long double v : {p.X, p.Y, p.VX, p.VY, speed, b.xM, b.yM, b.xE, b.yE, earth, moon})
    line += ',' + ExactNumberText(v);
  line += ',' + FormatFixed(row.jacobi, 12, ".") + '\n';
  return line;
}

namespace {

StateRow Row(const Simulation& sim, const EarthMoonState& bodies) {
  const ProbeState& p = sim.probe;
  return {sim.counters.steps, sim.counters.t, p, bodies,
          JacobiIntegral(sim.constants, bodies, static_cast<double>(p.X), static_cast<double>(p.Y),
                         static_cast<double>(p.VX), static_cast<double>(p.VY))};
}

}  // namespace

void StateTableRecorder::BeforeStep(const Simulation& sim) {
  // With every_ = 5, a run of 12 steps gives rows 0, 5, 10 and, from RunEnded, 12. every_ is a
  // divisor and must not be 0.
  if (sim.counters.steps % every_ == 0)
    out_.push_back(Row(sim, sim.bodies));
}

void StateTableRecorder::RunEnded(const Simulation& sim) {
  // Computed afresh for the end time, as sim.bodies serves the rows at a step's start.
  const EarthMoonState bodies =
      EarthMoonPosition(sim.constants, static_cast<long double>(sim.counters.t));
  out_.push_back(Row(sim, bodies));
}

std::string StateTableText(const std::vector<StateRow>& rows) {
  std::string text = StateTableHeader();
  for (const StateRow& row : rows)
    text += StateTableRow(row);
  return text;
}

}  // namespace orvask
