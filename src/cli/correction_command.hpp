#pragma once

#include "cli/cli_options.hpp"
#include "cli/find_command.hpp"
#include "cli/key_value_json.hpp"
#include "sweep/free_return_targeter.hpp"

namespace orvask::cli {

// find-correction: the burn at --at, after the flight's own burns, that meets the targets
// (--perilune-alt, --perigee-alt, or the corridor's middle for the perigee), with its exact
// components and the corrected and uncorrected flights' figures. `runFlight` runs the flights
// (the model's).
FindResult FindCorrectionCommand(const Options& o, const FlightRunner& runFlight = RunStartPoint);

// Its keys whose values are exact: the burn's components.
inline constexpr std::array<std::string_view, 2> kCorrectionExactKeys = {"prograde_km_s",
                                                                         "normal_km_s"};
inline constexpr JsonKeys kCorrectionJsonKeys{{}, kCorrectionExactKeys};

}  // namespace orvask::cli
