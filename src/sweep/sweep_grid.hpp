#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "run/start_parameters.hpp"

// The grid of a sweep: start speed × start angle, each axis FROM:TO:STEP in decimal texts.

namespace orvask {

// One axis, held as integers in units of its finest decimal so that the values and their texts
// never depend on binary rounding: value i is (first + i·step)·10^−decimals.
struct GridAxis {
  std::int64_t first = 0;  // in units of 10^−decimals
  std::int64_t step = 1;
  std::int64_t count = 1;  // values, the last one not beyond TO
  int decimals = 0;

  // The i-th value as a text with '.' and `decimals` digits after it.
  std::string Text(std::int64_t i) const;
  long double Value(std::int64_t i) const;
  // The units nearest to a value (of any precision).
  std::int64_t NearestUnits(long double value) const;
  // FROM:TO:STEP of the axis as the texts show it (TO the last value).
  std::string Spec() const;
};

// Reads FROM:TO:STEP (or a single value) with '.' or ',' as decimal separator: plain decimals
// with at most 9 digits after the separator, STEP > 0, FROM ≤ TO, every value within
// [low, high]. Throws std::invalid_argument naming `option` and the accepted range.
GridAxis ParseGridAxis(std::string_view option, std::string_view text, long double low,
                       long double high);
// The same within the limits of the field `field`.
GridAxis ParseGridAxis(std::string_view option, std::string_view text, Field field);

// The most runs a sweep takes.
inline constexpr std::int64_t kMaxSweepRuns = 1'000'000;

// Start values as numbers: km/s and degrees, any precision.
struct StartPoint {
  long double speed = 0;
  long double angle = 0;
};

struct GridPoint {
  std::int64_t index = 0;  // speed outer, angle inner
  StartPoint start;        // what the run takes
  std::string speed;       // the texts the tables show
  std::string angle;
};

// A point's place on the axes: the i-th speed and the j-th angle.
struct GridCell {
  std::int64_t i = 0;
  std::int64_t j = 0;
};

struct SweepGrid {
  GridAxis speed;
  GridAxis angle;

  std::int64_t size() const { return speed.count * angle.count; }
  std::int64_t IndexOf(GridCell c) const { return c.i * angle.count + c.j; }
  GridCell CellOf(std::int64_t index) const { return {index / angle.count, index % angle.count}; }
  GridPoint Point(std::int64_t index) const;
};

// The grid indices of part k (1-based) of n: a contiguous run of them, the parts differing in
// size by at most one.
struct IndexRange {
  std::int64_t begin = 0;
  std::int64_t end = 0;
};
IndexRange ShardRange(std::int64_t total, int k, int n);

}  // namespace orvask
