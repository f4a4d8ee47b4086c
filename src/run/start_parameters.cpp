#include "run/start_parameters.hpp"

#include "flight/constants.hpp"
#include "geometry/view_geometry.hpp"
#include "run/number_text.hpp"

namespace orvask {

namespace {

using Limits = FieldLimits;

constexpr Limits kSpeedLimits{2.7L, 3.3L, 3.0L, 3.0L};  // km/s
constexpr Limits kAngleLimits{0, 360, 220, 220};        // degrees
constexpr Limits kDaysLimits{0, 15, 1, 10};
constexpr Limits kBrakeLimits{0, 1, 0, 1};
constexpr Limits kStepLimits{6, 120, 6, 120};  // s

long double Clamped(long double v, const Limits& l) {
  if (v > l.high)
    v = l.aboveHigh;
  if (v < l.low)
    v = l.belowLow;
  return v;
}

}  // namespace

std::optional<FieldLimits> ClampingOf(Field f) {
  switch (f) {
    case Field::StartGeschw:
      return kSpeedLimits;
    case Field::StartWinkel:
      return kAngleLimits;
    case Field::Flugdauer:
      return kDaysLimits;
    case Field::Brems:
      return kBrakeLimits;
    case Field::Step:
      return kStepLimits;
    case Field::BremsLOI:
      break;
  }
  return std::nullopt;
}

void ReadStartParameters(ParameterTexts& texts, std::string_view separator, StartParameters& p) {
  // Parsed, clamped and written back with the field's decimals.
  const auto readBack = [&](Field field, const Limits& limits, int decimals) {
    std::string& text = texts[Index(field)];
    const long double value = Clamped(ParseReal(text, separator), limits);
    text = FormatFixed(value, decimals, separator);
    return value;
  };
  p.vs = readBack(Field::StartGeschw, kSpeedLimits, 3);
  p.alpha = DegToRad(readBack(Field::StartWinkel, kAngleLimits, 1));
  p.T = readBack(Field::Flugdauer, kDaysLimits, 2) * 86400;
  // The braking fields keep their texts as typed.
  p.k = Clamped(ParseReal(texts[Index(Field::Brems)], separator), kBrakeLimits);

  const long double hours = ParseReal(texts[Index(Field::BremsLOI)], separator);
  // The low 32 bits of the rounded seconds, then truncated toward zero to a multiple of 16.
  const auto seconds =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(RoundHalfEven(hours * 3600)));
  p.tLOI = seconds - seconds % 16;

  std::string& stepText = texts[Index(Field::Step)];
  const auto step = static_cast<std::int32_t>(
      Clamped(static_cast<long double>(ParseInteger(stepText)), kStepLimits));
  stepText = FormatFixed(step, 0, separator);
  p.dt = step;
  p.h = static_cast<long double>(p.dt / 2);
}

void ResetFieldTexts(ParameterTexts& texts, std::string_view separator) {
  texts[Index(Field::StartGeschw)] = FormatFixed(3.088L, 3, separator);
  texts[Index(Field::StartWinkel)] = FormatFixed(226, 1, separator);
  texts[Index(Field::Flugdauer)] = FormatFixed(5.57L, 2, separator);
  texts[Index(Field::Brems)] = FormatFixed(1, 1, separator);
  texts[Index(Field::BremsLOI)] = FormatFixed(66, 1, separator);
}

ParameterTexts DefaultParameterTexts(std::string_view separator) {
  ParameterTexts texts;
  ResetFieldTexts(texts, separator);
  texts[Index(Field::Step)] = FormatFixed(16, 0, separator);
  return texts;
}

}  // namespace orvask
