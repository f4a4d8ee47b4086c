#include "cli/key_value_json.hpp"

#include <gtest/gtest.h>

namespace orvask::cli {
namespace {

// One member per line, in order; numbers keep their digits, "none" is null, everything else is
// a string.
TEST(KeyValueJson, MembersInOrderNumbersAsPrinted) {
  EXPECT_EQ(KeyValueJson("steps=30078\nq_max=4.474\nx=-12.500000\nangle=226.0\n"),
            "{\n  \"steps\": 30078,\n  \"q_max\": 4.474,\n  \"x\": -12.500000,\n"
            "  \"angle\": 226.0\n}\n");
  EXPECT_EQ(KeyValueJson(""), "");
}

TEST(KeyValueJson, ValuesThatAreNoJsonNumberAreStrings) {
  const struct {
    const char* line;
    const char* member;
  } cases[] = {
      {"a=0", "\"a\": 0"},
      {"a=-0.000", "\"a\": -0.000"},
      {"a=1e-5", "\"a\": 1e-5"},
      {"a=2.5E+3", "\"a\": 2.5E+3"},
      {"a=none", "\"a\": null"},
      {"a=None", "\"a\": \"None\""},
      {"a=nonex", "\"a\": \"nonex\""},
      {"a=yes", "\"a\": \"yes\""},
      {"a=", "\"a\": \"\""},
      {"a=0,86400,172800", "\"a\": \"0,86400,172800\""},
      {"a=007", "\"a\": \"007\""},
      {"a=1.", "\"a\": \"1.\""},
      {"a=.5", "\"a\": \".5\""},
      {"a=+1", "\"a\": \"+1\""},
      {"a=-", "\"a\": \"-\""},
      {"a=1e", "\"a\": \"1e\""},
      {"a=inf", "\"a\": \"inf\""},
      {"a=1 2", "\"a\": \"1 2\""},
      {"fault=invalid_operation at step 45020", "\"fault\": \"invalid_operation at step 45020\""},
      {"a=b=c", "\"a\": \"b=c\""},
      {"a=say \"x\\y\"", "\"a\": \"say \\\"x\\\\y\\\"\""},
      {"a=\t\x01\x1f\x7f", "\"a\": \"\\t\\u0001\\u001f\x7f\""},
      {"a=Größe", "\"a\": \"Größe\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyValueJson(std::string(c.line) + "\n"), "{\n  " + std::string(c.member) + "\n}\n")
        << c.line;
  }
}

// The summary's list keys as arrays of such values; other keys keep lists as strings.
TEST(KeyValueJson, ListKeysAreArrays) {
  const struct {
    const char* lines;
    const char* members;
  } cases[] = {
      {"day_ticks=none\n", "\"day_ticks\": []"},
      {"day_ticks=0\n", "\"day_ticks\": [0]"},
      {"day_ticks=0,86400,172800\n", "\"day_ticks\": [0, 86400, 172800]"},
      {"day_ticks=1,x\n", "\"day_ticks\": [1, \"x\"]"},
      {"day_ticks=1,none\n", "\"day_ticks\": [1, null]"},
      {"ticks=0,1\nday_ticks=0,1\n", "\"ticks\": \"0,1\",\n  \"day_ticks\": [0, 1]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyValueJson(c.lines, {kSummaryListKeys, {}}),
              "{\n  " + std::string(c.members) + "\n}\n")
        << c.lines;
  }
}

// An exact start value is also a string, which a JSON reader keeps to the last digit; only
// numbers of the exact keys get one.
TEST(KeyValueJson, ExactValuesAlsoAsText) {
  const struct {
    const char* lines;
    const char* members;
  } cases[] = {
      {"speed=3.10378766066476961642\n",
       "\"speed\": 3.10378766066476961642,\n  \"speed_text\": \"3.10378766066476961642\""},
      {"angle=226.0\ndays=5.57\n",
       "\"angle\": 226.0,\n  \"angle_text\": \"226.0\",\n  \"days\": 5.57,\n  \"days_text\": "
       "\"5.57\""},
      {"window_speed=3.104\n", "\"window_speed\": 3.104"},
      {"speed=none\n", "\"speed\": null"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyValueJson(c.lines, kSummaryJsonKeys), "{\n  " + std::string(c.members) + "\n}\n")
        << c.lines;
  }
}

}  // namespace
}  // namespace orvask::cli
