#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace orvask::cli {

// The key=value lines of `text` (each ended by '\n', split at the first '=') as one JSON object,
// one member per line in their order: a value written as a JSON number stays that number, text
// for text, every other value ("none", "yes", phrases) a string. The values of `listKeys` are
// comma-separated lists and become arrays of such values, "none" the empty one. Empty text
// gives nothing.
std::string KeyValueJson(std::string_view text, std::span<const std::string_view> listKeys = {});

// The keys of the summary whose values are lists.
inline constexpr std::array<std::string_view, 1> kSummaryListKeys = {"day_ticks"};

}  // namespace orvask::cli
