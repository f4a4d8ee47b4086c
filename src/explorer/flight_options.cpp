/*
 * Turns the texts of the explorer's option fields into the settings its sweeps run with, and back
 * into the form the fields show. ReadFlightOptions puts the texts among the main window's default
 * parameters, lets ReadStartParameters check them, then parses the burns. The caller's texts are
 * changed on the way, even when an exception leaves the function.
 */
#include "explorer/flight_options.hpp"

#include <algorithm>

#include "run/number_text.hpp"
#include "run/start_parameters.hpp"
#include "sweep/free_return_targeter.hpp"

namespace orvask {
namespace {

std::string WithPoint(const std::string& text, std::string_view separator) {
  // An empty separator would match everywhere without advancing `at`, and the loop would never
  // end.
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

Burns ReadBurnsField(std::string_view text) {
  Burns burns;
  for (std::size_t from = 0; from < text.size();) {
    // Without a further separator the piece runs to the end of the text. In "1:2:3; 4:5:6" the ';'
    // ends the first piece, and the space after it gives an empty one that is skipped.
    const std::size_t end = std::min(text.find_first_of(" \t;", from), text.size());
    if (end > from)
      AppendBurn(burns, ParseBurn(text.substr(from, end - from)));
    from = end + 1;
  }
  return burns;
}

std::string BurnsFieldText(const Burns& burns, std::string_view separator) {
  std::string text;
  for (const Burn& b : burns) {
    if (!text.empty())
      text += "; ";
    std::string one = BurnText(b);
    if (!separator.empty() && separator != ".") {
      // Goes on behind the inserted separator, so that a '.' inside it is not replaced again.
      for (std::size_t at = one.find('.'); at != std::string::npos;
           at = one.find('.', at + separator.size())) {
        one.replace(at, 1, separator);
      }
    }
    text += one;
  }
  return text;
}

FlightOptionTexts DefaultFlightOptions(std::string_view separator) {
  const ParameterTexts defaults = DefaultParameterTexts(separator);
  FlightOptionTexts texts{
      FormatFixed(kFreeReturnDays, RuleOf(Field::Flugdauer).decimals, separator),
      defaults[Index(Field::Brems)], defaults[Index(Field::BremsLOI)], ""};
  // Called for its write-back, so that the defaults have the form a read leaves in the fields; the
  // settings are dropped.
  ReadFlightOptions(texts, separator);
  return texts;
}

SweepSettings ReadFlightOptions(FlightOptionTexts& texts, std::string_view separator) {
  ParameterTexts all = DefaultParameterTexts(separator);
  all[Index(Field::Flugdauer)] = texts.days;
  all[Index(Field::Brems)] = texts.brake;
  all[Index(Field::BremsLOI)] = texts.brakeHours;
  const auto writeBack = [&] {
    texts.days = all[Index(Field::Flugdauer)];
    texts.brake = all[Index(Field::Brems)];
    texts.brakeHours = all[Index(Field::BremsLOI)];
  };
  StartParameters parameters;
  try {
    ReadStartParameters(all, separator, parameters);
  } catch (...) {
    // Passes on what was read before the failure, then lets the caller see the error.
    writeBack();
    throw;
  }
  writeBack();
  // Comes after the write-back, so a BurnError still leaves the other three texts updated.
  const Burns burns = ReadBurnsField(texts.burns);
  texts.burns = BurnsFieldText(burns, separator);

  const auto text = [&](Field f) { return WithPoint(all[Index(f)], separator); };
  SweepSettings settings;
  const FixedOptions fields = FixedOptionsWith({{Field::Flugdauer, text(Field::Flugdauer)},
                                                {Field::Brems, text(Field::Brems)},
                                                {Field::BremsLOI, text(Field::BremsLOI)}});
  settings.fixed = FixedOptions(fields.texts(), burns);
  return settings;
}

}  // namespace orvask
