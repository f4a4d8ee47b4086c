#pragma once

#include <optional>

#include "analysis/encounter_observer.hpp"

// What a mission planner reads off a flight round the Moon: the pass and the return.

namespace orvask {

enum class MoonSide { Far, Near };

// A height above a body's surface and when it was reached.
struct Altitude {
  long double km = 0;  // above the body's radius (6371 or 1737.4 km); below 0 inside it
  long double t = 0;   // s
};

// The state at the entry interface, Earth-centred, in the inertial frame.
struct EntryState {
  long double t = 0;                // s
  long double speed = 0;            // km/s
  long double flightPathAngle = 0;  // degrees above the local horizontal, negative descending
};

struct PassFigures {
  std::optional<Altitude> perilune;  // the closest Moon approach
  bool lunarPass = false;            // perilune inside the Moon's sphere of influence
  std::optional<MoonSide> side;      // for a lunar pass: far when it went round behind the Moon
  std::optional<Altitude> perigee;   // the return: first Earth minimum after the perilune
  std::optional<EntryState> entry;   // for a perigee below the entry interface
};

PassFigures FiguresOf(const EncounterResults& r);

}  // namespace orvask
