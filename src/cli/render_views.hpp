#pragma once

#include "cli/cli_options.hpp"

namespace orvask::cli {

// Computes the run and writes the three views into o.outDir as the window shows them; with
// the rotating frame also the flight in the frame turning with the Moon (rotating.FMT).
void RenderViews(const Options& o, int argc, char** argv);

}  // namespace orvask::cli
