#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sweep/sweep_grid.hpp"

// The subtitle of a map, in German with the comma as decimal separator whatever the locale, the
// same in the explorer's window, its saved picture and `orvask-cli sweep --png`: the flights and
// the grid, then the options they share.

namespace orvask {

// "1600 Flüge (40 × 40)", "2024 Flüge (40 × 40, Ränder verfeinert in 15 Stufen)", or while
// computing "812 von 1600 Flügen berechnet (40 × 40)".
std::string MapFlightsLine(std::int64_t done, std::int64_t total, const SweepGrid& grid,
                           int refinedLevels);

// "Flugdauer 10,00 Tage · Bremsfaktor 1,0 · Bremsen nach 66,0 h · Korridor 10 bis 60 km" from a
// table's fixed options (FixedOptionsText), with " · physikalisch genau (konvergiert)" in the
// converged model; an option it does not know is left out.
std::string MapOptionsLine(std::string_view fixedOptions);

// The two lines, '\n' between them.
std::string MapSubtitle(std::int64_t done, std::int64_t total, const SweepGrid& grid,
                        int refinedLevels, std::string_view fixedOptions);

}  // namespace orvask
