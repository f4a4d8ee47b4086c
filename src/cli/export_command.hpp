#pragma once

#include <string>

#include "cli/cli_options.hpp"

namespace orvask::cli {

// The state table of the run: header, every o.every-th step's start state and the final
// state. Throws on a fault of the run; nothing is written then.
std::string StateTableText(const Options& o);

// Writes `text` to `path` as a whole or not at all: into a new temporary file in the same
// folder, which then replaces `path` by renaming. Throws std::runtime_error, leaving `path` as
// it was and no temporary file behind.
void WriteFileAtomically(const std::string& path, const std::string& text);

// export: the state table into o.csvPath, "-" for standard output (written only once the
// whole table is known).
void ExportStates(const Options& o);

}  // namespace orvask::cli
