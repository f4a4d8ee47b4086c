/*
 * Turns key=value lines into JSON text in one pass, without building a tree in between.
 * KeyValueJson cuts one line at a time off the front of the text, and JsonValue decides from the
 * value's spelling alone whether it goes out bare, as null or quoted. Lists pass through
 * JsonArray, which applies the same rule to each element.
 */
#include "cli/key_value_json.hpp"

#include <algorithm>
#include <cctype>

#include "sweep/json_text.hpp"

namespace orvask::cli {
namespace {

bool IsDigit(char c) {
  // The cast matters: isdigit is undefined for a negative char, such as a byte of a UTF-8 text.
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Whether `v` is a number in JSON's grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsJsonNumber(std::string_view v) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < v.size() && IsDigit(v[i]))
      ++i;
    return i - from;
  };
  if (i < v.size() && v[i] == '-')
    ++i;
  // A leading zero ends the integer part, so "007" stops after its first digit, fails the final
  // check and is written as a string.
  if (i < v.size() && v[i] == '0')
    ++i;
  else if (digits() == 0)
    return false;
  if (i < v.size() && v[i] == '.') {
    ++i;
    if (digits() == 0)
      return false;
  }
  if (i < v.size() && (v[i] == 'e' || v[i] == 'E')) {
    ++i;
    if (i < v.size() && (v[i] == '+' || v[i] == '-'))
      ++i;
    if (digits() == 0)
      return false;
  }
  return i == v.size();
}

// The one place where a figure that does not exist, printed "none", becomes JSON's null.
std::string JsonValue(std::string_view v) {
  if (v == "none")
    return "null";
  return IsJsonNumber(v) ? std::string(v) : JsonString(v);
}

bool Holds(std::span<const std::string_view> keys, std::string_view key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

std::string JsonArray(std::string_view list) {
  if (list == "none")
    return "[]";
  std::string out = "[";
  // "12,none,30" becomes [12, null, 30]; the last element has no comma after it and is added below
  // the loop.
  for (std::size_t comma; (comma = list.find(',')) != std::string_view::npos;) {
    out += JsonValue(list.substr(0, comma)) + ", ";
    list.remove_prefix(comma + 1);
  }
  return out + JsonValue(list) + ']';
}

}  // namespace

std::string KeyValueJson(std::string_view text, const JsonKeys& keys) {
  if (text.empty())
    return {};
  std::string out = "{";
  const char* separator = "\n  ";
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    const std::size_t eq = line.find('=');
    // A line without '=' is all key: substr takes npos as "to the end", and the value is empty.
    const std::string_view key = line.substr(0, eq);
    const std::string_view value =
        eq == std::string_view::npos ? std::string_view{} : line.substr(eq + 1);
    const bool list = Holds(keys.lists, key);
    out += separator + JsonString(key) + ": " + (list ? JsonArray(value) : JsonValue(value));
    separator = ",\n  ";
    if (Holds(keys.exact, key) && IsJsonNumber(value))
      out += separator + JsonString(std::string(key) + "_text") + ": " + JsonString(value);
  }
  return out + "\n}\n";
}

}  // namespace orvask::cli
