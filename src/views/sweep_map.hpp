#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sweep/sweep_map_entries.hpp"
#include "sweep/sweep_table.hpp"
#include "views/drawing_surface.hpp"

// The map of a whole sweep over start speed × start angle.

namespace orvask {

// Where the map puts its parts, in pixels: the picture's size, the plot's cells and the colour
// bar or legend column. The defaults are the CLI's map; texts keep their sizes in any layout.
struct SweepMapLayout {
  int width = 1010;
  int height = 720;
  int plotLeft = 96;
  int plotTop = 84;
  int plotRight = 716;
  int plotBottom = 644;
  int barLeft = 760;
  int barRight = 790;
  int barTop = 110;
  int barBottom = 410;
};

// A layout for a picture of width × height (at least the plot's margins and the legend
// column): the plot fills what the texts leave.
SweepMapLayout SweepMapLayoutFor(int width, int height);

// The layout a map drawn with `subtitle` has: the plot and the legend lower by a line for each
// of its lines after the first (DrawSweepMap draws so).
SweepMapLayout LayoutForSubtitle(SweepMapLayout layout, std::string_view subtitle);

// How a map is drawn beyond its table. The defaults draw the CLI's map.
struct SweepMapStyle {
  SweepMapLayout layout;
  // The lines under the title ('\n' between them), the plot and the legend moved down for each
  // beyond the first; by default the grid's flights and the table's options (MapSubtitle).
  std::optional<std::string> subtitle;
  // The legend's counts; by default those of the table's rows.
  std::optional<MapCounts> counts;
  // Classes without a count are left out of the legend.
  bool omitEmptyClasses = false;
  // What the drawing put where, for a test of the layout; none kept when null.
  DrawingSurface::DrawnLog* log = nullptr;
};

// The map of a complete table (every grid row present): one cell per run, speed to the right
// and angle upwards. Moon, Return and Final colour the closest Moon approach (km), the Earth
// distance of the return (km) and at the end (Earth radii) on a logarithmic, perceptually
// uniform scale with its colour bar, and outline the free returns in white; Perigee does so
// with the return's perigee altitude (km) of the runs with a lunar pass, the table's corridor
// marked on the bar; Outcome gives each class its colour and a legend with the counts. Moon
// impacts, faults and runs without the figure have their own colours on every map, Earth
// impacts on all but the Moon map (which shows their closest Moon approach); a figure that is
// not finite counts as none, and one beyond 10^±30 takes the scale's end. The window's default
// start values are marked.
DrawingSurface DrawSweepMap(const SweepTable& table, SweepMapKind kind,
                            const SweepMapStyle& style = {});
// The same map from the entries of the table's runs, which is all it draws.
DrawingSurface DrawSweepMap(const SweepMapEntries& entries, const SweepMapStyle& style = {});

// The centre pixel of the cell of grid index `index` on the map.
Pixel SweepMapCellCentre(const SweepGrid& grid, std::int64_t index,
                         const SweepMapLayout& layout = {});
// Where DrawSweepMap puts the cell of grid index `index` (speed outer): pixels [left, right) ×
// [top, bottom) of the picture.
struct SweepMapCellBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};
SweepMapCellBox SweepMapCell(const SweepGrid& grid, std::int64_t index,
                             const SweepMapLayout& layout = {});

// The grid index of the cell under pixel (x, y) of the map of `grid`, if any.
std::optional<std::int64_t> SweepMapCellAt(const SweepGrid& grid, int x, int y,
                                           const SweepMapLayout& layout = {});

// The German caption of an outcome class, as the legend writes it.
std::string_view OutcomeCaption(OutcomeClass c);
// The same for one run: a free return says whether its pass went round the Moon or in front of
// it ("freie Rückkehr um den Mond", "freie Rückkehr vor dem Mond").
std::string_view OutcomeCaption(OutcomeClass c, bool inFront);

}  // namespace orvask
