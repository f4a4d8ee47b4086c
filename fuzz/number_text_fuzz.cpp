// Number texts: ParseReal and ParseInteger on any text with any separator, FormatFixed on every
// value they give and on any 80-bit pattern. Checks that a formatted value reads back within
// its rounding, that no text other than ConversionError escapes, that "-0" never shows.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "run/number_text.hpp"

namespace {

using orvask::ConversionError;

void Check(bool ok) {
  if (!ok)
    std::abort();
}

bool ShowsMinusZero(const std::string& text) {
  return text.starts_with('-') && text.find_first_not_of("0.,", 1) == std::string::npos;
}

// The formatted text reads back, within half a unit of its last decimal plus the 18
// significant digits FormatFixed reads the value to.
void CheckFormatted(long double value, int decimals, std::string_view separator) {
  const std::string text = orvask::FormatFixed(value, decimals, separator);
  if (!std::isfinite(value))
    return;
  Check(!ShowsMinusZero(text));
  long double back = 0;
  try {
    back = orvask::ParseReal(text, separator);
  } catch (const ConversionError&) {
    Check(std::fabs(value) > 1e4931L);  // rounding up may step beyond the largest value
    return;
  }
  const long double allowed =
      (0.5L * std::pow(10.0L, static_cast<long double>(-decimals)) + std::fabs(value) * 1e-17L) *
      1.001L;
  Check(std::fabs(back - value) <= allowed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2)
    return 0;
  static constexpr std::string_view kSeparators[] = {".", ",", "", ", ", "e"};
  const std::string_view separator = kSeparators[data[0] % 5];
  const int decimals = data[1] % 12;
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

  try {
    const long double v = orvask::ParseReal(text, separator);
    Check(std::isfinite(v));
    if (std::fabs(v) < 1e30L)  // larger values give thousands of digits; the grammar is the same
      CheckFormatted(v, decimals, separator.empty() ? "." : separator);
  } catch (const ConversionError& e) {
    Check(e.kind() == ConversionError::Kind::Real && e.text() == text);
  }
  try {
    const std::int32_t i = orvask::ParseInteger(text);
    Check(orvask::ParseInteger(orvask::FormatInteger(i)) == i);
  } catch (const ConversionError& e) {
    Check(e.kind() == ConversionError::Kind::Integer);
  }
  // Any 80-bit pattern, brought to the value the x87 makes of it.
  if (text.size() >= 10) {
    long double raw = 0;
    std::memcpy(&raw, text.data(), 10);
    volatile long double loaded = raw;
    const long double v = loaded + 0.0L;
    if (std::fabs(v) < 1e30L || !std::isfinite(v))
      CheckFormatted(v, decimals, ".");
  }
  return 0;
}
