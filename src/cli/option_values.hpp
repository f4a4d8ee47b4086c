#pragma once

#include <string>
#include <string_view>

#include "cli/cli_options.hpp"
#include "run/number_text.hpp"

// The value checks of the command line's options: counts, real numbers with '.' or ',',
// field ranges. Every check throws UsageError naming the option.

namespace orvask::cli {

// The window's message for a text that is not a number, after the option's name.
UsageError BadNumber(std::string_view option, ConversionError::Kind kind, std::string_view text);

// A count from `low` to `high`.
int CountOption(std::string_view option, const std::string& text, int low, int high);

// A real number with '.' or ','.
long double RealOption(std::string_view option, const std::string& text);

// A run option of a sweep or search outside the range its field accepts, which the window's
// clamping would silently turn into another flight.
void CheckFieldRange(std::string_view option, const std::string& text, Field field,
                     std::string_view unit);

}  // namespace orvask::cli
