#pragma once

#include <string>

// The bash completion of orvask-cli, made from the table of commands and options.

namespace orvask::cli {

std::string BashCompletionScript();

}  // namespace orvask::cli
