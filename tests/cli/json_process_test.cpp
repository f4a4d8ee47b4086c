// --json as a JSON parser reads it: python3's json module, against the key=value output.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <string>

#include "cli_process.hpp"

namespace {

// What python3's json module reads from `json`: each member of the one top-level object as
// key=number digits, key="string", key=null or key=list:items, in order, duplicates kept;
// nothing but an object.
std::string ParsedByPython(const std::string& json) {
  char path[] = "/tmp/orvask-json-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0)
    return "mkstemp failed";
  FILE* f = fdopen(fd, "wb");
  fwrite(json.data(), 1, json.size(), f);
  fclose(f);
  const std::string script =
      "import json, sys\n"
      "number = lambda text: ('number', text)\n"
      "members = json.load(open(sys.argv[1]), object_pairs_hook=list, parse_int=number,\n"
      "                    parse_float=number, parse_constant=lambda c: 1 / 0)\n"
      "assert isinstance(members, list), 'not an object'\n"
      "def text(value):\n"
      "    if isinstance(value, tuple):\n"
      "        return value[1]\n"
      "    if value is None:\n"
      "        return 'null'\n"
      "    if isinstance(value, list):\n"
      "        return 'list:' + ','.join(text(v) for v in value)\n"
      "    assert isinstance(value, str), value\n"
      "    return json.dumps(value)\n"
      "for key, value in members:\n"
      "    print(key + '=' + text(value))\n";
  std::string out;
  // The script as the shell's here-document on python3's standard input.
  FILE* pipe =
      popen(("python3 - " + std::string(path) + " <<'EOF'\n" + script + "EOF\n").c_str(), "r");
  if (pipe != nullptr) {
    char buf[4096];
    std::size_t n = 0;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
      out.append(buf, n);
    if (pclose(pipe) != 0)
      out += "(python3 failed)";
  }
  unlink(path);
  return out;
}

// The key=value lines as the JSON should give them back: digits stay (the start values followed
// by their digits as a string), the list of day ticks is an array, none is null, the rest
// quoted.
std::string Expected(const std::string& keyValues) {
  static const std::regex number("-?[0-9]+(\\.[0-9]+)?");
  std::string out;
  std::size_t from = 0;
  for (std::size_t end; (end = keyValues.find('\n', from)) != std::string::npos; from = end + 1) {
    const std::string line = keyValues.substr(from, end - from);
    const std::size_t eq = line.find('=');
    const std::string value = line.substr(eq + 1);
    const std::string key = line.substr(0, eq);
    const bool isNumber = std::regex_match(value, number);
    if (key == "day_ticks")
      out += key + "=list:" + (value == "none" ? "" : value) + '\n';
    else
      out += key + '=' + (isNumber ? value : value == "none" ? "null" : '"' + value + '"') + '\n';
    if (isNumber && (key == "speed" || key == "angle" || key == "days"))
      out += key + "_text=\"" + value + "\"\n";
  }
  return out;
}

// Lines of timings differ from run to run: left out of both sides, their form checked apart.
std::string WithoutTimings(const std::string& lines) {
  static const std::regex timing("(compute_ms|compute_ms_min|search_ms)=[^\n]*\n");
  return std::regex_replace(lines, timing, "");
}

TEST(CliJson, SameMembersAsTheKeyValueLines) {
  const struct {
    const char* command;
    int status;
  } cases[] = {
      {"summary", 0},
      {"summary --days 0", 0},                             // "none" values
      {"summary --repeat 2 --days 1", 0},                  // compute_ms_min
      {"summary --brake 0 --brake-hours 5 --days 15", 3},  // the fault line
      {"find-free-return --jobs 4", 0},
  };
  for (const auto& c : cases) {
    const Result lines = RunCli(c.command);
    const Result json = RunCli(std::string(c.command) + " --json");
    ASSERT_EQ(lines.status, c.status) << c.command;
    EXPECT_EQ(json.status, c.status) << c.command;
    EXPECT_EQ(json.err, lines.err) << c.command;
    EXPECT_EQ(json.out.front(), '{') << c.command;
    const std::string parsed = ParsedByPython(json.out);
    EXPECT_EQ(WithoutTimings(parsed), WithoutTimings(Expected(lines.out))) << c.command;
    EXPECT_TRUE(std::regex_search(parsed, std::regex("(^|\n)compute_ms=[0-9]+\\.[0-9]{3}\n")) ||
                std::string(c.command).starts_with("find"))
        << parsed;
  }
}

// Nothing found: nothing on standard output, as without --json.
TEST(CliJson, NoFreeReturnPrintsNothing) {
  const Result r = RunCli("find-free-return --jobs 4 --days 2 --json");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
}

}  // namespace
