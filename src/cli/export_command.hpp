#pragma once

#include <string>

#include "cli/cli_options.hpp"

namespace orvask::cli {

// The state table of the run: header, every o.every-th step's start state and the final
// state. Throws on a fault of the run; nothing is written then.
std::string StateTableText(const Options& o);

// export: the state table into o.csvPath as a whole or not at all (WriteAllOrNothing), "-" for
// standard output (written only once the whole table is known).
void ExportStates(const Options& o);

}  // namespace orvask::cli
