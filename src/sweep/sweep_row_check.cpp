#include "sweep/sweep_row_check.hpp"

#include <cstdint>
#include <optional>

#include "flight/constants.hpp"
#include "run/number_text.hpp"
#include "sweep/sweep_outcome.hpp"

namespace orvask {
namespace {

// Beyond 10^21 km a run faults (its pixels cannot be rounded); 22 digits leave room.
constexpr std::size_t kMaxIntegerDigits = 22;
constexpr long double kMaxDays = ClampingOf(Field::Flugdauer)->high;  // the longest flight
constexpr long double kMaxHours = kMaxDays * 24;
// At the smallest step.
constexpr auto kMaxSteps =
    static_cast<std::int64_t>(kMaxDays * 86400 / ClampingOf(Field::Step)->low);

bool Digits(std::string_view t) {
  if (t.empty())
    return false;
  for (const char c : t) {
    if (c < '0' || c > '9')
      return false;
  }
  return true;
}

// Digits without a leading zero (but "0"), at most `maxDigits` of them.
bool CanonicalInteger(std::string_view t, std::size_t maxDigits) {
  return Digits(t) && t.size() <= maxDigits && (t.size() == 1 || t[0] != '0');
}

// A non-negative decimal with exactly `decimals` digits after the point.
bool CanonicalDecimal(std::string_view t, std::size_t decimals) {
  const std::size_t point = t.find('.');
  if (point == std::string_view::npos || t.size() - point - 1 != decimals)
    return false;
  return CanonicalInteger(t.substr(0, point), kMaxIntegerDigits) && Digits(t.substr(point + 1));
}

long double ValueOf(std::string_view t) {
  return ParseReal(t, ".");
}

// The fault text the runner writes: the system's message and "at step N" with the row's steps.
bool FaultText(std::string_view t, std::string_view steps) {
  const std::string tail = " at step " + std::string(steps);
  if (!t.ends_with(tail) || t.size() == tail.size())
    return false;
  for (const char c : t.substr(0, t.size() - tail.size())) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' '))
      return false;
  }
  return true;
}

}  // namespace

std::string RowFault(const std::vector<std::string_view>& f, long double returnEarthRadii) {
  const std::optional<OutcomeClass> outcome = OutcomeFromName(f[3]);
  if (!outcome)
    return "unknown outcome '" + std::string(f[3]) + "'";
  if (!CanonicalInteger(f[12], 7) || ValueOf(f[12]) > kMaxSteps)
    return "steps '" + std::string(f[12]) + "' is not a step count";
  if (*outcome == OutcomeClass::Fault) {
    for (std::size_t i = 4; i <= 11; ++i) {
      if (!f[i].empty())
        return "a faulted run has no figures";
    }
    if (!FaultText(f[13], f[12]))
      return "not a fault's message at the row's step";
    return {};
  }
  if (!f[13].empty())
    return "a fault's message in a run that did not fault";

  const auto figure = [&](std::size_t i, std::size_t decimals, long double high) {
    return f[i].empty() || (CanonicalDecimal(f[i], decimals) && ValueOf(f[i]) <= high);
  };
  constexpr long double kFar = 1e22L;
  if (!figure(4, 1, kFar) || !figure(6, 1, kFar))
    return "a distance that is not one of km with one decimal";
  if (!figure(5, 4, kMaxHours) || !figure(7, 4, kMaxHours) || !figure(10, 4, kMaxHours))
    return "a time that is not one within the flight in hours with four decimals";
  if (f[11].empty() || !figure(11, 3, kFar))
    return "the Earth distance at the end is not one in Earth radii with three decimals";
  if (f[4].empty() != f[5].empty())
    return "closest Moon approach without its distance or time";
  const bool back = !f[6].empty();
  if (back != !f[7].empty() || back != (f[8] == "yes" || f[8] == "no") || (!back && !f[8].empty()))
    return "Earth return without its distance, time or end mark";
  if (f[9] != "none" && f[9] != "earth" && f[9] != "moon")
    return "impact '" + std::string(f[9]) + "' is not none, earth or moon";
  if ((f[9] == "none") != f[10].empty())
    return "impact without its time";

  // The class the figures give, on either side of the return radius when the rounded
  // distance lies within its rounding of it.
  OutcomeClass expected = OutcomeClass::NoReturn;
  bool eitherSide = false;
  if (f[9] == "moon") {
    expected = OutcomeClass::MoonImpact;
  } else if (f[9] == "earth") {
    expected = OutcomeClass::EarthImpact;
  } else if (!f[4].empty() && back) {
    const long double km = ValueOf(f[6]);
    const long double limit = returnEarthRadii * kEarthRadius;
    if (km <= limit)
      expected = OutcomeClass::FreeReturn;
    eitherSide = km >= limit - 0.05L && km <= limit + 0.05L;
  }
  const bool sameSide = *outcome == expected;
  const bool otherSide =
      eitherSide && (*outcome == OutcomeClass::FreeReturn || *outcome == OutcomeClass::NoReturn);
  if (!sameSide && !otherSide) {
    return "outcome " + std::string(f[3]) + " is not what the row's figures give (" +
           std::string(OutcomeName(expected)) + ")";
  }
  return {};
}

}  // namespace orvask
