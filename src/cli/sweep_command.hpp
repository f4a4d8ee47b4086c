#pragma once

#include "cli/cli_options.hpp"

namespace orvask::cli {

class DrawingCommands;

// sweep: runs the grid (or its part) on o.jobs threads and writes the table and the map (with
// `drawing`, which a --png needs).
void SweepCommand(const Options& o, int argc, char** argv, DrawingCommands* drawing);

// sweep-merge: reads the parts, checks that they make one whole sweep and writes it.
void SweepMergeCommand(const Options& o, int argc, char** argv, DrawingCommands* drawing);

}  // namespace orvask::cli
