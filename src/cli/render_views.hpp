#pragma once

#include <memory>
#include <optional>
#include <string>

#include "cli/cli_options.hpp"
#include "flight/fp_fault.hpp"

class QGuiApplication;

namespace orvask::cli {

// The Qt application the drawing needs, on the offscreen platform unless another is set; Qt's
// runtime folder stands in a private one when the environment names none.
class DrawingSession {
 public:
  DrawingSession(int& argc, char** argv);
  ~DrawingSession();
  DrawingSession(const DrawingSession&) = delete;
  DrawingSession& operator=(const DrawingSession&) = delete;

 private:
  std::string runtimeFolder_;  // made here, removed at the end; empty when none was made
  std::unique_ptr<QGuiApplication> app_;
};

// Computes the run and writes the three views into o.outDir as the window shows them (with
// --frame rotating also rotating.FMT, the flight in the frame turning with the Moon), all or
// none (WriteAllOrNothing). A run that ends in a floating-point fault is drawn as far as it got,
// without the replay, as the window shows it after the fault; the fault is returned.
std::optional<FloatingPointError> RenderViews(const Options& o, int& argc, char** argv);

}  // namespace orvask::cli
