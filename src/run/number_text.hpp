#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// Number texts with a given decimal separator (the app passes its locale's). Locale-free
// otherwise: the same text gives the same value whatever the C locale is.

namespace orvask {

// A text that is not a valid real or integer. what() is the user-facing message.
class ConversionError : public std::runtime_error {
 public:
  enum class Kind { Real, Integer };
  ConversionError(Kind kind, std::string text);
  Kind kind() const { return kind_; }
  const std::string& text() const { return text_; }

 private:
  Kind kind_;
  std::string text_;
};

// Fixed-point text with `decimals` digits after the separator, no thousands separator. The
// value is first read to 18 significant digits, which are then rounded half away from zero,
// so 0.125 shows as 0.13 and 2.675 as 2.68 although neither is exact in binary. Never "-0".
std::string FormatFixed(long double value, int decimals, std::string_view separator);

// An integer in plain decimal.
std::string FormatInteger(std::int64_t value);

// Optional blanks, optional sign, digits with at most one separator (at least one digit),
// optional exponent (e or E, optional sign, digits), optional blanks. Anything else — empty
// text, a second separator, thousands separators, inf, nan, a value beyond the extended
// range — throws ConversionError(Real). Gives the nearest extended value: full precision,
// subnormals below the normal range as they are, and values below half the smallest
// subnormal as a zero of their sign (nearer to it than to any other value).
long double ParseReal(std::string_view text, std::string_view separator);

// Optional blanks, optional sign, decimal digits, optional blanks; must fit 32 bits.
std::int32_t ParseInteger(std::string_view text);

// The shortest decimal text with at least `minDecimals` digits after the point that reads back
// as exactly `value` (with an exponent where fixed digits would not end): one text for one value,
// whatever way it was typed.
std::string ShortestDecimal(long double value, int minDecimals = 0);

}  // namespace orvask
