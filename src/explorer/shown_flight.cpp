/*
 * Runs a flight through several observers at once and keeps what they recorded, so that pictures,
 * figures and pixels can later be asked for without flying again. Show resets everything and
 * flies; Compare adds a second flight when one is wanted and ends in DrawRotating. FiguresAt and
 * PixelsAt read the kept rows and tracks by step index.
 */
#include "explorer/shown_flight.hpp"

#include "converged/converged_flight.hpp"
#include "flight/fp_fault.hpp"
#include "run/observer_list.hpp"
#include "run/simulation.hpp"
#include "views/rotating_pictures.hpp"
#include "views/rotating_view.hpp"
#include "views/run_command.hpp"

namespace orvask {
namespace {

Model OtherModel(Model m) {
  return m == Model::Designed ? Model::Converged : Model::Designed;
}

}  // namespace

void ShownFlight::ShowCorrected(const SweepSettings& corrected, const SweepSettings& uncorrected,
                                const StartPoint& start) {
  // Show clears uncorrected_, so it can be set only afterwards; Compare then flies the uncorrected
  // settings instead of the other model.
  Show(corrected, start, false);
  uncorrected_ = uncorrected;
  Compare(true);
}

void ShownFlight::Show(const SweepSettings& settings, const StartPoint& start, bool compare) {
  uncorrected_.reset();
  auto sim = std::make_unique<Simulation>();
  if (memo_)
    sim->memo = memo_;
  constants_ = sim->constants;
  settings_ = settings;
  start_ = start;
  // The old surfaces are destroyed here, so a reference taken from views() earlier no longer
  // holds.
  views_ = std::make_unique<ViewSurfaces>();
  rows_.clear();
  frame_ = std::make_unique<RotatingFrameObservers>();
  compared_.reset();
  comparing_ = compare;
  rotating_ = DrawingSurface(1, 1);
  PaintStartUpViews(*sim, *views_, nullptr);
  StartParameters parameters = settings.fixed.parameters();
  SetStart(parameters, start.speed, start.angle);
  RunCommandListener quiet;
  RunDrawing drawing(*views_, quiet);
  StateTableRecorder states(1, rows_);
  ObserverList all{&drawing, &states, &frame_->all};
  RunModelFlight(settings.model, *sim, parameters, all);
  Compare(compare);
}

void ShownFlight::Compare(bool compare) {
  // A corrected flight stays compared even when false is passed.
  comparing_ = compare || uncorrected_.has_value();
  // Switching the comparison off keeps compared_, so switching it on again only redraws.
  if (comparing_ && !compared_ && !moments().empty()) {
    Simulation sim;
    if (memo_)
      sim.memo = memo_;
    StartParameters parameters = settings_.fixed.parameters();
    SetStart(parameters, start_.speed, start_.angle);
    if (uncorrected_)
      parameters = uncorrected_->fixed.parameters();
    // The uncorrected settings replaced the parameters as a whole, start values included, so the
    // start is set again.
    SetStart(parameters, start_.speed, start_.angle);
    RotatingTrack other;
    try {
      RunModelFlight(uncorrected_ ? settings_.model : OtherModel(settings_.model), sim, parameters,
                     other, Track::NotRecorded);
    } catch (const FloatingPointError&) {
      // drawn as far as it flew
    }
    // Reached after a FloatingPointError too; another exception leaves compared_ empty, and the
    // next call tries again.
    compared_ = std::move(other);
  }
  DrawRotating();
}

void ShownFlight::DrawRotating() {
  rotating_ = DrawingSurface(kRotatingViewWidth, kRotatingViewHeight);
  if (moments().empty())
    return;
  const std::optional<ComparedFlight> other =
      comparing() ? std::optional<ComparedFlight>(ComparedFlight{
                        *compared_, uncorrected_ ? std::string_view("ohne Korrektur")
                                                 : ModelCaption(OtherModel(settings_.model))})
                  : std::nullopt;
  DrawRotatingView(rotating_, constants_, frame_->track, frame_->encounters.results(),
                   frame_->jacobi.results().start, ModelCaption(settings_.model),
                   other ? &*other : nullptr);
}

MomentFigures ShownFlight::FiguresAt(std::size_t k) const {
  const std::vector<StateRow>& rows = rows_;
  return orvask::FiguresAt(constants_, rows.at(k), rows.front().jacobi);
}

std::optional<MomentPixels> ShownFlight::PixelsAt(std::size_t k) const {
  // Outside the try: an index past the last row throws std::out_of_range rather than giving
  // nothing.
  const StateRow& r = rows_.at(k);
  try {
    MomentPixels px{TransferPoint(r.probe.X, r.probe.Y), TransferPoint(r.bodies.xM, r.bodies.yM),
                    MoonViewPoint(r.probe.X, r.probe.Y, r.bodies.xM, r.bodies.yM),
                    k < frame_->track.points().size()
                        ? RotatingViewPixel(frame_->track.points()[k], constants_)
                        : Pixel{},
                    std::nullopt};
    // The compared flight may have ended earlier; its pixel is then left out while the others
    // remain.
    if (comparing() && k < compared_->points().size())
      px.comparedRotating = RotatingViewPixel(compared_->points()[k], constants_);
    return px;
  } catch (const FloatingPointError&) {
    return std::nullopt;  // far beyond every view
  }
}

}  // namespace orvask
