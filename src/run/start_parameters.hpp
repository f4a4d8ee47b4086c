#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "run/burns.hpp"

namespace orvask {

// The six parameter fields in processing order.
enum class Field { StartGeschw, StartWinkel, Flugdauer, Brems, BremsLOI, Step };
inline constexpr std::size_t kFieldCount = 6;

// The texts of the parameter fields, indexed by Field.
using ParameterTexts = std::array<std::string, kFieldCount>;

constexpr std::size_t Index(Field f) {
  return static_cast<std::size_t>(f);
}

// A run's clamped inputs (kFieldRules below) in internal units.
struct StartParameters {
  long double vs = 0;     // km/s, start speed increase v_s
  long double alpha = 0;  // rad, start angle α from the Earth–Moon line, counter-clockwise
  long double T = 0;      // s, flight duration
  long double k = 0;      // braking factor, applied to the velocity at tLOI
  std::int32_t tLOI = 0;  // s, braking time after injection, a multiple of 16
  std::int32_t dt = 0;    // s, step as typed; 16 again after a logged step
  long double h = 0;      // s, half step dt div 2 (integer division)
  Burns burns;            // in time order; no field holds them
};

// A field's accepted range and what replaces a value beyond either end.
struct FieldLimits {
  long double low, high;
  long double belowLow, aboveHigh;
};

// What a field shows and takes: the decimals of its texts, its value when the window starts and
// its clamping (none for the braking time, which is not clamped). The one place of these.
struct FieldRule {
  int decimals;
  long double initial;
  std::optional<FieldLimits> limits;
};

// Indexed by Field.
inline constexpr std::array<FieldRule, kFieldCount> kFieldRules{{
    {3, 3.088L, FieldLimits{2.7L, 3.3L, 3.0L, 3.0L}},        // start speed, km/s
    {1, 226.0L, FieldLimits{0.0L, 360.0L, 220.0L, 220.0L}},  // start angle, degrees
    {2, 5.57L, FieldLimits{0.0L, 15.0L, 1.0L, 10.0L}},       // flight duration, days
    {1, 1.0L, FieldLimits{0.0L, 1.0L, 0.0L, 1.0L}},          // braking factor
    {1, 66.0L, std::nullopt},                                // braking time, hours
    {0, 16.0L, FieldLimits{6.0L, 120.0L, 6.0L, 120.0L}},     // step, s
}};

constexpr const FieldRule& RuleOf(Field f) {
  return kFieldRules[Index(f)];
}

// The clamping of a field; none for the braking time.
constexpr const std::optional<FieldLimits>& ClampingOf(Field f) {
  return RuleOf(f).limits;
}

// Parses and clamps the six texts in order, writing each cleaned value back into its text and
// into `p` as soon as it is processed; a ConversionError leaves the earlier fields done and the
// later ones untouched. `separator` is the decimal separator of the texts. The burns are no
// field's: `p.burns` is left as it is.
void ReadStartParameters(ParameterTexts& texts, std::string_view separator, StartParameters& p);
// Puts a start speed (km/s) and angle (degrees) into `p`, clamped as their fields clamp them:
// the same bits as ReadStartParameters gives for texts that parse to these numbers.
void SetStart(StartParameters& p, long double speed, long double angle);

// A field's text when the window starts: its initial value with its decimals.
std::string InitialFieldText(Field f, std::string_view separator);

// The default texts of the first five fields; the step field is left alone.
void ResetFieldTexts(ParameterTexts& texts, std::string_view separator);

// The texts of all six fields as the window starts with them: the defaults and step 16.
ParameterTexts DefaultParameterTexts(std::string_view separator);

}  // namespace orvask
