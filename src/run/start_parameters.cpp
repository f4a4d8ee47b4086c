/*
 * Turns the typed parameter texts into clamped numbers in internal units and produces the fields'
 * default texts. Limits, decimals and initial values come from one rule table, so reading, setting
 * and resetting agree. A read takes the fields one after another, rewriting four of the six texts
 * as it goes.
 */
#include "run/start_parameters.hpp"

#include "flight/constants.hpp"
#include "geometry/view_geometry.hpp"
#include "run/number_text.hpp"

namespace orvask {

namespace {

using Limits = FieldLimits;

// A value beyond a limit takes that end's replacement, which need not be the limit itself: a start
// speed of 3.5 becomes 3.0, a step of 200 becomes 120.
long double Clamped(long double v, const Limits& l) {
  if (v > l.high)
    v = l.aboveHigh;
  if (v < l.low)
    v = l.belowLow;
  return v;
}

}  // namespace

void ReadStartParameters(ParameterTexts& texts, std::string_view separator, StartParameters& p) {
  // Parsed, clamped and written back with the field's decimals.
  const auto readBack = [&](Field field) {
    std::string& text = texts[Index(field)];
    const long double value = Clamped(ParseReal(text, separator), *ClampingOf(field));
    text = FormatFixed(value, RuleOf(field).decimals, separator);
    return value;
  };
  p.vs = readBack(Field::StartGeschw);
  p.alpha = DegToRad(readBack(Field::StartWinkel));
  p.T = readBack(Field::Flugdauer) * 86400;
  // The braking fields keep their texts as typed.
  p.k = Clamped(ParseReal(texts[Index(Field::Brems)], separator), *ClampingOf(Field::Brems));

  // This field has no limits, so dereferencing its ClampingOf would be undefined.
  p.tLOI = StepTimeOfHours(ParseReal(texts[Index(Field::BremsLOI)], separator));

  std::string& stepText = texts[Index(Field::Step)];
  // Clamping to 6 to 120 comes before the narrowing cast, so the result fits.
  const auto step = static_cast<std::int32_t>(
      Clamped(static_cast<long double>(ParseInteger(stepText)), *ClampingOf(Field::Step)));
  stepText = FormatFixed(step, RuleOf(Field::Step).decimals, separator);
  p.dt = step;
  // The integer division comes first: a step of 15 gives 7, not 7.5.
  p.h = static_cast<long double>(p.dt / 2);
}

void SetStart(StartParameters& p, long double speed, long double angle) {
  p.vs = Clamped(speed, *ClampingOf(Field::StartGeschw));
  p.alpha = DegToRad(Clamped(angle, *ClampingOf(Field::StartWinkel)));
}

std::string InitialFieldText(Field f, std::string_view separator) {
  return FormatFixed(RuleOf(f).initial, RuleOf(f).decimals, separator);
}

void ResetFieldTexts(ParameterTexts& texts, std::string_view separator) {
  for (const Field f :
       {Field::StartGeschw, Field::StartWinkel, Field::Flugdauer, Field::Brems, Field::BremsLOI})
    texts[Index(f)] = InitialFieldText(f, separator);
}

ParameterTexts DefaultParameterTexts(std::string_view separator) {
  ParameterTexts texts;
  ResetFieldTexts(texts, separator);
  texts[Index(Field::Step)] = InitialFieldText(Field::Step, separator);
  return texts;
}

}  // namespace orvask
