#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/state_table.hpp"
#include "flight/constants.hpp"

// A flight as an Orbit Ephemeris Message (version 2.0, keyword = value text) that other tools
// read: one segment for the probe and one for the Moon, both geocentric, positions in km and
// velocities in km/s, each state at a calendar epoch.

namespace orvask {

// A calendar time, year-month-day hour:minute:second with the digits of a fraction kept as
// given; no time zone (the message names its time system).
struct CalendarEpoch {
  std::int64_t days = 0;    // since 2000-01-01
  std::int32_t second = 0;  // of the day, 0 to 86399
  std::string fraction;     // decimals after the second, "" for none
  friend bool operator==(const CalendarEpoch&, const CalendarEpoch&) = default;
};

// YYYY-MM-DDThh:mm:ss with optional decimals after the seconds (".5", ".000"), years 1 to 9999.
// Nothing for another text or a date that does not exist.
std::optional<CalendarEpoch> ParseCalendarEpoch(std::string_view text);

// `epoch` plus `seconds` as YYYY-MM-DDThh:mm:ss[.fraction]; days counted without leap seconds
// (the time system is uniform). Throws std::out_of_range past the year 9999.
std::string CalendarEpochText(const CalendarEpoch& epoch, std::int64_t seconds = 0);

// What the message says besides the states.
struct EphemerisHeader {
  CalendarEpoch epoch;     // of t = 0, the injection
  std::string creation;    // CREATION_DATE, UTC
  std::string objectName;  // the probe's
  std::string objectId;
  std::vector<std::string> comments;  // lines about the flight for the probe's segment
};

// The message of the states `rows` (time, barycentric probe and bodies of the model, at least
// one): header, the probe's segment, the Moon's; every number with 16 significant digits.
std::string OrbitEphemerisText(const std::vector<StateRow>& rows, const EphemerisHeader& header,
                               const PhysicalConstants& c);

}  // namespace orvask
