/*
 * Reads, writes and applies velocity changes given as HOURS:PROGRADE:NORMAL. Parsing turns the
 * hours into whole seconds on a 16 s grid and bounds the size of the change; a list also demands
 * strictly rising times. Writing goes the other way and looks for a short hours text that parses
 * back to the same time. Both directions share StepTimeOfHours, so a change to its rounding
 * changes which texts match.
 */
#include "run/burns.hpp"

#include <algorithm>
#include <cmath>

#include "geometry/view_geometry.hpp"
#include "run/number_text.hpp"

namespace orvask {
namespace {

// A real with '.' or ',' as decimal separator.
long double Real(std::string_view text, std::string_view what, std::string_view whole) {
  std::string normal(text);
  std::replace(normal.begin(), normal.end(), ',', '.');
  try {
    return ParseReal(normal, ".");
  } catch (const ConversionError&) {
    throw BurnError("'" + std::string(whole) + "': " + std::string(what) + " '" +
                    std::string(text) + "' is not a number");
  }
}

// The latest hours a burn may be given: beyond them the seconds leave the 32-bit range.
constexpr long double kMaxBurnHours = 596000;

}  // namespace

// 0.01 h is 36 s and becomes 32: the time moves down to a multiple of 16.
std::int32_t StepTimeOfHours(long double hours) {
  const auto seconds =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(RoundHalfEven(hours * 3600)));
  return seconds - seconds % 16;
}

bool ApplyBurn(ProbeState& probe, const Burn& burn) {
  const long double speed = std::sqrt(probe.VX * probe.VX + probe.VY * probe.VY);
  // Without a direction of flight there is no prograde; the negated test catches NaN as well, and
  // the probe stays unchanged.
  if (!(speed > 0))
    return false;
  // Both components are taken before VX changes, so that VY is still worked out from the old
  // direction.
  const long double ux = probe.VX / speed;  // prograde
  const long double uy = probe.VY / speed;
  // The normal (−uy, ux) is the prograde turned by 90° counter-clockwise.
  probe.VX = probe.VX + (burn.prograde * ux - burn.normal * uy);
  probe.VY = probe.VY + (burn.prograde * uy + burn.normal * ux);
  return true;
}

long double DeltaV(const Burn& burn) {
  return std::hypot(burn.prograde, burn.normal);
}

Burn ParseBurn(std::string_view text) {
  const std::size_t first = text.find(':');
  const std::size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
  if (second == std::string_view::npos || text.find(':', second + 1) != std::string_view::npos)
    throw BurnError("'" + std::string(text) + "' is not HOURS:PROGRADE:NORMAL");
  const long double hours = Real(text.substr(0, first), "hours", text);
  Burn burn;
  burn.prograde = Real(text.substr(first + 1, second - first - 1), "prograde", text);
  burn.normal = Real(text.substr(second + 1), "normal", text);
  if (!(hours >= 0) || hours > kMaxBurnHours)
    throw BurnError("'" + std::string(text) + "': the hours are not from 0 to " +
                    ShortestDecimal(kMaxBurnHours));
  // Negated so that NaN is refused too. The limit is on the length of the vector: 3 and 4 count as
  // 5.
  if (!(DeltaV(burn) <= kMaxBurnDeltaV))
    throw BurnError("'" + std::string(text) + "': more than " + ShortestDecimal(kMaxBurnDeltaV) +
                    " km/s");
  burn.t = StepTimeOfHours(hours);
  return burn;
}

void AppendBurn(Burns& burns, const Burn& burn) {
  if (burns.size() >= kMaxBurns)
    throw BurnError("more than " + FormatInteger(kMaxBurns) + " burns");
  // 0.01 h and 0.011 h both fall on 32 s, so the second is refused.
  if (!burns.empty() && !(burn.t > burns.back().t))
    throw BurnError(BurnText(burn) + " does not come after " + BurnText(burns.back()) +
                    " (burns in time order, at most one a step)");
  burns.push_back(burn);
}

std::string BurnText(const Burn& burn) {
  const long double hours = static_cast<long double>(burn.t) / 3600;
  std::string hoursText;
  for (int decimals = 1; decimals <= 6 && hoursText.empty(); ++decimals) {
    const long double unit = std::pow(10.0L, -decimals);
    // The nearest decimal can land in the step before, hence the neighbours: for t = 16, 0.004 h
    // reads back as 0 but 0.005 h as 16. A match needs t to be a multiple of 16, as ParseBurn
    // makes it.
    for (const long double candidate : {hours, hours - unit, hours + unit}) {
      const std::string text = FormatFixed(candidate, decimals, ".");
      if (StepTimeOfHours(ParseReal(text, ".")) == burn.t) {
        hoursText = text;
        break;
      }
    }
  }
  return hoursText + ":" + ShortestDecimal(burn.prograde) + ":" + ShortestDecimal(burn.normal);
}

std::string BurnsText(const Burns& burns) {
  std::string text;
  for (const Burn& b : burns)
    text += (text.empty() ? "" : ",") + BurnText(b);
  return text;
}

Burns ParseBurnsText(std::string_view text) {
  Burns burns;
  // The <= lets an empty last entry through to ParseBurn, which refuses it, so a trailing comma or
  // an empty text is an error. Commas part the burns here, so decimals need a '.'.
  for (std::size_t from = 0; from <= text.size();) {
    const std::size_t comma = std::min(text.find(',', from), text.size());
    AppendBurn(burns, ParseBurn(text.substr(from, comma - from)));
    from = comma + 1;
  }
  return burns;
}

}  // namespace orvask
