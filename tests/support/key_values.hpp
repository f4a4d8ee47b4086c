#pragma once

// The `key=value` lines the CLI prints (summary, find-free-return, find-correction) as a map.

#include <gtest/gtest.h>

#include <map>
#include <string>

// Every line with an '=' by its key; other lines are left out.
inline std::map<std::string, std::string> KeyValues(const std::string& out) {
  std::map<std::string, std::string> keys;
  std::size_t from = 0;
  while (from < out.size()) {
    const std::size_t end = out.find('\n', from);
    const std::string line = out.substr(from, end - from);
    if (const auto eq = line.find('='); eq != std::string::npos)
      keys[line.substr(0, eq)] = line.substr(eq + 1);
    from = end == std::string::npos ? out.size() : end + 1;
  }
  return keys;
}

// The number under `key`; a failure of the test (and 0) when there is none.
inline double Number(const std::map<std::string, std::string>& keys, const std::string& key) {
  const auto it = keys.find(key);
  EXPECT_NE(it, keys.end()) << key;
  return it == keys.end() ? 0 : std::stod(it->second);
}
