#pragma once

#include <array>
#include <string>
#include <string_view>

#include "explorer/flight_options.hpp"

// The explorer's option fields read one by one, each with a German notice for its user: a text
// that is no number (no burns, for the burns field) keeps the value in use and stays marked; a
// value beyond the field's range is replaced, and the notice says by what.

namespace orvask {

enum class OptionField { Days, Brake, BrakeHours, Manoeuvres };  // the last: the burns
inline constexpr std::size_t kOptionFields = 4;

struct OptionFieldReading {
  std::string shown;     // the field's text afterwards
  std::string notice;    // beside the field; empty when the text is used as typed
  bool invalid = false;  // no number: the field keeps the text, the map the value in use
};

struct OptionFieldsReading {
  std::array<OptionFieldReading, kOptionFields> fields;  // days, brake, brake hours, burns
  FlightOptionTexts inUse;                               // what the map is computed with
};

// Reads `typed` against the texts in use (both with `separator`).
OptionFieldsReading ReadOptionFields(const FlightOptionTexts& typed, const FlightOptionTexts& inUse,
                                     std::string_view separator);

}  // namespace orvask
