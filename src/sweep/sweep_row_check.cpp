#include "sweep/sweep_row_check.hpp"

#include <cmath>
#include <cstdint>
#include <optional>

#include "analysis/encounter_observer.hpp"
#include "flight/constants.hpp"
#include "run/number_text.hpp"
#include "sweep/sweep_columns.hpp"
#include "sweep/sweep_outcome.hpp"
#include "sweep/sweep_table.hpp"

namespace orvask {
namespace {

// Beyond 10^21 km a run faults (its pixels cannot be rounded); 22 digits leave room.
constexpr std::size_t kMaxIntegerDigits = 22;
constexpr long double kFar = 1e22L;  // km, beyond any figure of a run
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

// A read row's fields, by the names of their columns.
struct Fields {
  explicit Fields(const std::vector<std::string_view>& f)
      : all(f),
        outcome(f[Column("outcome")]),
        moonKm(f[Column("moon_closest_km")]),
        moonHours(f[Column("moon_closest_h")]),
        returnKm(f[Column("earth_return_km")]),
        returnHours(f[Column("earth_return_h")]),
        returnAtEnd(f[Column("earth_return_at_end")]),
        impact(f[Column("impact")]),
        impactHours(f[Column("impact_h")]),
        endRadii(f[Column("earth_end_re")]),
        steps(f[Column("steps")]),
        fault(f[Column("fault")]),
        periluneKm(f[Column("perilune_alt_km")]),
        periluneHours(f[Column("perilune_h")]),
        lunarPass(f[Column("lunar_pass")]),
        moonSide(f[Column("moon_side")]),
        perigeeKm(f[Column("perigee_alt_km")]),
        perigeeHours(f[Column("perigee_h")]),
        entrySpeed(f[Column("entry_speed_km_s")]),
        entryAngle(f[Column("entry_angle_deg")]),
        jacobi(f[Column("jacobi_km2_s2")]),
        jacobiDrift(f[Column("jacobi_drift_km2_s2")]) {}
  const std::vector<std::string_view>& all;
  std::string_view outcome, moonKm, moonHours, returnKm, returnHours, returnAtEnd, impact,
      impactHours, endRadii, steps, fault, periluneKm, periluneHours, lunarPass, moonSide,
      perigeeKm, perigeeHours, entrySpeed, entryAngle, jacobi, jacobiDrift;

