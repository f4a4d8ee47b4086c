#include "explorer/flight_options.hpp"

#include "run/number_text.hpp"
#include "run/start_parameters.hpp"
#include "sweep/free_return_targeter.hpp"

namespace orvask {
namespace {

std::string WithPoint(const std::string& text, std::string_view separator) {
  if (separator.empty())
    return text;
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    if (text.compare(at, separator.size(), separator) == 0) {
      out += '.';
      at += separator.size();
    } else {
      out += text[at++];
    }
  }
  return out;
}

}  // namespace

FlightOptionTexts DefaultFlightOptions(std::string_view separator) {
  const ParameterTexts defaults = DefaultParameterTexts(separator);
  FlightOptionTexts texts{
      FormatFixed(kFreeReturnDays, RuleOf(Field::Flugdauer).decimals, separator),
      defaults[Index(Field::Brems)], defaults[Index(Field::BremsLOI)]};
  ReadFlightOptions(texts, separator);
  return texts;
}

SweepSettings ReadFlightOptions(FlightOptionTexts& texts, std::string_view separator) {
  ParameterTexts all = DefaultParameterTexts(separator);
  all[Index(Field::Flugdauer)] = texts.days;
  all[Index(Field::Brems)] = texts.brake;
  all[Index(Field::BremsLOI)] = texts.brakeHours;
  const auto writeBack = [&] {
    texts = {all[Index(Field::Flugdauer)], all[Index(Field::Brems)], all[Index(Field::BremsLOI)]};
  };
  StartParameters parameters;
  try {
    ReadStartParameters(all, separator, parameters);
  } catch (...) {
    writeBack();
    throw;
  }
  writeBack();

  const auto text = [&](Field f) { return WithPoint(all[Index(f)], separator); };
  SweepSettings settings;
  settings.fixed = FixedOptionsWith({{Field::Flugdauer, text(Field::Flugdauer)},
                                     {Field::Brems, text(Field::Brems)},
                                     {Field::BremsLOI, text(Field::BremsLOI)}});
  return settings;
}

}  // namespace orvask
