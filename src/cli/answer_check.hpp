#pragma once

// What the targeters' commands share about their answers: the re-run that checks one, and its
// figures as the commands print them.

#include <optional>
#include <string>

#include "cli/cli_options.hpp"
#include "run/burns.hpp"
#include "sweep/sweep_outcome.hpp"

namespace orvask::cli {

// The altitudes (km) a targeter's answer was sought for; none where it was not targeted.
struct WantedAltitudes {
  std::optional<long double> perilune;
  std::optional<long double> perigee;
};

// Why the flight of the options with the start values `speed` and `angle` (texts) and `burns`,
// run again as summary runs it (the texts read, a simulation of its own), does not reach the
// altitudes wanted within kTargetTolerance; empty when it does. `from` says what it was run
// again from, for the message.
std::string MissedTargets(const Options& o, const std::string& speed, const std::string& angle,
                          const Burns& burns, const WantedAltitudes& wanted,
                          const std::string& from);

// The figures of a targeter's flight as key=value lines, each key after `prefix`.
std::string FigureLines(const SweepRow& row, const Corridor& corridor, const std::string& prefix);

}  // namespace orvask::cli
