#include "sweep/json_text.hpp"

#include <array>
#include <cstdio>
#include <stdexcept>
#include <utility>

namespace orvask {
namespace {

constexpr int kMaxDepth = 32;

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  JsonValue Document() {
    JsonValue v = Value(0);
    Blanks();
    if (at_ != text_.size())
      Fail("text after the value");
    return v;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::invalid_argument("not JSON at byte " + std::to_string(at_) + ": " + what);
  }
  void Blanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\t' || text_[at_] == '\r'))
      ++at_;
  }
  bool Take(char c) {
    Blanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  void Expect(char c) {
    if (!Take(c))
      Fail(std::string("'") + c + "' expected");
  }
  bool Word(std::string_view w) {
    if (text_.substr(at_, w.size()) != w)
      return false;
    at_ += w.size();
    return true;
  }

  JsonValue Value(int depth) {
    if (depth > kMaxDepth)
      Fail("nested too deep");
    Blanks();
    if (at_ >= text_.size())
      Fail("value expected");
    JsonValue v;
    const char c = text_[at_];
    if (c == '{') {
      ++at_;
      v.kind = JsonValue::Kind::Object;
      if (Take('}'))
        return v;
      do {
        Blanks();
        std::string name = String();
        Expect(':');
        v.members.push_back({std::move(name), Value(depth + 1)});
      } while (Take(','));
      Expect('}');
    } else if (c == '[') {
      ++at_;
      v.kind = JsonValue::Kind::Array;
      if (Take(']'))
        return v;
      do
        v.items.push_back(Value(depth + 1));
      while (Take(','));
      Expect(']');
    } else if (c == '"') {
      v.kind = JsonValue::Kind::String;
      v.text = String();
    } else if (Word("true")) {
      v.kind = JsonValue::Kind::Boolean;
      v.text = "true";
    } else if (Word("false")) {
      v.kind = JsonValue::Kind::Boolean;
      v.text = "false";
    } else if (Word("null")) {
      v.kind = JsonValue::Kind::Null;
    } else {
      v.kind = JsonValue::Kind::Number;
      v.text = Number();
    }
    return v;
  }

  std::string Number() {
    const std::size_t from = at_;
    const auto digits = [&] {
      const std::size_t start = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
        ++at_;
      if (at_ == start)
        Fail("digits expected");
    };
    if (at_ < text_.size() && text_[at_] == '-')
      ++at_;
    digits();
    if (at_ < text_.size() && text_[at_] == '.') {
      ++at_;
      digits();
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-'))
        ++at_;
      digits();
    }
    return std::string(text_.substr(from, at_ - from));
  }

  std::string String() {
    if (at_ >= text_.size() || text_[at_] != '"')
      Fail("string expected");
    ++at_;
    std::string s;
    for (;;) {
      if (at_ >= text_.size())
        Fail("string without its end");
      const char c = text_[at_++];
      if (c == '"')
        return s;
      if (static_cast<unsigned char>(c) < 0x20)
        Fail("control character in a string");
      if (c != '\\') {
        s += c;
        continue;
      }
      if (at_ >= text_.size())
        Fail("string without its end");
      const char e = text_[at_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          s += e;
          break;
        case 'b':
          s += '\b';
          break;
        case 'f':
          s += '\f';
          break;
        case 'n':
          s += '\n';
          break;
        case 'r':
          s += '\r';
          break;
        case 't':
          s += '\t';
          break;
        case 'u':
          s += Unicode();
          break;
        default:
          Fail("unknown escape");
      }
    }
  }

  // \uXXXX of the Basic Multilingual Plane as UTF-8 (surrogates refused).
  std::string Unicode() {
    unsigned code = 0;
    for (int i = 0; i < 4; ++i, ++at_) {
      if (at_ >= text_.size())
        Fail("\\u without its digits");
      const char h = text_[at_];
      const unsigned d = h >= '0' && h <= '9'   ? static_cast<unsigned>(h - '0')
                         : h >= 'a' && h <= 'f' ? static_cast<unsigned>(h - 'a' + 10)
                         : h >= 'A' && h <= 'F' ? static_cast<unsigned>(h - 'A' + 10)
                                                : 16u;
      if (d > 15)
        Fail("\\u without its digits");
      code = code * 16 + d;
    }
    if (code >= 0xD800 && code <= 0xDFFF)
      Fail("surrogate in \\u");
    std::string s;
    if (code < 0x80) {
      s += static_cast<char>(code);
    } else if (code < 0x800) {
      s += static_cast<char>(0xC0 | (code >> 6));
      s += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      s += static_cast<char>(0xE0 | (code >> 12));
      s += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (code & 0x3F));
    }
    return s;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

const JsonValue* JsonValue::Member(std::string_view name) const {
  for (const auto& [key, value] : members) {
    if (key == name)
      return &value;
  }
  return nullptr;
}

JsonValue ParseJson(std::string_view text) {
  return Reader(text).Document();
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      std::array<char, 8> code{};
      std::snprintf(code.data(), code.size(), "\\u%04x", static_cast<unsigned>(c));
      out += code.data();
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace orvask
