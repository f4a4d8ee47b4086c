#pragma once

#include <optional>

#include "analysis/encounter_observer.hpp"

// What a mission planner reads off a flight round the Moon: the pass and the return.

namespace orvask {

enum class MoonSide { Far, Near };

// A height above a body's surface and when it was reached.
struct Altitude {
  long double km = 0;  // above the body's radius (6371 or 1737.4 km), never below it
  long double t = 0;   // s
};

// The state at the entry interface, Earth-centred, in the inertial frame.
struct EntryState {
  long double t = 0;                // s
  long double speed = 0;            // km/s
  long double flightPathAngle = 0;  // degrees above the local horizontal, negative descending
};

// The figures of the pass and the return. A perilune or perigee that lies below the body's
// surface or at or after the flight's first impact is none: the flight ended there (the model
// itself has no collisions and goes on), and the impact says what happened.
struct PassFigures {
  std::optional<Altitude> perilune;  // the closest Moon approach
  bool lunarPass = false;            // the closest Moon approach inside the sphere of influence
  std::optional<MoonSide> side;      // for a lunar pass: far when it went round behind the Moon
  std::optional<Altitude> perigee;   // the return: first Earth minimum after the perilune
  // Where the track crossed the entry interface before the return's minimum, for a minimum
  // below the interface (into the Earth too).
  std::optional<EntryState> entry;
};

PassFigures FiguresOf(const EncounterResults& r);

// Whether time `t` (s) lies at or after the flight's first impact.
bool AfterImpact(const EncounterResults& r, long double t);

}  // namespace orvask