  // An Earth return (its distance given), one that is a minimum (not the end), an impact.
  bool Back() const { return !returnKm.empty(); }
  bool Minimum() const { return Back() && returnAtEnd == "no"; }
  bool Impact() const { return impact != "none"; }
  bool Pass() const { return lunarPass == "yes"; }
  // Whether a point at `hours` may lie before the impact, or at or after it (both where the
  // rounding of the hours hides which one): none of the pass and the return is given after it.
  bool MayBeBefore(std::string_view hours) const {
    return !Impact() || ValueOf(hours) <= ValueOf(impactHours);
  }
  bool MayBeAfter(std::string_view hours) const {
    return Impact() && ValueOf(hours) >= ValueOf(impactHours);
  }
};

// A faulted run: its step count and message, and no figure.
std::string FaultedRowFault(const Fields& r) {
  for (std::size_t i = Column("outcome") + 1; i < r.all.size(); ++i) {
    if (i != Column("steps") && i != Column("fault") && !r.all[i].empty())
      return "a faulted run has no figures";
  }
  if (!FaultText(r.fault, r.steps))
    return "not a fault's message at the row's step";
  return {};
}

// Each figure in the form and range the program writes it.
std::string FormFault(const Fields& r) {
  const auto figure = [](std::string_view t, std::size_t decimals, long double high) {
    return t.empty() || (CanonicalDecimal(t, decimals) && ValueOf(t) <= high);
  };
  if (!figure(r.moonKm, 1, kFar) || !figure(r.returnKm, 1, kFar))
    return "a distance that is not one of km with one decimal";
  if (!figure(r.moonHours, 4, kMaxHours) || !figure(r.returnHours, 4, kMaxHours) ||
      !figure(r.impactHours, 4, kMaxHours))
    return "a time that is not one within the flight in hours with four decimals";
  if (r.endRadii.empty() || !figure(r.endRadii, 3, kFar))
    return "the Earth distance at the end is not one in Earth radii with three decimals";
  if (!SignedDecimal(r.jacobi, 9) || std::fabs(ValueOf(r.jacobi)) > kFar)
    return "the Jacobi integral is not one in km2/s2 with nine decimals";
  if (!CanonicalExponent(r.jacobiDrift))
    return "the Jacobi drift is not one in km2/s2 with three digits";
  return {};
}

// The encounters, each with what belongs to it.
std::string EncounterFault(const Fields& r) {
  if (r.moonKm.empty() != r.moonHours.empty())
    return "closest Moon approach without its distance or time";
  const bool back = r.Back();
  if (back != !r.returnHours.empty() || back != (r.returnAtEnd == "yes" || r.returnAtEnd == "no") ||
      (!back && !r.returnAtEnd.empty()))
    return "Earth return without its distance, time or end mark";
  if (r.impact != "none" && r.impact != "earth" && r.impact != "moon")
    return "impact '" + std::string(r.impact) + "' is not none, earth or moon";
  if (!r.Impact() != r.impactHours.empty())
    return "impact without its time";
  return {};
}

// The pass: the perilune is the closest Moon approach above the Moon's radius, at its time,
// before any impact (none in a run of no step); the rounded distance of a pass lies at or inside
// the rounded sphere, that of no pass at or outside it.
std::string PassFault(const Fields& r) {
  const bool approach = !r.moonKm.empty();
  const bool perilune = !r.periluneKm.empty();
  if (!approach) {
    if (perilune || !r.periluneHours.empty() || !r.lunarPass.empty() || !r.moonSide.empty())
      return "a perilune without a closest Moon approach";
  } else if (perilune == r.periluneHours.empty()) {
    return "a perilune without its altitude or time";
  } else if (perilune &&
             (!CanonicalDecimal(r.periluneKm, 3) || r.periluneHours != r.moonHours ||
              !Near(ValueOf(r.periluneKm), ValueOf(r.moonKm) - kMoonRadius, kAltitudeAgreement))) {
    return "the perilune is not the closest Moon approach's altitude (km, three decimals) and time";
  } else if (perilune && !r.MayBeBefore(r.moonHours)) {
    return "a perilune after the impact";
  } else if (!perilune && !r.MayBeAfter(r.moonHours) &&
             ValueOf(r.moonKm) > kMoonRadius + kAltitudeAgreement) {
    return "no perilune for a closest Moon approach above the surface and before any impact";
  }
  const bool pass = r.Pass();
  if (approach) {
    const long double moonKm = ValueOf(r.moonKm);
    if ((!pass && r.lunarPass != "no") || (pass && moonKm > kMoonSphereOfInfluence) ||
        (!pass && moonKm < kMoonSphereOfInfluence))
      return "lunar_pass is not whether the closest Moon approach lies inside the sphere of "
             "influence";
  }
  if (pass != (r.moonSide == "far" || r.moonSide == "near") || (!pass && !r.moonSide.empty()))
    return "moon_side is not far or near for a lunar pass and empty without one";
  return {};
}

// The return: the perigee is the Earth return's altitude when the return is a minimum above the
// surface and before any impact; an entry belongs to a return's minimum below the interface.
std::string ReturnFault(const Fields& r) {
  const bool minimum = r.Minimum();
  const bool perigee = !r.perigeeKm.empty();
  if (perigee != !r.perigeeHours.empty() || (perigee && !minimum))
    return "a perigee without its time, or without an Earth return that is a minimum";
  if (perigee &&
      (!CanonicalDecimal(r.perigeeKm, 3) || r.perigeeHours != r.returnHours ||
       !Near(ValueOf(r.perigeeKm), ValueOf(r.returnKm) - kEarthRadius, kAltitudeAgreement)))
    return "the perigee is not the Earth return's altitude (km, three decimals) and time";
  if (perigee && !r.MayBeBefore(r.returnHours))
    return "a perigee after the impact";
  if (minimum && !perigee && !r.MayBeAfter(r.returnHours) &&
      ValueOf(r.returnKm) > kEarthRadius + kAltitudeAgreement)
    return "no perigee for an Earth return above the surface and before any impact";
  if (r.entrySpeed.empty() != r.entryAngle.empty())
    return "an entry speed without its angle or an angle without its speed";
  if (r.entrySpeed.empty())
    return {};
  // The return's minimum, into the Earth too, lies below the interface.
  if (!minimum || ValueOf(r.returnKm) > kEarthRadius + kEntryAltitude)
    return "an entry without a return's minimum below the entry interface";
  if (!CanonicalDecimal(r.entrySpeed, 4) || ValueOf(r.entrySpeed) > kFar ||
      !SignedDecimal(r.entryAngle, 3) || std::fabs(ValueOf(r.entryAngle)) > 90)
    return "the entry is not a speed (km/s, four decimals) and a flight-path angle (degrees, "
           "three decimals)";
  return {};
}

// The classes the figures give under `corridor`, one bit each; both sides of a limit where the
// rounding hides which one.
std::uint32_t ClassesOfFigures(const Fields& r, const Corridor& corridor) {
  std::uint32_t classes = 0;
  const auto allow = [&](OutcomeClass c) { classes |= std::uint32_t{1} << static_cast<int>(c); };
  const bool pass = r.Pass();
  if (r.impact == "moon") {
    allow(OutcomeClass::MoonImpact);
  } else if (r.impact == "earth") {
    // An Earth impact after the lunar pass is a steep return, one before it none.
    const long double moonHours = pass ? ValueOf(r.moonHours) : 0;
    const long double impactHours = ValueOf(r.impactHours);
    if (!pass || moonHours >= impactHours)
      allow(OutcomeClass::NoLunarPass);
    if (pass && moonHours <= impactHours)
      allow(OutcomeClass::SteepReturn);
  } else if (!pass) {
    allow(OutcomeClass::NoLunarPass);
  } else if (r.perigeeKm.empty()) {
    allow(OutcomeClass::NoReturn);  // no minimum, or one inside the Earth without an impact
  } else {
    const long double km = ValueOf(r.perigeeKm);
    const long double low = Rounded(corridor.low);
    const long double high = Rounded(corridor.high);
    if (km <= low)
      allow(OutcomeClass::SteepReturn);
    if (km >= low && km <= high)
      allow(OutcomeClass::FreeReturn);
    if (km >= high)
      allow(OutcomeClass::HighReturn);
  }
  return classes;
}

}  // namespace

std::string RowFault(const std::vector<std::string_view>& f, const Corridor& corridor) {
  const Fields r(f);
  const std::optional<OutcomeClass> outcome = OutcomeFromName(r.outcome);
  if (!outcome)
    return "unknown outcome '" + std::string(r.outcome) + "'";
  if (!CanonicalInteger(r.steps, 7) || ValueOf(r.steps) > kMaxSteps)
    return "steps '" + std::string(r.steps) + "' is not a step count";
  if (*outcome == OutcomeClass::Fault)
    return FaultedRowFault(r);
  if (!r.fault.empty())
    return "a fault's message in a run that did not fault";
  for (const auto check : {FormFault, EncounterFault, PassFault, ReturnFault}) {
    if (std::string fault = check(r); !fault.empty())
      return fault;
  }
  const std::uint32_t expected = ClassesOfFigures(r, corridor);
  if ((expected >> static_cast<int>(*outcome) & 1) == 0) {
    std::string names;
    for (int c = 0; c < kOutcomeClasses; ++c) {
      if ((expected >> c & 1) != 0)
        names += (names.empty() ? "" : " or ") + std::string(OutcomeName(OutcomeClass(c)));
    }
    return "outcome " + std::string(r.outcome) + " is not what the row's figures give (" + names +
           ")";
  }
  return {};
}

}  // namespace orvask
