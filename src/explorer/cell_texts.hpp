#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sweep/sweep_outcome.hpp"

// The figures of one run of the map as the explorer writes them, with the locale's separator.

namespace orvask {

// One line: speed, angle, closest Moon approach, return, outcome.
std::string CellFigures(const SweepRow& row, std::string_view separator);

// The summary beside the views: a line per figure.
std::vector<std::string> FlightSummary(const SweepRow& row, std::string_view separator);

// The start speed and angle with the decimals of the main window's fields.
std::string FieldSpeedText(const GridValue& speed, std::string_view separator);
std::string FieldAngleText(const GridValue& angle, std::string_view separator);

}  // namespace orvask
