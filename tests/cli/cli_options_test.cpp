#include <gtest/gtest.h>

#include "cli/cli_options.hpp"
#include "run/number_text.hpp"

namespace orvask::cli {
namespace {

TEST(ParseOptions, DefaultsAreTheWindowTexts) {
  const Options o = ParseOptions({"summary"});
  const ParameterTexts expected = {"3.088", "226.0", "5.57", "1.0", "66.0", "16"};
  EXPECT_EQ(o.texts, expected);
  EXPECT_EQ(o.repeat, 1);
}

TEST(ParseOptions, CommaOrDotAndBothSpellings) {
  const Options o = ParseOptions({"--speed", "3,05", "log", "--angle=230.5", "--days", "8",
                                  "--brake", "0,2", "--brake-hours=70,25"});
  EXPECT_EQ(o.command, "log");
  const ParameterTexts expected = {"3.05", "230.5", "8", "0.2", "70.25", "16"};
  EXPECT_EQ(o.texts, expected);
}

TEST(ParseOptions, UsageErrors) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"fly"},
      {"summary", "log"},
      {"summary", "--speed"},
      {"summary", "--warp", "9"},
      {"render"},
      {"render", "--out", "x", "--format", "gif"},
      {"summary", "--repeat", "0"},
  };
  for (const auto& args : cases) {
    EXPECT_THROW(ParseOptions(args), UsageError) << (args.empty() ? "" : args[0]);
  }
}

// --help and --version need no command and win over a missing or incomplete one.
TEST(ParseOptions, HelpAndVersionStandAlone) {
  const struct {
    std::vector<std::string> args;
    bool help;
    bool version;
  } cases[] = {{{"--help"}, true, false},
               {{"-h", "render"}, true, false},
               {{"--version"}, false, true},
               {{"render", "--version"}, false, true}};
  for (const auto& c : cases) {
    const Options o = ParseOptions(c.args);
    EXPECT_EQ(o.help, c.help) << c.args[0];
    EXPECT_EQ(o.version, c.version) << c.args[0];
  }
  EXPECT_EQ(std::string(kVersion), "orvask-cli " ORVASK_VERSION "\n");
}

TEST(ParseOptions, BadNumbersQuoteTheTextAsTyped) {
  const struct {
    const char* option;
    const char* text;
  } cases[] = {{"--speed", "3,0,8"}, {"--angle", "abc"}, {"--days", ""}, {"--brake-hours", "1e"}};
  for (const auto& c : cases) {
    try {
      ParseOptions({"summary", c.option, c.text});
      ADD_FAILURE() << c.option;
    } catch (const ConversionError& e) {
      EXPECT_EQ(std::string(e.what()),
                std::string("'") + c.text + "' is not a valid floating point value");
    }
  }
}

}  // namespace
}  // namespace orvask::cli
