/*
 * Converts between numbers and their texts. Parsing rewrites the typed text with '.' as separator
 * while checking its form, then leaves the conversion to from_chars, or to strtold_l where
 * from_chars reports out of range. Formatting takes 18 significant digits from to_chars and rounds
 * them as a string, in decimal. ShortestDecimal ties the two together, formatting with more and
 * more digits until ParseReal returns the same value.
 */
#include "run/number_text.hpp"

#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace orvask {
namespace {

std::string MessageFor(ConversionError::Kind kind, const std::string& text) {
  return "'" + text +
         (kind == ConversionError::Kind::Real ? "' is not a valid floating point value"
                                              : "' is not a valid integer value");
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back()))
    s.remove_suffix(1);
  return s;
}

// Adds one unit at the last position of a digit string; returns false on carry out.
bool IncrementDigits(std::string& digits) {
  // Walks from the last digit while nines roll over: "199" becomes "200".
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return true;
    }
    *it = '0';
  }
  // Every digit was a 9 and is now 0, as "999" to "000"; the caller has to put the leading 1 in
  // front.
  return false;
}

// The nearest extended value of a number text in from_chars form that from_chars reports out of
// range: it does so for subnormal results as well as for overflow. strtold in the C locale
// rounds the same way and returns the subnormal, 0 below half the smallest one, or infinity.
long double NearestOutOfRange(const std::string& normal) {
  // Created at the first call and kept for the life of the process, so later calls only read it.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
  char* end = nullptr;
  return strtold_l(normal.c_str(), &end, cLocale);
}

}  // namespace

// The base is initialised before the members, so the message is built from text before text_ takes
// it over by move.
ConversionError::ConversionError(Kind kind, std::string text)
    : std::runtime_error(MessageFor(kind, text)), kind_(kind), text_(std::move(text)) {}

std::string FormatFixed(long double value, int decimals, std::string_view separator) {
  if (!std::isfinite(value)) {
    return std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF");
  }
  const bool negative = std::signbit(value);
  const long double magnitude = std::fabs(value);

  // 18 significant digits in scientific form: d.ddddddddddddddddde±x.
  std::array<char, 64> buf{};
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude,
                                 std::chars_format::scientific, 17);
  std::string_view sci(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
  const auto ePos = sci.find('e');
  std::string mantissa;
  mantissa += sci[0];
  mantissa += sci.substr(2, ePos - 2);
  int exponent = 0;
  // from_chars accepts no leading '+', so a plus is skipped while a minus is left for it to read.
  std::from_chars(sci.data() + ePos + (sci[ePos + 1] == '+' ? 2 : 1), sci.data() + sci.size(),
                  exponent);

  // Integer digits and the fraction digits as one string: value = digits · 10^-(fraction).
  // Position of the decimal point within `mantissa` is exponent + 1.
  int point = exponent + 1;
  std::string digits = mantissa;
  // Below 1 the zeros after the point have to be made explicit: 0.00125 has exponent -3 and point
  // -2, so three zeros go in front, giving "000125…" with the point after the first digit.
  if (point <= 0) {
    digits.insert(0, static_cast<std::size_t>(1 - point), '0');
    point = 1;
  }
  const auto wanted = static_cast<std::size_t>(point + decimals);
  // Guarantees that the first dropped digit, digits[wanted], exists even when more decimals are
  // asked for than the 18 digits supply.
  if (digits.size() < wanted + 1) {
    digits.append(wanted + 1 - digits.size(), '0');
  }
  const bool roundUp = digits[wanted] >= '5';
  digits.resize(wanted);
  // A carry out lengthens the integer part: 9.995 at two decimals keeps "999", rolls over to
  // "000", and becomes "1000" with the point one place further on, so 10.00.
  if (roundUp && !IncrementDigits(digits)) {
    digits.insert(0, 1, '1');
    ++point;
  }
  std::string intPart = digits.substr(0, static_cast<std::size_t>(point));
  const std::string fracPart = digits.substr(static_cast<std::size_t>(point));
  const auto firstNonZero = intPart.find_first_not_of('0');
  intPart = firstNonZero == std::string::npos ? "0" : intPart.substr(firstNonZero);

  std::string out;
  // Tested after rounding, so that -0.004 at two decimals gives "0.00" without a sign.
  const bool allZero = intPart == "0" && fracPart.find_first_not_of('0') == std::string::npos;
  if (negative && !allZero)
    out += '-';
  out += intPart;
  if (decimals > 0) {
    out += separator;
    out += fracPart;
  }
  return out;
}

