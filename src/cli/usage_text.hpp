#pragma once

#include <string>

#include "cli/command_table.hpp"

// The texts of --help, made from the command tables.

namespace orvask::cli {

// Every command with its options, the output notes and the exit statuses.
std::string UsageText();

// One command: its usage line, what it does, its options and its notes.
std::string CommandHelp(const CommandRow& command);

}  // namespace orvask::cli
