#pragma once

#include <string>

#include "cli/cli_options.hpp"

namespace orvask::cli {

struct FindResult {
  bool found = false;
  std::string out;      // what goes to standard output
  std::string message;  // why nothing was found
};

// find-free-return: the search round the options' speed and angle, then the flight with the
// found values as the window's fields keep them, run again and summarised.
FindResult FindFreeReturnCommand(const Options& o);

}  // namespace orvask::cli
