#include "explorer/option_fields.hpp"

#include <optional>

#include "run/burns.hpp"
#include "run/number_text.hpp"
#include "run/start_parameters.hpp"

namespace orvask {
namespace {

// An option field as its notices name it; its limits and decimals are the main window's field's.
struct OptionRule {
  const char* name;
  const char* unit;
  Field field;
};

// The number fields; the burns field comes after them.
constexpr std::size_t kNumberFields = 3;
constexpr std::array<OptionRule, kNumberFields> kOptionRules{{
    {"Flugdauer", " Tage", Field::Flugdauer},
    {"Bremsfaktor", "", Field::Brems},
    {"Bremsen", "Stunden seit Start", Field::BremsLOI},
}};
constexpr std::size_t kBurnsField = static_cast<std::size_t>(OptionField::Manoeuvres);

// The field's range as the notice says it ("0–15"), empty for a field without one.
std::string RangeText(Field f) {
  const std::optional<FieldLimits>& l = ClampingOf(f);
  if (!l)
    return "";
  return ShortestDecimal(l->low) + "–" + ShortestDecimal(l->high);
}

std::string Trimmed(const std::string& text) {
  const std::size_t from = text.find_first_not_of(" \t");
  if (from == std::string::npos)
    return "";
  return text.substr(from, text.find_last_not_of(" \t") - from + 1);
}

template <typename Texts>  // FlightOptionTexts, const or not
auto& TextOf(Texts& texts, std::size_t field) {
  return field == 0 ? texts.days : field == 1 ? texts.brake : texts.brakeHours;
}

// The burns field: its text as it shows the burns, or marked with the burns in use kept.
void ReadBurns(const std::string& typed, const FlightOptionTexts& inUse, std::string_view separator,
               OptionFieldReading& reading, FlightOptionTexts& used) {
  FlightOptionTexts check = used;
  check.burns = typed;
  try {
    ReadFlightOptions(check, separator);
    used.burns = check.burns;
    reading.shown = used.burns;
  } catch (const BurnError&) {
    used.burns = inUse.burns;
    reading.shown = typed;
    reading.invalid = true;
    reading.notice = "Schübe: „" + Trimmed(typed) +
                     "“ sind keine Schübe STUNDEN:PROGRAD:NORMAL (km/s, höchstens 8, nach der Zeit "
                     "geordnet); verwendet: " +
                     (inUse.burns.empty() ? std::string("keine") : inUse.burns);
  }
}

// The main window's replacement of a value outside the field's range.
std::optional<long double> Replacement(Field f, long double v) {
  const std::optional<FieldLimits>& l = ClampingOf(f);
  if (!l)
    return std::nullopt;
  if (v > l->high)
    return l->aboveHigh;
  if (v < l->low)
    return l->belowLow;
  return std::nullopt;
}

}  // namespace

OptionFieldsReading ReadOptionFields(const FlightOptionTexts& typed, const FlightOptionTexts& inUse,
                                     std::string_view separator) {
  OptionFieldsReading out;
  out.inUse = inUse;
  for (std::size_t f = 0; f < kNumberFields; ++f) {
    const OptionRule& option = kOptionRules[f];
    const std::string range = RangeText(option.field);
    const int decimals = RuleOf(option.field).decimals;
    const std::string text = TextOf(typed, f);
    OptionFieldReading& reading = out.fields[f];
    std::string& used = TextOf(out.inUse, f);
    const std::string what = std::string(option.name) + " (" + range + option.unit + ")";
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
    if (const std::optional<long double> replaced = Replacement(option.field, value)) {
      used = FormatFixed(*replaced, decimals, separator);
      reading.notice = Trimmed(text) + " liegt außerhalb " + range + "; verwendet: " + used;
    } else {
      used = f == 0 ? FormatFixed(value, decimals, separator) : text;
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
  ReadBurns(typed.burns, inUse, separator, out.fields[kBurnsField], out.inUse);
  return out;
}

}  // namespace orvask
