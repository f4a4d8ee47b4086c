/*
 * Turns axis texts into integer grids and grid indices back into start values. ParseGridAxis
 * splits the text, reads each part as an integer with a count of decimals, brings all three to the
 * finest count and then checks step, order, size and limits. From then on the values and texts of
 * an axis come from the same integers, so they cannot drift apart. SweepGrid::Point combines two
 * axes, and ShardRange cuts the indices into parts.
 */
#include "sweep/sweep_grid.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

#include "run/number_text.hpp"

namespace orvask {
namespace {

constexpr int kMaxDecimals = 9;
// The most units an axis value may have: with nine decimals, up to a million, and sums and
// differences of such values stay far inside 64 bits.
constexpr std::int64_t kMaxUnits = 1'000'000'000'000'000;

// A plain decimal: optional sign, digits, optionally '.' or ',' and more digits.
struct Decimal {
  std::int64_t units = 0;  // value · 10^decimals
  int decimals = 0;
};

// Reads the whole text or gives nothing: "-3,15" becomes -315 units with 2 decimals. Either side
// of the separator may lack digits, as in ".5" or "5.", but not both.
std::optional<Decimal> ReadDecimal(std::string_view text) {
  Decimal d;
  bool negative = false;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
  bool digits = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' || c == ',') {
      if (point)
        return std::nullopt;
      point = true;
      continue;
    }
    if (c < '0' || c > '9')
      return std::nullopt;
    // Decimals count as written, trailing zeros included, so "1.50" has two and its axis shows
    // two.
    if (point && ++d.decimals > kMaxDecimals)
      return std::nullopt;
    // Tested before the multiplication, so units is at most 10^14 here and the next line cannot
    // overflow.
    if (d.units > kMaxUnits / 10)
      return std::nullopt;
    d.units = d.units * 10 + (c - '0');
    digits = true;
  }
  if (!digits)
    return std::nullopt;
  if (negative)
    d.units = -d.units;
  return d;
}

// The value in units of 10^-decimals, or none beyond kMaxUnits.
std::optional<std::int64_t> Scaled(const Decimal& d, int decimals) {
  std::int64_t u = d.units;
  for (int k = d.decimals; k < decimals; ++k) {
    // The same test before multiplying, for both signs: a value that passes stays within 10^15
    // either way.
    if (u > kMaxUnits / 10 || u < -kMaxUnits / 10)
      return std::nullopt;
    u *= 10;
  }
  return u;
}

std::string UnitsText(std::int64_t units, int decimals) {
  const bool negative = units < 0;
  std::string digits = FormatInteger(negative ? -units : units);
  if (decimals > 0) {
    // Pads with zeros so that one digit stands before the point: 5 units with 3 decimals become
    // "0005", then "0.005".
    if (digits.size() <= static_cast<std::size_t>(decimals))
      digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
  }
  if (negative)
    digits.insert(0, 1, '-');
  return digits;
}

}  // namespace

std::string GridAxis::Text(std::int64_t i) const {
  return UnitsText(first + i * step, decimals);
}

long double GridAxis::Value(std::int64_t i) const {
  // Both exact in extended precision (at most 10^18 units, 10^9), so the one rounded division
  // gives the nearest value of the decimal, as ParseReal does for its text.
  long double power = 1;
  for (int k = 0; k < decimals; ++k)
    power *= 10;
  return static_cast<long double>(first + i * step) / power;
}

std::int64_t GridAxis::NearestUnits(long double value) const {
  // Rounds halves away from zero. The result need not be a value of the axis, nor lie between its
  // ends.
  return static_cast<std::int64_t>(
      std::llround(value * std::pow(10.0L, static_cast<long double>(decimals))));
}

std::string GridAxis::Spec() const {
  // TO is the last value reached, not the one typed: 0:1:0.3 comes back as 0.0:0.9:0.3.
  return Text(0) + ':' + Text(count - 1) + ':' + UnitsText(step, decimals);
}

