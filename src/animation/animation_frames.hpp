#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "animation/animation_pace.hpp"
#include "animation/animation_view.hpp"
#include "converged/model.hpp"
#include "flight/earth_moon.hpp"
#include "run/start_parameters.hpp"
#include "run/track_record.hpp"
#include "views/view_surfaces.hpp"

// The frames of an animation: the replay's pictures tick by tick, each with a strip below that
// gives the moment's time.

namespace orvask {

// Pixels of the time strip below the picture.
inline constexpr int kTimeStripHeight = 32;
// The window's grey between the views of AnimationView::Window, and the gap.
inline constexpr QRgb kWindowViewsGround = 0xFF707070;
inline constexpr int kWindowViewGap = 8;

// A picture that moves with the replay.
class AnimationPicture {
 public:
  virtual ~AnimationPicture() = default;
  virtual QSize size() const = 0;
  // Ticks of the whole replay.
  virtual std::int32_t ticks() const = 0;
  // Draws the replay on until `ticks` ticks are drawn (never back).
  virtual void AdvanceTo(std::int32_t ticks) = 0;
  // The picture's pixels into the top left of `frame`.
  virtual void PaintInto(QImage& frame) const = 0;
  // The parts of the picture that may have changed since the last call (at the first, since
  // the picture was made).
  virtual std::vector<QRect> TakeChanged() = 0;
};

// The views after a run, replayed as the window's replay draws them: its speed text with
// `separator`. The window's views are copied; `track` is kept.
std::unique_ptr<AnimationPicture> ReplayedViews(const ViewSurfaces& views,
                                                std::shared_ptr<const TrackRecord> track,
                                                AnimationView view, std::string_view separator);

// The flight an animation shows, from the start options as the command line and the windows
// read them.
struct AnimatedFlight {
  Model model = Model::Designed;
  StartParameters parameters;
};

// What a flight's animation starts from: its picture and the run's step.
struct FlightPicture {
  std::unique_ptr<AnimationPicture> picture;
  std::int32_t stepSeconds = 16;
};

// Runs the flight as the window's GO draws it, from the views after start-up (on `memo` when
// given), and returns the picture of `view`. A floating-point fault of the run is thrown.
FlightPicture AnimationOfFlight(const AnimatedFlight& flight, AnimationView view,
                                std::string_view separator,
                                std::shared_ptr<EarthMoonMemo> memo = nullptr);

class FrameBuffers;

// The frames in order, each a picture of its own.
class AnimationFrames {
 public:
  AnimationFrames(std::unique_ptr<AnimationPicture> picture, const FramePlan& plan,
                  std::int32_t stepSeconds);
  ~AnimationFrames();

  std::int64_t count() const { return plan_.frames; }
  // The picture with the strip below it.
  QSize frameSize() const;
  // The next frame (the first one at the first call); count() calls in all.
  QImage Next();
  // The parts of the last frame that may differ from the one before it (all of the first).
  std::span<const QRect> changed() const { return changed_; }

 private:
  std::unique_ptr<AnimationPicture> picture_;
  FramePlan plan_;
  std::int32_t stepSeconds_;
  std::int64_t next_ = 0;
  std::shared_ptr<FrameBuffers> buffers_;
  std::vector<QRect> changed_;
};

}  // namespace orvask
