#include "run/start_parameters.hpp"

#include "flight/constants.hpp"
#include "run/number_text.hpp"
#include "views/view_geometry.hpp"

namespace orvask {

void ReadStartParameters(ParameterTexts& texts, std::string_view separator, StartParameters& p) {
  auto& speedText = texts[Index(Field::StartGeschw)];
  long double speed = ParseReal(speedText, separator);
  if (speed > 3.3L)
    speed = 3.0L;
  if (speed < 2.7L)
    speed = 3.0L;
  speedText = FormatFixed(speed, 3, separator);
  p.vs = speed;

  auto& angleText = texts[Index(Field::StartWinkel)];
  long double angle = ParseReal(angleText, separator);
  if (angle > 360)
    angle = 220;
  if (angle < 0)
    angle = 220;
  angleText = FormatFixed(angle, 1, separator);
  p.alpha = DegToRad(angle);

  auto& daysText = texts[Index(Field::Flugdauer)];
  long double days = ParseReal(daysText, separator);
  if (days > 15)
    days = 10;
  if (days < 0)
    days = 1;
  daysText = FormatFixed(days, 2, separator);
  p.T = days * 86400;

  long double brake = ParseReal(texts[Index(Field::Brems)], separator);
  if (brake < 0)
    brake = 0;
  if (brake > 1)
    brake = 1;
  p.k = brake;

  const long double hours = ParseReal(texts[Index(Field::BremsLOI)], separator);
  // The low 32 bits of the rounded seconds, then truncated toward zero to a multiple of 16.
  const auto seconds =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(RoundHalfEven(hours * 3600)));
  p.tLOI = seconds - seconds % 16;

  auto& stepText = texts[Index(Field::Step)];
  std::int32_t step = ParseInteger(stepText);
  if (step > 120)
    step = 120;
  if (step < 6)
    step = 6;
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

}  // namespace orvask
