#include "explorer/cell_texts.hpp"

#include "run/number_text.hpp"
#include "views/sweep_map.hpp"

namespace orvask {
namespace {

constexpr long double kSecondsPerHour = 3600;

std::string Km(long double km, std::string_view separator) {
  return FormatFixed(km, 0, separator) + " km";
}

std::string Hours(long double seconds, std::string_view separator) {
  return FormatFixed(seconds / kSecondsPerHour, 1, separator) + " h";
}

std::string MoonText(const SweepRow& row, std::string_view separator) {
  const auto& moon = row.encounters.moonClosest;
  return moon ? Km(moon->distance, separator) : std::string("–");
}

std::string ReturnText(const SweepRow& row, std::string_view separator) {
  const auto& back = row.encounters.earthReturn;
  return back ? Km(back->distance, separator) : std::string("–");
}

}  // namespace

std::string FieldSpeedText(const std::string& speed, std::string_view separator) {
  return FormatFixed(ParseReal(speed, "."), 3, separator);
}

std::string FieldAngleText(const std::string& angle, std::string_view separator) {
  return FormatFixed(ParseReal(angle, "."), 1, separator);
}

std::string CellFigures(const SweepRow& row, std::string_view separator) {
  return FieldSpeedText(row.point.speed, separator) + " km/s, " +
         FieldAngleText(row.point.angle, separator) + "°: Mond engster Abstand " +
         MoonText(row, separator) + ", Rückkehr " + ReturnText(row, separator) + ", " +
         std::string(OutcomeCaption(row.outcome));
}

std::vector<std::string> FlightSummary(const SweepRow& row, std::string_view separator) {
  std::vector<std::string> lines;
  lines.push_back("Startgeschwindigkeit ( km/s ) = " + FieldSpeedText(row.point.speed, separator));
  lines.push_back("Startwinkel ( Grad ) = " + FieldAngleText(row.point.angle, separator));
  lines.push_back("Ergebnis: " + std::string(OutcomeCaption(row.outcome)));
  const EncounterResults& r = row.encounters;
  if (r.moonClosest) {
    lines.push_back(
        "Engster Abstand vom Mondmittelpunkt = " + Km(r.moonClosest->distance, separator) +
        " nach " + Hours(r.moonClosest->t, separator));
  }
  if (r.earthReturn) {
    lines.push_back("Erdabstand bei der Rückkehr = " + Km(r.earthReturn->distance, separator) +
                    " nach " + Hours(r.earthReturn->t, separator) +
                    (r.earthReturnAtEnd ? " (am Ende)" : ""));
  }
  if (r.impact) {
    lines.push_back(std::string(r.impact->body == Body::Moon ? "Mondeinschlag" : "Erdeinschlag") +
                    " nach " + Hours(r.impact->point.t, separator));
  }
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