GridAxis ParseGridAxis(std::string_view option, std::string_view text, long double low,
                       long double high) {
  const std::string range = std::string(option) + ": values from " + FormatFixed(low, 1, ".") +
                            " to " + FormatFixed(high, 1, ".");
  std::string quoted(1, '\'');
  quoted.append(text).push_back('\'');
  std::vector<std::string_view> parts;
  // Empty parts are kept, so "1::2" has three parts and ReadDecimal refuses the middle one.
  for (std::size_t from = 0;;) {
    const std::size_t colon = text.find(':', from);
    parts.push_back(text.substr(from, colon == std::string_view::npos ? colon : colon - from));
    if (colon == std::string_view::npos)
      break;
    from = colon + 1;
  }
  if (parts.size() != 1 && parts.size() != 3) {
    throw std::invalid_argument(std::string(option) + ": " + quoted +
                                " is not FROM:TO:STEP or a single value");
  }
  std::vector<Decimal> numbers;
  for (const std::string_view part : parts) {
    const std::optional<Decimal> d = ReadDecimal(part);
    if (!d) {
      throw std::invalid_argument(std::string(option) + ": '" + std::string(part) + "' in " +
                                  quoted + " is not a plain decimal number (at most " +
                                  std::to_string(kMaxDecimals) + " decimals)");
    }
    numbers.push_back(*d);
  }
  if (numbers.size() == 1) {  // a single value: FROM = TO, any step
    numbers.push_back(numbers[0]);
    // One unit of the value's own last decimal: "3.15" acts as 3.15:3.15:0.01, a step above 0 that
    // adds no decimals.
    numbers.push_back(Decimal{1, numbers[0].decimals});
  }

  GridAxis axis;
  // The finest part sets the unit for all: in 3.1:3.2:0.05 it is 0.01, giving 310, 320 and 5.
  for (const Decimal& d : numbers)
    axis.decimals = std::max(axis.decimals, d.decimals);
  std::array<std::int64_t, 3> units{};
  for (std::size_t k = 0; k < units.size(); ++k) {
    const std::optional<std::int64_t> u = Scaled(numbers[k], axis.decimals);
    if (!u) {
      // A single value has three numbers but one part, so the index stops at the last part.
      throw std::invalid_argument(std::string(option) + ": '" +
                                  std::string(parts[std::min(k, parts.size() - 1)]) + "' in " +
                                  quoted + " has too many digits with " +
                                  std::to_string(axis.decimals) + " decimals");
    }
    units[k] = *u;
  }
  axis.first = units[0];
  const std::int64_t last = units[1];
  axis.step = units[2];
  if (axis.step <= 0)
    throw std::invalid_argument(std::string(option) + ": the step in " + quoted +
                                " must be greater than 0");
  if (last < axis.first)
    throw std::invalid_argument(std::string(option) + ": TO is below FROM in " + quoted);
  // The checks above must come first: they rule out a division by zero and a negative span. With
  // units 0, 10 and 3 this gives 10 / 3 + 1 = 4 values.
  axis.count = (last - axis.first) / axis.step + 1;
  if (axis.count > kMaxSweepRuns)
    throw std::invalid_argument(std::string(option) + ": " + quoted + " has more than " +
                                FormatInteger(kMaxSweepRuns) + " values");
  // Values rise with i, so the two ends stand for all between. A TO that no step reaches is not
  // tested itself.
  for (const std::int64_t i : {std::int64_t{0}, axis.count - 1}) {
    const long double v = axis.Value(i);
    if (v < low || v > high)
      throw std::invalid_argument(range + ", got " + axis.Text(i) + " in " + quoted);
  }
  return axis;
}

GridAxis ParseGridAxis(std::string_view option, std::string_view text, Field field) {
  const FieldLimits& limits = *ClampingOf(field);
  return ParseGridAxis(option, text, limits.low, limits.high);
}

GridPoint SweepGrid::Point(std::int64_t index) const {
  // With 4 angles, index 6 is speed 1 and angle 2.
  const GridCell c = CellOf(index);
  return {index, {speed.Value(c.i), angle.Value(c.j)}, speed.Text(c.i), angle.Text(c.j)};
}

IndexRange ShardRange(std::int64_t total, int k, int n) {
  // Multiplying before dividing spreads the remainder: 10 runs in 3 parts give 0 to 3, 3 to 6 and
  // 6 to 10. One part's end is the next one's begin, so nothing is lost or repeated. It needs n
  // above 0 and k from 1 to n.
  return {total * (k - 1) / n, total * k / n};
}

}  // namespace orvask
