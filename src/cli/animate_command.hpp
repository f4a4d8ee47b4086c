#pragma once

#include <optional>

#include "animation/animation_frames.hpp"
#include "cli/cli_options.hpp"
#include "flight/fp_fault.hpp"

namespace orvask::cli {

// The flight of the options as an animation takes it: the model and the start values as the
// command line gave them.
AnimatedFlight AnimatedFlightOf(const Options& o);

// animate: runs the flight as the window's GO draws it, replays it frame by frame at the pace
// of the options and writes the video or GIF (o.animationOut) and the PNG frames (o.framesDir),
// all or none (WriteOutputs); the first signal stops it with nothing written. A run that ends
// in a floating-point fault has no replay: nothing is written and the fault is returned.
std::optional<FloatingPointError> AnimateFlight(const Options& o, int& argc, char** argv);

}  // namespace orvask::cli
