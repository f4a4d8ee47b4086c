#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "flight/probe_state.hpp"

// Impulsive burns: instantaneous changes of the probe's velocity at chosen times after
// injection, given along the velocity and across it in the plane.

namespace orvask {

struct Burn {
  // s, the start of the step at whose end the burn acts: the typed hours rounded as the
  // braking time is (StepTimeOfHours).
  std::int32_t t = 0;
  long double prograde = 0;  // km/s along the barycentric velocity at that moment
  long double normal = 0;    // km/s at 90° counter-clockwise from it, in the plane
  friend bool operator==(const Burn&, const Burn&) = default;
};

// The burns of a flight in time order, each at a later step than the one before.
using Burns = std::vector<Burn>;

// The most burns a flight takes, and the largest |Δv| of one (km/s): more than the injection.
inline constexpr std::size_t kMaxBurns = 8;
inline constexpr long double kMaxBurnDeltaV = 10;

// Hours after injection as the loop meets them: whole seconds (halves to even, the low 32 bits
// kept), truncated toward zero to a multiple of 16. The braking time's rule.
std::int32_t StepTimeOfHours(long double hours);

// Adds the burn to the probe's velocity: prograde along the velocity it has, normal 90°
// counter-clockwise from that. At rest the directions do not exist: the state is left as it is
// and the result is false.
bool ApplyBurn(ProbeState& probe, const Burn& burn);

// |Δv| of a burn, km/s.
long double DeltaV(const Burn& burn);

// A text that is no burn, or burns that do not go together; what() says why.
class BurnError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// HOURS:PROGRADE:NORMAL with '.' or ',' as decimal separator: hours from 0 on, each Δv
// component a real number, |Δv| at most kMaxBurnDeltaV.
Burn ParseBurn(std::string_view text);

// `burns` after `burn`: throws BurnError when there would be more than kMaxBurns or the burn
// does not come at a later step than the last one.
void AppendBurn(Burns& burns, const Burn& burn);

// One text for one burn: HOURS:PROGRADE:NORMAL with the shortest hours (at least one decimal)
// that round to its time and the shortest decimals of its components. ParseBurn reads it back
// as the same burn.
std::string BurnText(const Burn& burn);
// The burns' texts joined by ','.
std::string BurnsText(const Burns& burns);
// BurnsText read back (with '.' as decimal separator): throws BurnError as ParseBurn and
// AppendBurn do.
Burns ParseBurnsText(std::string_view text);

}  // namespace orvask
