#pragma once

#include <array>
#include <cstdint>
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
  long double vs = 0;     // km/s, start speed increase
  long double alpha = 0;  // rad, start angle
  long double T = 0;      // s, flight duration
  long double k = 0;      // braking factor
  std::int32_t tLOI = 0;  // s, braking time, a multiple of 16
  std::int32_t dt = 0;    // s, step
  long double h = 0;      // s, dt div 2
};

// Parses and clamps the six texts in order, writing each cleaned value back into its text and
// into `p` as soon as it is processed; a ConversionError leaves the earlier fields done and the
// later ones untouched. `separator` is the decimal separator of the texts.
void ReadStartParameters(ParameterTexts& texts, std::string_view separator, StartParameters& p);

// The default texts of the first five fields; the step field is left alone.
void ResetFieldTexts(ParameterTexts& texts, std::string_view separator);

}  // namespace orvask
