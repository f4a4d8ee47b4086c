#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/moment_figures.hpp"
#include "run/burns.hpp"
#include "sweep/sweep_outcome.hpp"

// The figures of one run of the map as the explorer writes them, with the locale's separator.

namespace orvask {

// One line: speed, angle, closest Moon approach, return, the pass's side, outcome; after an
// impact ("Einschlag Erde nach 115,7 h") only the figures before it.
std::string CellFigures(const SweepRow& row, std::string_view separator);

// One line for values of any precision: speed and angle in full, perilune and perigee
// altitudes (or the impact, as CellFigures), the pass's side, outcome.
std::string ExactFigures(const SweepRow& row, std::string_view separator);

// The summary beside the views: a line per figure, none of those after an impact.
std::vector<std::string> FlightFigureLines(const SweepRow& row, std::string_view separator);

// The time bar's moment in four short lines: time and altitude, distances, speed, Jacobi
// integral.
std::vector<std::string> MomentLines(const MomentFigures& f, std::string_view separator);

// A small number with three significant digits as a learner reads it: "2,14·10⁻¹⁰", "0".
std::string PowerOfTenText(double value, std::string_view separator);

// Why the free-return search gave no answer, in German: how far its best flight's perilune and
// perigee altitudes lie from the targets ("Periselen 228,7 km und Perigäum 488,4 km vom Ziel
// entfernt"), or that no flight near the selection passed the Moon and came back.
std::string FinderFailureText(const SweepRow& best, long double perilune, long double perigee,
                              std::string_view separator);

// A correction found, in German: its |Δv| and components in m/s and its time, then the corrected
// flight as ExactFigures writes it ("1,814 m/s nach 20,0 h (prograd -1,524, normal -0,983 m/s):
// …").
std::string CorrectionText(const Burn& burn, const SweepRow& corrected, std::string_view separator);
// Why the correction search gave no answer, in German: how far its best flight's perigee lies
// from the one wanted, or that none of its flights came back.
std::string CorrectionFailureText(const SweepRow& best, long double perigee,
                                  std::string_view separator);

// A start speed (3 decimals) and angle (1 decimal) as the main window's fields take them.
std::string FieldSpeedText(long double speed, std::string_view separator);
std::string FieldAngleText(long double angle, std::string_view separator);

}  // namespace orvask
