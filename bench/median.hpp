#pragma once

#include <algorithm>
#include <vector>

namespace orvask {

// The median of a benchmark's alternated rounds (the upper one of an even count; 0 for none).
inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace orvask
