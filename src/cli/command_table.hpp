#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/cli_options.hpp"

// The commands of orvask-cli and, per command, the table of its options: the parser, the usage
// text and each command's --help are made from these tables.

namespace orvask::cli {

// What the parser fills: the options, and the parameter texts as typed (for messages).
struct ParseState {
  Options& o;
  std::array<std::optional<std::string>, kFieldCount> typed;
};

// Stores the option's value (empty for a flag); throws UsageError for a value it refuses.
using OptionSetter = void (*)(ParseState& state, std::string_view name, const std::string& value);

struct OptionRow {
  std::string_view name;   // "--speed"
  std::string_view value;  // what the value is, for the usage ("KM_S"); empty for a flag
  // Lines after the first indented by the usage; {initial}, {low} and {high} stand for the
  // initial value and the limits of `field`, {search-days} for the search's flight duration.
  std::string_view help;
  OptionSetter set;
  std::optional<Field> field = {};
  // The values it takes, when they are a list of words (its setter refuses others); the
  // completion offers them. Otherwise the completion reads `value`: FILE, or a name ending in
  // FILE, and PARTIAL complete as file names, DIR as folder names, others not at all.
  std::span<const std::string_view> choices = {};
  bool repeatable = false;  // may be given more than once, each time adding to a list
};

// The help of an option with its field's values put in.
std::string HelpText(const OptionRow& option);

struct CommandRow {
  std::string_view name;
  std::string_view operands;  // words besides the options, for the usage ("PART.csv ...")
  std::string_view about;     // what the command does
  std::span<const OptionRow> options;
  std::string_view notes = {};  // after the options: what the output holds
};

std::span<const CommandRow> Commands();
const CommandRow* FindCommand(std::string_view name);
const OptionRow* FindOption(const CommandRow& command, std::string_view name);
// The first row of that name in any command, or null for a name no command knows.
const OptionRow* AnyOption(std::string_view name);

}  // namespace orvask::cli
