#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "sweep/sweep_table.hpp"
#include "views/drawing_surface.hpp"

// The map of a whole sweep over start speed × start angle.

namespace orvask {

enum class SweepMapKind { Moon, Return, Final, Perigee, Outcome };

// moon, return, final, perigee, outcome; throws std::invalid_argument for another name.
SweepMapKind SweepMapKindFromName(std::string_view name);

// The map of a complete table (every grid row present): one cell per run, speed to the right
// and angle upwards. Moon, Return and Final colour the closest Moon approach (km), the Earth
// distance of the return (km) and at the end (Earth radii) on a logarithmic, perceptually
// uniform scale with its colour bar, and outline the free returns in white; Perigee does so
// with the return's perigee altitude (km), the table's corridor marked on the bar and
// perigees inside the Earth in a colour of their own; Outcome gives each
// class its colour and a legend with the counts. Impacts, faults and runs without the figure
// have their own colours on every map. The window's default start values are marked.
DrawingSurface DrawSweepMap(const SweepTable& table, SweepMapKind kind);

// The centre pixel of the cell of grid index `index` on the map.
Pixel SweepMapCellCentre(const SweepGrid& grid, std::int64_t index);
// Where DrawSweepMap puts the cell of grid index `index` (speed outer): pixels [left, right) ×
// [top, bottom) of the picture.
struct SweepMapCellBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};
SweepMapCellBox SweepMapCell(const SweepGrid& grid, std::int64_t index);

// The grid index of the cell under pixel (x, y) of the map of `grid`, if any.
std::optional<std::int64_t> SweepMapCellAt(const SweepGrid& grid, int x, int y);

// The German caption of an outcome class, as the legend writes it.
std::string_view OutcomeCaption(OutcomeClass c);

}  // namespace orvask
