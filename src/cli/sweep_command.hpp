#pragma once

#include "cli/cli_options.hpp"

namespace orvask::cli {

// sweep: runs the grid (or its part) on o.jobs threads and writes the table and the map.
void SweepCommand(const Options& o, int argc, char** argv);

// sweep-merge: reads the parts, checks that they make one whole sweep and writes it.
void SweepMergeCommand(const Options& o, int argc, char** argv);

}  // namespace orvask::cli
