/*
 * Turns JSON text into a tree of plain values that no longer depends on the parser, and quotes
 * strings for JSON output. Parsing runs nlohmann over iterators that count bytes, with a callback
 * that stops it by exception once values nest too deep. The finished document is then copied
 * recursively into the view. Failures of syntax, depth or number range leave as
 * std::invalid_argument with a byte position. Quoting is independent of all this and keeps no
 * state.
 */
#include "sweep/json_text.hpp"

#include <array>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

namespace orvask {
namespace {

constexpr int kMaxDepth = 32;

// The text's bytes as the parser reads them, one at a time, noting how many it has read: its
// callback knows the depth of a value but not where the value is.
class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  // The count lives outside the iterator because the parser works on its own copies; each of them
  // adds to the same total.
  CountingIterator(const char* at, std::size_t* read) : at_(at), read_(read) {}
  reference operator*() const { return *at_; }
  CountingIterator& operator++() {
    ++at_;
    ++*read_;
    return *this;
  }
  bool operator==(const CountingIterator& other) const { return at_ == other.at_; }

 private:
  const char* at_;
  std::size_t* read_;
};

// Thrown out of the parser's callback to abandon the parse, and caught only in ParseJson, which
// turns it into the usual error.
struct TooDeep {
  std::size_t at;
};

// Being noreturn lets the catch blocks of ParseJson end here without returning a value.
[[noreturn]] void Fail(std::size_t at, const std::string& what) {
  throw std::invalid_argument("not JSON at byte " + std::to_string(at) + ": " + what);
}

// The parser's message without its prefix "[json.exception.…] parse error at line L, column C: ".
std::string Reason(const nlohmann::json::parse_error& e) {
  const std::string what = e.what();
  // The search for ": " starts at "parse error" to pass over the bracketed prefix; if either is
  // absent, find gives npos and the whole message is kept.
  const std::size_t colon = what.find(": ", what.find("parse error"));
  return colon == std::string::npos ? what : what.substr(colon + 2);
}

// Recurses once per nesting level, which the depth check during parsing has already bounded.
JsonValue View(const nlohmann::ordered_json& j) {
  JsonValue v;
  switch (j.type()) {
    case nlohmann::ordered_json::value_t::object:
      v.kind = JsonValue::Kind::Object;
      for (const auto& [key, value] : j.items())
        v.members.push_back({key, View(value)});
      break;
    case nlohmann::ordered_json::value_t::array:
      v.kind = JsonValue::Kind::Array;
      for (const auto& item : j)
        v.items.push_back(View(item));
      break;
    case nlohmann::ordered_json::value_t::string:
      v.kind = JsonValue::Kind::String;
      v.text = j.get<std::string>();
      break;
    case nlohmann::ordered_json::value_t::boolean:
      v.kind = JsonValue::Kind::Boolean;
      v.text = j.get<bool>() ? "true" : "false";
      break;
    case nlohmann::ordered_json::value_t::number_integer:
    case nlohmann::ordered_json::value_t::number_unsigned:
    case nlohmann::ordered_json::value_t::number_float:
      // An integer as its digits; a number with a fraction or an exponent keeps one ("6.0").
      v.kind = JsonValue::Kind::Number;
      // The number is written anew from its parsed value, so 1.50 in the source becomes "1.5"
      // here.
      v.text = j.dump();
      break;
    default:
      break;
  }
  return v;
}

}  // namespace

// Gives null for anything but an object too, since `members` is then empty. The pointer leads into
// this value and lasts only while its members stay unchanged.
const JsonValue* JsonValue::Member(std::string_view name) const {
  for (const auto& [key, value] : members) {
    if (key == name)
      return &value;
  }
  return nullptr;
}

JsonValue ParseJson(std::string_view text) {
  std::size_t read = 0;
  const auto depth = [&read](int d, nlohmann::ordered_json::parse_event_t event,
                             const nlohmann::ordered_json&) {
    using Event = nlohmann::ordered_json::parse_event_t;
    // The outermost value has depth 0, so a number inside 32 arrays passes with depth 32 and one
    // inside 33 throws. An opening bracket has just been read at this point, hence `read - 1` is
    // its offset from zero.
    if (d > kMaxDepth &&
        (event == Event::object_start || event == Event::array_start || event == Event::value))
      throw TooDeep{read - 1};
    return true;
  };
  try {
    return View(nlohmann::ordered_json::parse(CountingIterator(text.data(), &read),
                                              CountingIterator(text.data() + text.size(), &read),
                                              depth));
  } catch (const TooDeep& e) {
    Fail(e.at, "nested too deep");
  } catch (const nlohmann::json::parse_error& e) {
    // nlohmann counts bytes from 1, the messages here from 0.
    Fail(e.byte - 1, Reason(e));
  } catch (const nlohmann::json::out_of_range& e) {
    // A number beyond double's range, said at the byte after it, where the parser stopped.
    const std::string what = e.what();
    const std::size_t at = what.find("number overflow");
    Fail(read, at == std::string::npos ? what : what.substr(at));
  }
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          std::array<char, 7> code{};
          std::snprintf(code.data(), code.size(), "\\u%04x", static_cast<unsigned>(c));
          out += code.data();
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

}  // namespace orvask
