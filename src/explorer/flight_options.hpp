#pragma once

#include <string>
#include <string_view>

#include "sweep/sweep_outcome.hpp"

// The flight options every run of the explorer's map shares, as its fields hold them.

namespace orvask {

struct FlightOptionTexts {
  std::string days;
  std::string brake;
  std::string brakeHours;
};

// The search's flight duration (kFreeReturnDays), so that the returns are inside the flight,
// and the window's braking factor and time.
FlightOptionTexts DefaultFlightOptions(std::string_view separator);

// Reads the texts with the main window's rules and messages (ReadStartParameters): each one is
// clamped and written back as soon as it is read; a ConversionError leaves the later ones as they
// were. Gives the settings with '.' texts and the window's start values.
SweepSettings ReadFlightOptions(FlightOptionTexts& texts, std::string_view separator);

}  // namespace orvask
