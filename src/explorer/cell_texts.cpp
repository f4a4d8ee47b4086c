/*
 * Turns sweep rows, the figures of a moment and the answers of the searches into German text with
 * the caller's decimal separator. It keeps no state: the public functions take the pass figures
 * from FiguresOf, and small helpers format one kind of quantity each. Encounters at or after an
 * impact are filtered out before they reach a line. The one-line texts are built from parts that
 * each end in a comma and a space, and the last such pair is cut off.
 */
#include "explorer/cell_texts.hpp"

#include <array>
#include <cmath>

#include "run/number_text.hpp"
#include "views/rotating_view.hpp"
#include "views/sweep_map.hpp"

namespace orvask {
namespace {

constexpr long double kSecondsPerHour = 3600;

// A distance in whole km (the cells' figures; altitudes keep a decimal, AltitudeText).
std::string WholeKm(long double km, std::string_view separator) {
  return FormatFixed(km, 0, separator) + " km";
}

std::string Hours(long double seconds, std::string_view separator) {
  return FormatFixed(seconds / kSecondsPerHour, 1, separator) + " h";
}

// An encounter's distance, none at or after an impact: the flight ended there.
std::optional<long double> Before(const EncounterResults& r, const std::optional<Encounter>& e) {
  if (!e || AfterImpact(r, e->t))
    return std::nullopt;
  return e->distance;
}

// "Mond hinten/vorn" for a lunar pass, else nothing.
std::string SideText(const PassFigures& f) {
  if (!f.side)
    return "";
  return *f.side == MoonSide::Far ? ", hinter dem Mond" : ", vor dem Mond";
}

// A missing altitude becomes a dash, so a caller can name the quantity even when the flight has
// none.
std::string AltitudeText(const std::optional<Altitude>& a, std::string_view separator) {
  return a ? FormatFixed(a->km, 1, separator) + " km" : std::string("–");
}

// The return as every text of the explorer means it: the altitude of its perigee.
std::string ReturnText(const PassFigures& f, std::string_view separator) {
  return f.perigee ? "Perigäum " + WholeKm(f.perigee->km, separator) : std::string("–");
}

// The outcome's caption; a free return says on which side of the Moon it passed.
std::string OutcomeText(const SweepRow& row, const PassFigures& f) {
  return std::string(OutcomeCaption(row.outcome, f.side == MoonSide::Near));
}

// A '.' text with the locale's separator, all its digits kept.
std::string Local(std::string text, std::string_view separator) {
  // Replaces the first point; a text without one, such as a whole number, comes back unchanged.
  const auto dot = text.find('.');
  if (dot != std::string::npos)
    text.replace(dot, 1, separator);
  return text;
}

}  // namespace

// Splits the value into a mantissa and a power of ten from its logarithm. For 2.14e-10 the
// logarithm is about -9.67, its floor -10 and the mantissa 2.14, which gives "2,14·10⁻¹⁰".
// Exponents from -2 to 2 are written as plain decimals instead.
std::string PowerOfTenText(double value, std::string_view separator) {
  // Zero and infinities have no finite logarithm, and casting such a result to int would be
  // undefined.
  if (value == 0 || !std::isfinite(value))
    return FormatFixed(value, 0, separator);
  auto exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  double mantissa = value / std::pow(10.0, exponent);
  // The test uses the mantissa as it will be printed: 9996 has exponent 3 and mantissa 9.996,
  // which would print as "10,00·10³"; shifted to 0.9996 and exponent 4 it prints as "1,00·10⁴".
  if (std::fabs(std::round(mantissa * 100) / 100) >= 10) {  // 9.996 rounds up to 10.00
    mantissa /= 10;
    ++exponent;
  }
  // The number of decimals falls as the exponent grows, which keeps three significant digits:
  // 0.0123 has exponent -2 and gets four decimals, 12.34 has exponent 1 and gets one, 123.4 gets
  // none.
  if (exponent >= -2 && exponent <= 2)
    return FormatFixed(value, std::max(0, 2 - exponent), separator);
  static constexpr std::array<const char*, 10> kSuperscript = {"⁰", "¹", "²", "³", "⁴",
                                                               "⁵", "⁶", "⁷", "⁸", "⁹"};
  std::string power = exponent < 0 ? "⁻" : "";
  // The sign has been written already, so the text of the absolute exponent holds digits alone and
  // each one can index the table.
  for (const char digit : std::to_string(std::abs(exponent)))
    power += kSuperscript[static_cast<std::size_t>(digit - '0')];
  return FormatFixed(mantissa, 2, separator) + "·10" + power;
}

// Returns four entries, the number of lines the window's label has room for. A positive change of
// the Jacobi integral gets its plus sign here; a negative one brings its own, and zero stays bare.
std::vector<std::string> MomentLines(const MomentFigures& f, std::string_view separator) {
  const char* body = f.nearer == Body::Moon ? " über dem Mond" : " über der Erde";
  return {"t = " + FormatFixed(f.hours, 1, separator) + " h (" +
              FormatFixed(f.hours / 24, 2, separator) + " Tage) · Höhe " +
              WholeKm(f.altitude, separator) + body,
          "vom Erdmittelpunkt " + WholeKm(f.earthDistance, separator) + " · vom Mondmittelpunkt " +
              WholeKm(f.moonDistance, separator),
          "Geschwindigkeit gegen die Erde " + FormatFixed(f.earthSpeed, 3, separator) + " km/s",
          "Jacobi-Integral " + FormatFixed(f.jacobi, 6, separator) + " km²/s², seit dem Start " +
              (f.jacobiChange > 0 ? "+" : "") + PowerOfTenText(f.jacobiChange, separator)};
}

// Chooses the text by how far the best flight got: not back past the Moon, past the Moon without a
// perigee, or both altitudes known. Distances are absolute, so a perilune of 128.7 km against a
// target of 100 km reads "28,7 km", as would one of 71.3 km.
std::string FinderFailureText(const SweepRow& best, long double perilune, long double perigee,
                              std::string_view separator) {
  const PassFigures f = FiguresOf(best.encounters);
  // This also guards the later uses of f.perilune.
  if (!f.lunarPass || !f.perilune)
    return "kein Flug um die Auswahl herum kommt am Mond vorbei zurück; andere Startwerte wählen";
  if (!f.perigee) {
    return "Periselen " + FormatFixed(std::fabs(f.perilune->km - perilune), 1, separator) +
           " km vom Ziel entfernt, ohne Perigäum über der Erde";
  }
  return "Periselen " + FormatFixed(std::fabs(f.perilune->km - perilune), 1, separator) +
         " km und Perigäum " + FormatFixed(std::fabs(f.perigee->km - perigee), 1, separator) +
         " km vom Ziel entfernt";
}

// Speeds come in km/s and are written in m/s with three decimals, so 0.001814 becomes "1,814".
// Dividing the time by a long double keeps fractions of an hour; 72000 s reads "20,0".
std::string CorrectionText(const Burn& burn, const SweepRow& corrected,
                           std::string_view separator) {
  const auto metres = [&](long double kmPerSecond) {
    return FormatFixed(1000 * kmPerSecond, 3, separator);
  };
  return metres(DeltaV(burn)) + " m/s nach " + FormatFixed(burn.t / 3600.0L, 1, separator) +
         " h (prograd " + metres(burn.prograde) + ", normal " + metres(burn.normal) +
         " m/s): " + ExactFigures(corrected, separator);
}

std::string CorrectionFailureText(const SweepRow& best, long double perigee,
                                  std::string_view separator) {
  const PassFigures f = FiguresOf(best.encounters);
  if (!f.perigee)
    return "kein Flug mit einem Schub bis 1 km/s kommt zur Erde zurück";
  return "Perigäum " + FormatFixed(std::fabs(f.perigee->km - perigee), 1, separator) +
         " km vom Ziel entfernt";
}

std::string FieldSpeedText(long double speed, std::string_view separator) {
  return FormatFixed(speed, 3, separator);
}

std::string FieldAngleText(long double angle, std::string_view separator) {
  return FormatFixed(angle, 1, separator);
}

std::string CellFigures(const SweepRow& row, std::string_view separator) {
  const EncounterResults& r = row.encounters;
  const PassFigures f = FiguresOf(r);
  const std::optional<long double> moon = Before(r, r.moonClosest);
  // Without an impact both figures, a missing one as "–"; after one those before it and the
  // impact.
  std::string figures;
  if (moon || !r.impact)
    figures +=
        "Mond engster Abstand " + (moon ? WholeKm(*moon, separator) : std::string("–")) + ", ";
  if (f.perigee || !r.impact)
    figures += "Rückkehr: " + ReturnText(f, separator) + ", ";
  if (r.impact)
    figures += ImpactLabel(*r.impact, separator) + ", ";
  // There is something to cut in each case: without an impact both figures were added, and with
  // one its label was.
  figures.resize(figures.size() - 2);
  return FieldSpeedText(row.point.start.speed, separator) + " km/s, " +
         FieldAngleText(row.point.start.angle, separator) + "°: " + figures + SideText(f) + ", " +
         OutcomeText(row, f);
}

// Speed and angle come from the point's own texts, not from its numbers, so the digits of a
// targeter's answer are not rounded to the fields' decimals. The distances are altitudes here,
// where CellFigures gives the Moon's distance as the encounter holds it.
std::string ExactFigures(const SweepRow& row, std::string_view separator) {
  const PassFigures f = FiguresOf(row.encounters);
  const std::optional<Impact>& impact = row.encounters.impact;
  // As CellFigures: after an impact the figures before it and the impact.
  std::string figures;
  if (f.perilune || !impact)
    figures += "Periselen " + AltitudeText(f.perilune, separator) + ", ";
  if (f.perigee || !impact)
    figures += "Perigäum " + AltitudeText(f.perigee, separator) + ", ";
  if (impact)
    figures += ImpactLabel(*impact, separator) + ", ";
  figures.resize(figures.size() - 2);
  return Local(row.point.speed, separator) + " km/s, " + Local(row.point.angle, separator) +
         "°: " + figures + SideText(f) + ", " + OutcomeText(row, f);
}

// Adds at most twelve entries, in a fixed order; a figure the flight lacks leaves out its line
// instead of showing a dash.
std::vector<std::string> FlightFigureLines(const SweepRow& row, std::string_view separator) {
  std::vector<std::string> lines;
  // Values finer than the fields' decimals (a targeter's answer) in full as well.
  const auto value = [&](const std::string& text, const std::string& field) {
    return Local(text, separator) == field ? field
                                           : field + " (genau " + Local(text, separator) + ")";
  };
  lines.push_back("Startgeschwindigkeit ( km/s ) = " +
                  value(row.point.speed, FieldSpeedText(row.point.start.speed, separator)));
  lines.push_back("Startwinkel ( Grad ) = " +
                  value(row.point.angle, FieldAngleText(row.point.start.angle, separator)));
  const EncounterResults& r = row.encounters;
  const PassFigures f = FiguresOf(r);
  lines.push_back("Ergebnis: " + OutcomeText(row, f));
  // The encounters before any impact: the flight ended there.
  if (Before(r, r.moonClosest)) {
    lines.push_back(
        "Engster Abstand vom Mondmittelpunkt = " + WholeKm(r.moonClosest->distance, separator) +
        " nach " + Hours(r.moonClosest->t, separator));
  }
  if (Before(r, r.earthReturn)) {
    lines.push_back("Erdabstand im Perigäum ( vom Mittelpunkt ) = " +
                    WholeKm(r.earthReturn->distance, separator) + " nach " +
                    Hours(r.earthReturn->t, separator) + (r.earthReturnAtEnd ? " (am Ende)" : ""));
  }
  if (r.impact) {
    lines.push_back(std::string(r.impact->body == Body::Moon ? "Mondeinschlag" : "Erdeinschlag") +
                    " nach " + Hours(r.impact->point.t, separator));
  }
  // A perilune may exist without a lunar pass; it is then marked as outside the sphere of
  // influence, and no side of the Moon is named.
  if (f.perilune) {
    lines.push_back("Periselen ( Höhe über dem Mond ) = " + AltitudeText(f.perilune, separator) +
                    (f.lunarPass ? SideText(f) : std::string(", außerhalb der Einflusssphäre")));
  }
  if (f.perigee) {
    lines.push_back("Perigäum der Rückkehr ( Höhe ) = " + AltitudeText(f.perigee, separator) +
                    " nach " + Hours(f.perigee->t, separator));
  }
  if (f.entry) {
    lines.push_back("Eintritt in 122 km Höhe: " + FormatFixed(f.entry->speed, 2, separator) +
                    " km/s, Bahnneigung " + FormatFixed(f.entry->flightPathAngle, 2, separator) +
                    "°");
  }
  // A faulted run gets no end distance; its fault text closes the list instead, when there is one.
  if (row.outcome != OutcomeClass::Fault) {
    lines.push_back("Erdabstand am Ende ( Erdradien ) = " +
                    FormatFixed(row.earthEndRadii, 2, separator));
  }
  lines.push_back("Anz. Schritte = " + FormatInteger(row.steps));
  if (!row.fault.empty())
    lines.push_back(row.fault);
  return lines;
}

}  // namespace orvask
