#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "flight/earth_moon.hpp"
#include "flight/probe_state.hpp"
#include "run/run_loop.hpp"

// The flight's states in physical units as comma-separated rows.

namespace orvask {

// Significant digits of a value in a row: 64 mantissa bits need ⌈1 + 64·log10 2⌉ = 21 for any
// extended value to read back exactly.
inline constexpr int kExactDigits = 21;

// An extended value with kExactDigits significant digits (fewer when they are trailing zeros),
// '.' as decimal point whatever the locale, exponent form only for very large or small values.
std::string ExactNumberText(long double value);

// The state at the start of step `step` (or after the last one): time, probe, bodies.
struct StateRow {
  std::int32_t step = 0;
  std::int32_t t = 0;  // s
  ProbeState probe;
  EarthMoonState bodies;
  double jacobi = 0;  // km²/s², the Jacobi integral of the state
};

// The column names, ending with a newline.
std::string StateTableHeader();

// step, t, x, y, vx, vy, speed, x_M, y_M, x_E, y_E, the distances from the Earth's and the
// Moon's centre and the Jacobi integral (12 decimals), ending with a newline.
std::string StateTableRow(const StateRow& row);

// Keeps in `out` the row of every `every`-th step's start state (steps 0, every, 2·every, …)
// and, at the end of the run, the final state (step = steps taken) with the bodies of the end
// time. Nothing else is kept.
class StateTableRecorder : public RunObserver {
 public:
  StateTableRecorder(std::int32_t every, std::vector<StateRow>& out) : every_(every), out_(out) {}

  void BeforeStep(const Simulation& sim) override;
  void AfterStep(const Simulation&, std::int32_t, const TrackEntry&, const StepEvents&) override {}
  void RunEnded(const Simulation& sim) override;

 private:
  std::int32_t every_;
  std::vector<StateRow>& out_;
};

// The header and the rows of `rows`.
std::string StateTableText(const std::vector<StateRow>& rows);

}  // namespace orvask
