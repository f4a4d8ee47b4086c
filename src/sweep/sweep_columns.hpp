/*
 * Keeps the sweep table's columns in one compile-time array, whose order is the order of the
 * fields in a row. Column turns a name into its place during compilation, and SweepColumnHeader
 * joins the same names into the header line. Inserting, moving or renaming an entry therefore
 * changes both together, while a table written earlier keeps its old layout.
 */
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// The columns of a sweep table, in their order: the one list that the header line, the
// description's columns and the readers' fields come from.

namespace orvask {

// The views own nothing; the entries below point at string literals, which live as long as the
// program.
struct SweepColumn {
  std::string_view name;
  std::string_view datatype;
  std::string_view unit;  // empty for none
  std::string_view meaning;
};

// std::to_array takes the length from the list, so a new entry needs no count changed. Adjacent
// literals join into one meaning, hence the space before a closing quote.
inline constexpr auto kSweepColumns = std::to_array<SweepColumn>({
    {"index", "integer", "", "the run's place in the grid: speed outer, angle inner, from 0"},
    {"speed_km_s", "decimal", "km/s", "start speed increase"},
    {"angle_deg", "decimal", "degree", "start angle from the Earth-Moon line"},
    {"outcome", "string", "",
     "free-return (a lunar pass, then a perigee inside the corridor), steep-return (below it or "
     "into the Earth), high-return (above it), moon-impact, no-lunar-pass (never inside the "
     "Moon's sphere of influence), no-return (a lunar pass and no Earth minimum) or fault"},
    {"moon_closest_km", "decimal", "km", "closest approach to the Moon's centre"},
    {"moon_closest_h", "decimal", "h", "time of the closest Moon approach"},
    {"earth_return_km", "decimal", "km", "first Earth minimum after the Moon approach"},
    {"earth_return_h", "decimal", "h", "time of the Earth return"},
    {"earth_return_at_end", "string", "", "yes: no minimum, still approaching at the end"},
    {"impact", "string", "", "none, earth or moon: first fall below a body's radius"},
    {"impact_h", "decimal", "h", "time of the impact"},
    {"earth_end_re", "decimal", "Earth radii", "distance from the Earth's centre at the end"},
    {"steps", "integer", "", "integration steps run"},
    {"fault", "string", "", "the floating-point fault that ended the run, and its step"},
    {"perilune_alt_km", "decimal", "km",
     "closest Moon approach above the Moon's 1737.4 km radius; empty for one inside it or at or "
     "after an impact (the impact columns say what happened)"},
    {"perilune_h", "decimal", "h", "time of the perilune"},
    {"lunar_pass", "string", "",
     "yes: the perilune lies inside the Moon's sphere of influence (66100 km)"},
    {"moon_side", "string", "",
     "for a lunar pass, far: it crossed the Earth-Moon line beyond the Moon (in the frame turning "
     "with it), near: it did not"},
    {"perigee_alt_km", "decimal", "km",
     "the return's perigee, the first Earth minimum after the perilune, above the Earth's 6371 km "
     "radius; empty for one inside it or at or after an impact"},
    {"perigee_h", "decimal", "h", "time of the perigee"},
    {"entry_speed_km_s", "decimal", "km/s",
     "for a return's minimum below 122 km (into the Earth too): speed relative to the Earth at "
     "122 km altitude"},
    {"entry_angle_deg", "decimal", "degree",
     "for a return's minimum below 122 km (into the Earth too): flight-path angle at 122 km "
     "altitude, negative descending"},
    {"jacobi_km2_s2", "decimal", "km2/s2",
     "Jacobi integral at the start, conserved by the true motion"},
    {"jacobi_drift_km2_s2", "double", "km2/s2",
     "largest change of the Jacobi integral over the flight (after a braking: from its value "
     "then), the computation's error"},
});

// The place of column `name` in a row; a name that is no column does not compile.
consteval std::size_t Column(std::string_view name) {
  // The search gives the first match, so names must differ. Column("index") is 0 and
  // Column("outcome") is 3.
  for (std::size_t i = 0; i < kSweepColumns.size(); ++i) {
    if (kSweepColumns[i].name == name)
      return i;
  }
  // A throw cannot be part of a constant expression, so reaching it stops the compilation.
  throw "no sweep column of that name";
}

// The header line: the names, comma-separated, and the line's end.
inline const std::string& SweepColumnHeader() {
  // Built on the first call, once even when several threads arrive together; later calls return
  // the same string.
  static const std::string line = [] {
    std::string names;
    // The list is empty only before the first name, so commas stand between names:
    // index,speed_km_s,angle_deg. Nothing is quoted, so a name must not contain a comma.
    for (const SweepColumn& c : kSweepColumns)
      names += std::string(names.empty() ? "" : ",") + std::string(c.name);
    // The newline is part of the text; a caller writing the header adds none.
    return names + '\n';
  }();
  return line;
}

}  // namespace orvask
