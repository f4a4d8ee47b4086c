#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

#include "flight/constants.hpp"
#include "run/simulation.hpp"
#include "run/start_parameters.hpp"
#include "views/view_surfaces.hpp"

namespace orvask {

// The window's part of a run, called at its place in the sequence.
class RunCommandListener {
 public:
  virtual ~RunCommandListener() = default;
  // The start state is known: the total speed can be shown.
  virtual void StartStateReady(const Simulation&) {}
  // The log has been emptied; its header lines are to be shown.
  virtual void LogStarted() {}
};

// Start-up painting: the transfer background (kept, and offered to
// the clipboard; a clipboard that fails is ignored), the Earth-view scale, the Earth and Moon
// backgrounds. Returns false when the clipboard refused the picture.
bool PaintStartUpViews(Simulation& sim, ViewSurfaces& views, ClipboardSink* clipboard);

// One run as the run label starts it: parameters read and written back, start state, Moon
// background, transfer background restored, track cleared, Earth background and start outline,
// the loop with plotting, replay index 0, final Earth outline and end marks. An exception
// leaves everything as far as it got. Returns the number of steps.
std::int32_t RunCommand(Simulation& sim, ViewSurfaces& views, ParameterTexts& texts,
                        std::string_view separator, RunCommandListener& listener);

}  // namespace orvask
