#pragma once

#include <string>
#include <string_view>

#include "run/burns.hpp"
#include "sweep/sweep_outcome.hpp"

// The flight options every run of the explorer's map shares, as its fields hold them.

namespace orvask {

struct FlightOptionTexts {
  std::string days;
  std::string brake;
  std::string brakeHours;
  std::string burns;  // BurnsFieldText's form; empty: none
};

// The burns field: burns as --burn takes them (HOURS:PROGRADE:NORMAL, '.' or ',' as decimal
// separator), separated by spaces or ';', in time order. Throws BurnError as ParseBurn and
// AppendBurn do.
Burns ReadBurnsField(std::string_view text);
// The burns as the field shows them: each as BurnText writes it with `separator`, separated by
// "; ".
std::string BurnsFieldText(const Burns& burns, std::string_view separator);

// The search's flight duration (kFreeReturnDays), so that the returns are inside the flight,
// and the window's braking factor and time.
FlightOptionTexts DefaultFlightOptions(std::string_view separator);

// Reads the texts with the main window's rules and messages (ReadStartParameters): each one is
// clamped and written back as soon as it is read; a ConversionError leaves the later ones as they
// were. Then the burns, written back as BurnsFieldText shows them (a BurnError leaves their
// text). Gives the settings with '.' texts, the burns and the window's start values.
SweepSettings ReadFlightOptions(FlightOptionTexts& texts, std::string_view separator);

}  // namespace orvask
