#include "sweep/json_text.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace orvask {
namespace {

// The quoting is the library's for well-formed text (every ASCII character, non-ASCII UTF-8)
// and keeps ill-formed bytes as they are.
TEST(JsonText, StringQuotingIsTheLibrarysAndKeepsOtherBytes) {
  std::string ascii;
  for (int c = 1; c < 0x80; ++c)
    ascii += static_cast<char>(c);
  for (const std::string& text : {ascii, std::string("Größe ∆v"), std::string("\0a", 2)})
    EXPECT_EQ(JsonString(text), nlohmann::json(text).dump()) << text;
  EXPECT_EQ(JsonString("a\xff\xc3"), "\"a\xff\xc3\"");
}

TEST(JsonText, ValuesInTheirWrittenOrder) {
  const JsonValue v =
      ParseJson(" {\"b\": [6, 6.0, 6e0, -2, true, null], \"a\": \"\\u00e9\\n\"} \n");
  ASSERT_EQ(v.kind, JsonValue::Kind::Object);
  ASSERT_EQ(v.members.size(), 2u);
  EXPECT_EQ(v.members[0].key, "b");
  const JsonValue& b = v.members[0].value;
  ASSERT_EQ(b.items.size(), 6u);
  // Integers as their digits; numbers with a fraction or exponent never read as an integer.
  EXPECT_EQ(b.items[0].text, "6");
  EXPECT_NE(b.items[1].text, "6");
  EXPECT_NE(b.items[2].text, "6");
  EXPECT_EQ(b.items[3].text, "-2");
  EXPECT_EQ(b.items[4].kind, JsonValue::Kind::Boolean);
  EXPECT_EQ(b.items[4].text, "true");
  EXPECT_EQ(b.items[5].kind, JsonValue::Kind::Null);
  ASSERT_NE(v.Member("a"), nullptr);
  EXPECT_EQ(v.Member("a")->text, "\xc3\xa9\n");
  EXPECT_EQ(v.Member("c"), nullptr);
}

TEST(JsonText, RefusalsSayWhere) {
  const std::string deep = std::string(32, '[') + "[1]" + std::string(32, ']');
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"", "not JSON at byte 0: "},
      {"# x", "not JSON at byte 0: "},
      {"[1,]", "not JSON at byte 3: "},
      {"{\"a\": 1} x", "not JSON at byte 9: "},
      {"{\"a\": 06}", "not JSON at byte 7: "},
      {"[\"a\nb\"]", "not JSON at byte 3: "},
      {"{\"a\": [[[[{\"b\": 1}]]]", "not JSON at byte 21: "},
      {std::string(100000, '['), "not JSON at byte 33: nested too deep"},
      {"{\"a\":" + std::string(32, '[') + "{}", "not JSON at byte 37: nested too deep"},
      // A number beyond double's range: the parser throws another kind of exception for it.
      {"44E414", "not JSON at byte 6: number overflow"},
      {"{\"runs\": -1e400}", "not JSON at byte 16: number overflow"},
  };
  for (const auto& c : cases) {
    try {
      ParseJson(c.text);
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const std::invalid_argument& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with(c.message)) << e.what();
    }
  }
  // 33 arrays deep is the most that is read.
  EXPECT_EQ(ParseJson(std::string(33, '[') + std::string(33, ']')).kind, JsonValue::Kind::Array);
  EXPECT_THROW(ParseJson(deep), std::invalid_argument);
}

}  // namespace
}  // namespace orvask
