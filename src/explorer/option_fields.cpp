#include "explorer/option_fields.hpp"

#include <optional>

#include "run/number_text.hpp"

namespace orvask {
namespace {

struct FieldRule {
  const char* name;   // as the notice names the field
  const char* range;  // as the notice says it, empty for a field without one
  const char* unit;
  long double low, high;
  long double belowLow, aboveHigh;  // the main window's replacements
  int decimals;                     // of a replaced value
};

constexpr std::array<FieldRule, kOptionFields> kRules{{
    {"Flugdauer", "0–15", " Tage", 0, 15, 1, 10, 2},
    {"Bremsfaktor", "0–1", "", 0, 1, 0, 1, 1},
    {"Bremsen", "", "Stunden seit Start", 0, 0, 0, 0, 1},
}};

std::string Trimmed(const std::string& text) {
  const std::size_t from = text.find_first_not_of(" \t");
  if (from == std::string::npos)
    return "";
  return text.substr(from, text.find_last_not_of(" \t") - from + 1);
}

std::string& TextOf(FlightOptionTexts& texts, std::size_t field) {
  return field == 0 ? texts.days : field == 1 ? texts.brake : texts.brakeHours;
}

const std::string& TextOf(const FlightOptionTexts& texts, std::size_t field) {
  return field == 0 ? texts.days : field == 1 ? texts.brake : texts.brakeHours;
}

// The value in `range`, or the main window's replacement.
std::optional<long double> Replacement(const FieldRule& rule, long double v) {
  if (*rule.range == '\0')
    return std::nullopt;
  if (v > rule.high)
    return rule.aboveHigh;
  if (v < rule.low)
    return rule.belowLow;
  return std::nullopt;
}

}  // namespace

OptionFieldsReading ReadOptionFields(const FlightOptionTexts& typed, const FlightOptionTexts& inUse,
                                     std::string_view separator) {
  OptionFieldsReading out;
  out.inUse = inUse;
  for (std::size_t f = 0; f < kOptionFields; ++f) {
    const FieldRule& rule = kRules[f];
    const std::string text = TextOf(typed, f);
    OptionFieldReading& reading = out.fields[f];
    std::string& used = TextOf(out.inUse, f);
    const std::string what = std::string(rule.name) + " (" + rule.range + rule.unit + ")";
    long double value = 0;
    try {
      value = ParseReal(text, separator);
    } catch (const ConversionError&) {
      reading.shown = text;
      reading.invalid = true;
      reading.notice =
          what + ": „" + Trimmed(text) + "“ ist keine Zahl; verwendet: " + TextOf(out.inUse, f);
      continue;
    }
    if (const std::optional<long double> replaced = Replacement(rule, value)) {
      used = FormatFixed(*replaced, rule.decimals, separator);
      reading.notice =
          Trimmed(text) + " liegt außerhalb " + std::string(rule.range) + "; verwendet: " + used;
    } else {
      used = f == 0 ? FormatFixed(value, rule.decimals, separator) : text;
    }
    reading.shown = used;
    // What the runs do with the text can fail too (a braking time beyond the seconds' range).
    FlightOptionTexts check = out.inUse;
    try {
      ReadFlightOptions(check, separator);
    } catch (const std::exception& e) {
      used = TextOf(inUse, f);
      reading.shown = text;
      reading.invalid = true;
      reading.notice = what + ": " + e.what() + "; verwendet: " + used;
    }
  }
  return out;
}

}  // namespace orvask
