#include "sweep/sweep_row_check.hpp"

#include <cmath>
#include <cstdint>
#include <optional>

#include "analysis/encounter_observer.hpp"
#include "flight/constants.hpp"
#include "run/number_text.hpp"
#include "sweep/sweep_outcome.hpp"
#include "sweep/sweep_table.hpp"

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

// A decimal as CanonicalDecimal, or its negative.
bool SignedDecimal(std::string_view t, std::size_t decimals) {
  return CanonicalDecimal(t.starts_with('-') ? t.substr(1) : t, decimals);
}

long double ValueOf(std::string_view t) {
  return ParseReal(t, ".");
}

// A non-negative number as ThreeDigitExponent writes it.
bool CanonicalExponent(std::string_view t) {
  const bool form = t.size() >= 8 && t.size() <= 9 && Digits(t.substr(0, 1)) && t[1] == '.' &&
                    Digits(t.substr(2, 2)) && t[4] == 'e' && (t[5] == '+' || t[5] == '-') &&
                    Digits(t.substr(6));
  return form && ThreeDigitExponent(static_cast<double>(ValueOf(t))) == t;
}

// An altitude (three decimals) and its body's distance (one decimal) of one point agree within
// their roundings.
constexpr long double kAltitudeAgreement = 0.0505L + 1e-6L;

bool Near(long double a, long double b, long double tolerance) {
  return std::fabs(a - b) <= tolerance;
}

