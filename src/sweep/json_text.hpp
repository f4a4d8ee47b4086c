#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// JSON documents read by the nlohmann parser into a small view, for the sweep tables' sidecars,
// and the string quoting of the JSON the program writes (sidecars, the CLI's --json).

namespace orvask {

struct JsonMember;

struct JsonValue {
  enum class Kind { Null, Boolean, Number, String, Array, Object };
  Kind kind = Kind::Null;
  std::string text;                 // a string's value, a number's text, "true" or "false"
  std::vector<JsonValue> items;     // Array
  std::vector<JsonMember> members;  // Object, in the written order

  // The member `name` of an object, or null.
  const JsonValue* Member(std::string_view name) const;
};

struct JsonMember {
  std::string key;
  JsonValue value;
};

// Reads one JSON value filling all of `text` (blanks around it allowed), nested at most 32
// deep. Throws std::invalid_argument saying where it fails.
JsonValue ParseJson(std::string_view text);

// `text` as a JSON string: quote, backslash and control characters escaped (\b \f \n \r \t
// short, the others as \u00xx), every other byte as it is.
std::string JsonString(std::string_view text);

}  // namespace orvask
