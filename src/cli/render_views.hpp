#pragma once

#include <optional>

#include "cli/cli_options.hpp"
#include "flight/fp_fault.hpp"

namespace orvask::cli {

// Computes the run and writes the three views into o.outDir as the window shows them (with
// --frame rotating also rotating.FMT, the flight in the frame turning with the Moon with its
// zero-velocity curve and the Lagrange points; with --frame models also models.FMT, both models'
// pictures side by side), all or
// none (WriteAllOrNothing). A run that ends in a floating-point fault is drawn as far as it got,
// without the replay, as the window shows it after the fault; the fault is returned.
std::optional<FloatingPointError> RenderViews(const Options& o, int& argc, char** argv);

}  // namespace orvask::cli