std::string FormatInteger(std::int64_t value) {
  return std::to_string(value);
}

long double ParseReal(std::string_view text, std::string_view separator) {
  // The error carries the text as it was passed in, blanks and separator included, not the trimmed
  // or rewritten one.
  const auto fail = [&] { return ConversionError(ConversionError::Kind::Real, std::string(text)); };
  std::string_view s = Trim(text);
  std::string normal;  // the number with '.' as separator, for from_chars
  std::size_t i = 0;
  // A leading '+' is dropped because from_chars would refuse it; in the exponent it is allowed and
  // therefore kept.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-')
      normal += '-';
    ++i;
  }
  int digitCount = 0;
  bool haveSeparator = false;
  while (i < s.size()) {
    if (IsDigit(s[i])) {
      normal += s[i++];
      ++digitCount;
    } else if (!separator.empty() && !haveSeparator && s.substr(i).starts_with(separator)) {
      normal += '.';
      i += separator.size();
      haveSeparator = true;
    } else {
      break;
    }
  }
  if (digitCount == 0)
    throw fail();
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    normal += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
      normal += s[i++];
    int expDigits = 0;
    while (i < s.size() && IsDigit(s[i])) {
      normal += s[i++];
      ++expDigits;
    }
    if (expDigits == 0)
      throw fail();
  }
  // Whatever stopped the scan early, such as a second separator or a letter, is still unread here
  // and makes the text invalid.
  if (i != s.size())
    throw fail();

  long double value = 0;
  const auto res = std::from_chars(normal.data(), normal.data() + normal.size(), value);
  if (res.ptr != normal.data() + normal.size())
    throw fail();
  // from_chars leaves value untouched in this case, so it has to be computed anew; an overflow
  // comes back as infinity and is refused just below.
  if (res.ec == std::errc::result_out_of_range)
    value = NearestOutOfRange(normal);
  else if (res.ec != std::errc())
    throw fail();
  if (!std::isfinite(value))
    throw fail();
  return value;
}

std::int32_t ParseInteger(std::string_view text) {
  const std::string_view s = Trim(text);
  std::string_view digits = s;
  if (!digits.empty() && digits.front() == '+')
    digits.remove_prefix(1);
  std::int32_t value = 0;
  const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // With the '+' removed, "+-5" would read as -5; a shorter view that starts with '-' reveals the
  // double sign.
  const bool plusThenMinus = digits.size() < s.size() && digits.starts_with('-');
  if (digits.empty() || res.ec != std::errc() || res.ptr != digits.data() + digits.size() ||
      plusThenMinus) {
    throw ConversionError(ConversionError::Kind::Integer, std::string(text));
  }
  return value;
}

// The value must be finite, since "INF" and "NAN" do not parse and would throw. For 0.1L the text
// "0" fails the comparison and "0.1" passes; negative zero gives a zero without sign, as the two
// compare equal.
std::string ShortestDecimal(long double value, int minDecimals) {
  for (int decimals = minDecimals; decimals <= 21; ++decimals) {
    const std::string text = FormatFixed(value, decimals, ".");
    if (ParseReal(text, ".") == value)
      return text;
  }
  // Reached by values such as 1e-30, which 21 decimals show as zero, or those needing more than
  // FormatFixed's 18 digits. The precision counts digits after the point, hence digits - 1.
  std::array<char, 64> buffer{};
  for (int digits = 1; digits <= 21; ++digits) {
    std::snprintf(buffer.data(), buffer.size(), "%.*Le", digits - 1, value);
    if (ParseReal(buffer.data(), ".") == value)
      break;
  }
  return buffer.data();
}

}  // namespace orvask
