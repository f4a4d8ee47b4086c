// orvask-cli-draw: orvask-cli with the pictures (Qt Gui), started by orvask-cli for render,
// animate, --draw and a sweep's --png with the same arguments.

#include <memory>
#include <optional>

#include "cli/animate_command.hpp"
#include "cli/drawing_commands.hpp"
#include "cli/gui_session.hpp"
#include "cli/picture_encoding.hpp"
#include "cli/render_views.hpp"
#include "converged/converged_flight.hpp"
#include "run/observer_list.hpp"
#include "run/run_flight.hpp"
#include "views/run_command.hpp"
#include "views/sweep_map.hpp"
#include "views/track_plotting.hpp"
#include "views/view_surfaces.hpp"

namespace orvask::cli {
namespace {

// The drawing side handed to CliMain. Render, Animate and SweepMapPng use no members and stand
// alone, while --draw needs PrepareViews before RunDrawn, which dereferences the views_ made
// there.
class QtDrawing : public DrawingCommands {
 public:
  std::optional<FloatingPointError> Render(const Options& o, int& argc, char** argv) override {
    return RenderViews(o, argc, argv);
  }
  std::optional<FloatingPointError> Animate(const Options& o, int& argc, char** argv) override {
    return AnimateFlight(o, argc, argv);
  }
  void PrepareViews(Simulation& sim, int& argc, char** argv) override {
    // The session comes first, so that it exists before the surfaces are made and painted.
    session_.emplace(argc, argv);
    views_ = std::make_unique<ViewSurfaces>();
    PaintStartUpViews(sim, *views_, nullptr);
    PrepareRunTexts(*views_);  // as the window does after its first paint
  }
  void RunDrawn(Model model, Simulation& sim, ParameterTexts& texts,
                FlightStatistics& stats) override {
    RunDrawing drawing(*views_, quiet_);
    // One flight feeds both observers, so the statistics belong to the very run that is drawn.
    ObserverPair both(drawing, stats);
    RunModelFlight(model, sim, texts, ".", both);
  }
  std::string SweepMapPng(const SweepMapEntries& entries, const std::optional<MapCounts>& counts,
                          const std::optional<std::string>& subtitle, const std::string& path,
                          int argc, char** argv) override {
    // Lives until the function returns, past the encoding; picture is made later and so destroyed
    // before it.
    const GuiSession gui(argc, argv);
    SweepMapStyle style;
    style.subtitle = subtitle;
    style.counts = counts;
    const DrawingSurface picture = DrawSweepMap(entries, style);
    return Encoded(picture.image(), "png", path);
  }

 private:
  // Declared before views_ because members are destroyed in reverse order: the surfaces go while
  // the session still exists.
  std::optional<GuiSession> session_;
  std::unique_ptr<ViewSurfaces> views_;
  RunCommandListener quiet_;
};

}  // namespace
}  // namespace orvask::cli

// Passing the object lets CliMain draw in this process instead of starting the drawing program.
int main(int argc, char** argv) {
  orvask::cli::QtDrawing drawing;
  return orvask::cli::CliMain(argc, argv, &drawing);
}
