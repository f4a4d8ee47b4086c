#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace orvask::cli {

// The key=value lines of `text` (each ended by '\n', split at the first '=') as one JSON object,
// one member per line in their order: a value written as a JSON number stays that number, text
// for text, "none" (no value) null, every other value ("yes", phrases) a string. The values of
// `keys.lists` are comma-separated lists and become arrays of such values, "none" the empty
// one. A value of `keys.exact` (a start value with more digits than a double holds) follows as
// the string KEY_text too, which a JSON reader keeps as written. Empty text gives nothing.
struct JsonKeys {
  std::span<const std::string_view> lists;
  std::span<const std::string_view> exact;
};
std::string KeyValueJson(std::string_view text, const JsonKeys& keys = {});

// The keys of the summary and of find-free-return whose values are lists, and those whose
// values are exact start values.
inline constexpr std::array<std::string_view, 1> kSummaryListKeys = {"day_ticks"};
inline constexpr std::array<std::string_view, 3> kExactKeys = {"speed", "angle", "days"};
inline constexpr JsonKeys kSummaryJsonKeys{kSummaryListKeys, kExactKeys};

}  // namespace orvask::cli
