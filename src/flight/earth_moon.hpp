#pragma once

#include <cstdint>
#include <vector>

#include "flight/constants.hpp"

namespace orvask {

// Positions of Earth and Moon on their circles round the barycentre at one time.
struct EarthMoonState {
  long double theta = 0;  // rad, phase angle ω·t, not reduced modulo 2π
  long double xM = 0;     // km, Moon
  long double yM = 0;
  long double xE = 0;  // km, Earth
  long double yE = 0;
};

// Earth and Moon at flight time t (s). At t = 0 the Moon is on the positive x axis; both turn
// counter-clockwise. The Earth uses the angle π + θ rather than the negated Moon direction,
// so y_E at t = 0 is the (tiny, non-zero) sine of the stored π times d_E.
EarthMoonState EarthMoonPosition(const PhysicalConstants& c, long double t);

// Results of EarthMoonPosition at the multiples of the step (16 s), computed once on first use
// and kept for later runs. A stored entry is the very result of EarthMoonPosition, so a memo
// lookup is bit-identical to direct evaluation; other times are evaluated directly.
class EarthMoonMemo {
 public:
  static constexpr std::int32_t kSpacing = 16;          // s between memo entries
  static constexpr std::int32_t kMaxTime = 15 * 86400;  // s, the longest accepted flight

  // Bodies at integer time t (s).
  EarthMoonState At(const PhysicalConstants& c, std::int32_t t);
  std::size_t size() const { return entries_.size(); }

 private:
  std::vector<EarthMoonState> entries_;  // entry k holds t = 16·k
};

}  // namespace orvask