// A corridor's end rounded as an altitude is written: a rounded altitude at most that of the
// end may lie below it, one at least that above it.
long double Rounded(long double km) {
  return ValueOf(FormatFixed(km, 3, "."));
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

std::string RowFault(const std::vector<std::string_view>& f, const Corridor& corridor) {
  const std::optional<OutcomeClass> outcome = OutcomeFromName(f[3]);
  if (!outcome)
    return "unknown outcome '" + std::string(f[3]) + "'";
  if (!CanonicalInteger(f[12], 7) || ValueOf(f[12]) > kMaxSteps)
    return "steps '" + std::string(f[12]) + "' is not a step count";
  if (*outcome == OutcomeClass::Fault) {
    for (std::size_t i = 4; i < f.size(); ++i) {
      if (i != 12 && i != 13 && !f[i].empty())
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
  if (!SignedDecimal(f[22], 9) || std::fabs(ValueOf(f[22])) > kFar)
    return "the Jacobi integral is not one in km2/s2 with nine decimals";
  if (!CanonicalExponent(f[23]))
    return "the Jacobi drift is not one in km2/s2 with three digits";
  if (f[4].empty() != f[5].empty())
    return "closest Moon approach without its distance or time";
  const bool back = !f[6].empty();
  if (back != !f[7].empty() || back != (f[8] == "yes" || f[8] == "no") || (!back && !f[8].empty()))
    return "Earth return without its distance, time or end mark";
  if (f[9] != "none" && f[9] != "earth" && f[9] != "moon")
    return "impact '" + std::string(f[9]) + "' is not none, earth or moon";
  if ((f[9] == "none") != f[10].empty())
    return "impact without its time";

  // Whether a point at `hours` lies at or after the impact (both sides of it where the rounding
  // of the hours hides which one): none of the pass and the return is given there.
  const bool impact = f[9] != "none";
  const auto mayBeBefore = [&](std::string_view hours) {
    return !impact || ValueOf(hours) <= ValueOf(f[10]);
  };
  const auto mayBeAfter = [&](std::string_view hours) {
    return impact && ValueOf(hours) >= ValueOf(f[10]);
  };
  // The pass: the perilune is the closest Moon approach above the Moon's radius, at its time,
  // before any impact (none in a run of no step).
  const bool approach = !f[4].empty();
  if (!approach) {
    if (!f[14].empty() || !f[15].empty() || !f[16].empty() || !f[17].empty())
      return "a perilune without a closest Moon approach";
  } else if (f[14].empty() != f[15].empty()) {
    return "a perilune without its altitude or time";
  } else if (!f[14].empty() &&
             (!CanonicalDecimal(f[14], 3) || f[15] != f[5] ||
              !Near(ValueOf(f[14]), ValueOf(f[4]) - kMoonRadius, kAltitudeAgreement))) {
    return "the perilune is not the closest Moon approach's altitude (km, three decimals) and time";
  } else if (!f[14].empty() && !mayBeBefore(f[5])) {
    return "a perilune after the impact";
  } else if (f[14].empty() && !mayBeAfter(f[5]) &&
             ValueOf(f[4]) > kMoonRadius + kAltitudeAgreement) {
    return "no perilune for a closest Moon approach above the surface and before any impact";
  }
  // The rounded distance of a pass lies at or inside the rounded sphere, that of no pass at or
  // outside it.
  const bool pass = f[16] == "yes";
  if (approach) {
    const long double moonKm = ValueOf(f[4]);
    if ((!pass && f[16] != "no") || (pass && moonKm > kMoonSphereOfInfluence) ||
        (!pass && moonKm < kMoonSphereOfInfluence))
      return "lunar_pass is not whether the closest Moon approach lies inside the sphere of "
             "influence";
  }
  if (pass != (f[17] == "far" || f[17] == "near") || (!pass && !f[17].empty()))
    return "moon_side is not far or near for a lunar pass and empty without one";
  // The return: the perigee is the Earth return's altitude when the return is a minimum above
  // the surface and before any impact.
  const bool minimum = back && f[8] == "no";
  const bool perigee = !f[18].empty();
  if (perigee != !f[19].empty() || (perigee && !minimum))
    return "a perigee without its time, or without an Earth return that is a minimum";
  if (perigee && (!CanonicalDecimal(f[18], 3) || f[19] != f[7] ||
                  !Near(ValueOf(f[18]), ValueOf(f[6]) - kEarthRadius, kAltitudeAgreement)))
    return "the perigee is not the Earth return's altitude (km, three decimals) and time";
  if (perigee && !mayBeBefore(f[7]))
    return "a perigee after the impact";
  if (minimum && !perigee && !mayBeAfter(f[7]) && ValueOf(f[6]) > kEarthRadius + kAltitudeAgreement)
    return "no perigee for an Earth return above the surface and before any impact";
  if (f[20].empty() != f[21].empty())
    return "an entry speed without its angle or an angle without its speed";
  if (!f[20].empty()) {
    // The return's minimum, into the Earth too, lies below the interface.
    if (!minimum || ValueOf(f[6]) > kEarthRadius + kEntryAltitude)
      return "an entry without a return's minimum below the entry interface";
    if (!CanonicalDecimal(f[20], 4) || ValueOf(f[20]) > kFar || !SignedDecimal(f[21], 3) ||
        std::fabs(ValueOf(f[21])) > 90)
      return "the entry is not a speed (km/s, four decimals) and a flight-path angle (degrees, "
             "three decimals)";
  }

  // The classes the figures give; both sides of a limit where the rounding hides which one.
  std::uint32_t expected = 0;
  const auto allow = [&](OutcomeClass c) { expected |= std::uint32_t{1} << static_cast<int>(c); };
  if (f[9] == "moon") {
    allow(OutcomeClass::MoonImpact);
  } else if (f[9] == "earth") {
    // An Earth impact after the lunar pass is a steep return, one before it none.
    const long double moonHours = pass ? ValueOf(f[5]) : 0;
    const long double impactHours = ValueOf(f[10]);
    if (!pass || moonHours >= impactHours)
      allow(OutcomeClass::NoLunarPass);
    if (pass && moonHours <= impactHours)
      allow(OutcomeClass::SteepReturn);
  } else if (!pass) {
    allow(OutcomeClass::NoLunarPass);
  } else if (!perigee) {
    allow(OutcomeClass::NoReturn);  // no minimum, or one inside the Earth without an impact
  } else {
    const long double km = ValueOf(f[18]);
    const long double low = Rounded(corridor.low);
    const long double high = Rounded(corridor.high);
    if (km <= low)
      allow(OutcomeClass::SteepReturn);
    if (km >= low && km <= high)
      allow(OutcomeClass::FreeReturn);
    if (km >= high)
      allow(OutcomeClass::HighReturn);
  }
  if ((expected >> static_cast<int>(*outcome) & 1) == 0) {
    std::string names;
    for (int c = 0; c < kOutcomeClasses; ++c) {
      if ((expected >> c & 1) != 0)
        names += (names.empty() ? "" : " or ") + std::string(OutcomeName(OutcomeClass(c)));
    }
    return "outcome " + std::string(f[3]) + " is not what the row's figures give (" + names + ")";
  }
  return {};
}

}  // namespace orvask
