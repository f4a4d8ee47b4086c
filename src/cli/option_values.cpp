/*
 * Turns option texts into numbers or a UsageError that starts with the option's name. CountOption
 * and RealOption catch the parser's ConversionError and have BadNumber word it anew, while
 * CheckFieldRange holds a number against the limits of its field.
 */
#include "cli/option_values.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

namespace orvask::cli {

UsageError BadNumber(std::string_view option, ConversionError::Kind kind, std::string_view text) {
  const std::string inner = QuotedText(text);  // the message adds the quotes again
  return UsageError(std::string(option) + ": " +
                    ConversionError(kind, inner.substr(1, inner.size() - 2)).what());
}

int CountOption(std::string_view option, const std::string& text, int low, int high) {
  int n = 0;
  try {
    n = ParseInteger(text);
  } catch (const ConversionError&) {
    throw BadNumber(option, ConversionError::Kind::Integer, text);
  }
  // Both ends are allowed: with 1 to 8, "8" passes and "9" is refused.
  if (n < low || n > high) {
    throw UsageError(std::string(option) + ": " + QuotedText(text) + " is not a count from " +
                     std::to_string(low) + " to " + std::to_string(high));
  }
  return n;
}

long double RealOption(std::string_view option, const std::string& text) {
  // Only the copy gets its ',' replaced, so "1,5" is read as 1.5 while an error still quotes the
  // text as it was typed.
  std::string normal = text;
  std::replace(normal.begin(), normal.end(), ',', '.');
  try {
    return ParseReal(normal, ".");
  } catch (const ConversionError&) {
    throw BadNumber(option, ConversionError::Kind::Real, text);
  }
}

void CheckFieldRange(std::string_view option, const std::string& text, Field field,
                     std::string_view unit) {
  // Only for fields that ClampingOf has limits for, as its result is dereferenced at once.
  const FieldLimits& l = *ClampingOf(field);
  const long double v = ParseReal(text, ".");
  if (v < l.low || v > l.high) {
    throw UsageError(std::string(option) + ": " + QuotedText(text) + " is outside " +
                     FormatFixed(l.low, 1, ".") + " to " + FormatFixed(l.high, 1, ".") + " " +
                     std::string(unit) + ", the field's range");
  }
}

}  // namespace orvask::cli
