#pragma once

#include <cstdint>
#include <string_view>

#include "converged/model.hpp"
#include "run/run_loop.hpp"
#include "run/simulation.hpp"
#include "run/start_parameters.hpp"
#include "views/track_plotting.hpp"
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

// PaintStartUpViews in its two parts. The drawing touches only the three surfaces, so it may
// run on another thread (the window's controls are built meanwhile); the keeping then follows
// on the thread that owns the clipboard.
void DrawStartUpViews(const PhysicalConstants& c, ViewSurfaces& views);
bool KeepStartUpViews(Simulation& sim, ViewSurfaces& views, ClipboardSink* clipboard);

// The drawing of a whole run as an observer of the one run path: once the start state is
// known the Moon background and the kept transfer background; once the run is reset the Earth
// background and start outline; the track step by step (TrackPlotting); at the end the final
// Earth outline and end marks.
class RunDrawing : public TrackPlotting {
 public:
  RunDrawing(ViewSurfaces& views, RunCommandListener& listener)
      : TrackPlotting(views), views_(views), listener_(listener) {}
  void StartStateReady(const Simulation& sim) override;
  void RunStarting(const Simulation& sim) override;
  void RunEnded(const Simulation& sim) override;

 private:
  ViewSurfaces& views_;
  RunCommandListener& listener_;
};

// One run as the run label starts it: the flight of `model` (RunModelFlight; the designed one is
// RunFlight) with RunDrawing. An exception leaves everything as far as it got. Returns the
// number of steps.
std::int32_t RunCommand(Simulation& sim, ViewSurfaces& views, ParameterTexts& texts,
                        std::string_view separator, RunCommandListener& listener,
                        Model model = Model::Designed);
// The same with one more observer of the run, called after the drawing.
std::int32_t RunCommand(Simulation& sim, ViewSurfaces& views, ParameterTexts& texts,
                        std::string_view separator, RunCommandListener& listener, RunObserver& also,
                        Model model = Model::Designed);

}  // namespace orvask
