#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvask {

// The six parameter fields in processing order.
enum class Field { StartGeschw, StartWinkel, Flugdauer, Brems, BremsLOI, Step };
inline constexpr std::size_t kFieldCount = 6;

// The texts of the parameter fields, indexed by Field.
using ParameterTexts = std::array<std::string, kFieldCount>;

constexpr std::size_t Index(Field f) {
  return static_cast<std::size_t>(f);
}

// A run's clamped inputs in internal units.
struct StartParameters {
  long double vs = 0;     // km/s, start speed increase v_s, 2.7 to 3.3
  long double alpha = 0;  // rad, start angle α from the Earth–Moon line, counter-clockwise
  long double T = 0;      // s, flight duration, 0 to 15 days
  long double k = 0;      // braking factor 0 to 1, applied to the velocity at tLOI
  std::int32_t tLOI = 0;  // s, braking time after injection, a multiple of 16
  std::int32_t dt = 0;    // s, step, 6 to 120 as typed; 16 again after a logged step
  long double h = 0;      // s, half step dt div 2 (integer division)
};

// A field's accepted range and what replaces a value beyond either end.
struct FieldLimits {
  long double low, high;
  long double belowLow, aboveHigh;
};

// The clamping of a field; none for the braking time, which is not clamped.
std::optional<FieldLimits> ClampingOf(Field f);

// Parses and clamps the six texts in order, writing each cleaned value back into its text and
// into `p` as soon as it is processed; a ConversionError leaves the earlier fields done and the
// later ones untouched. `separator` is the decimal separator of the texts.
void ReadStartParameters(ParameterTexts& texts, std::string_view separator, StartParameters& p);

// The default texts of the first five fields; the step field is left alone.
void ResetFieldTexts(ParameterTexts& texts, std::string_view separator);

// The texts of all six fields as the window starts with them: the defaults and step 16.
ParameterTexts DefaultParameterTexts(std::string_view separator);

}  // namespace orvask
