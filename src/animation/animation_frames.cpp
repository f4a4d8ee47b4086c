#include "animation/animation_frames.hpp"

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "converged/converged_flight.hpp"
#include "replay/replay.hpp"
#include "run/observer_list.hpp"
#include "run/simulation.hpp"
#include "views/rotating_pictures.hpp"
#include "views/rotating_view.hpp"
#include "views/run_command.hpp"

namespace orvask {
namespace {

static_assert(kEntriesPerTick == kReplayStride);

// Copies all of `from` into `to` with its top left corner at (left, top).
void CopyPixels(const QImage& from, QImage& to, int left, int top) {
  const int width = std::min(from.width(), to.width() - left);
  for (int y = 0; y < from.height() && top + y < to.height(); ++y) {
    const auto* source = reinterpret_cast<const QRgb*>(from.constScanLine(y));
    std::copy(source, source + width, reinterpret_cast<QRgb*>(to.scanLine(top + y)) + left);
  }
}

// The window's views after the run, replayed tick by tick on copies of their surfaces.
class ReplayViews final : public AnimationPicture {
 public:
  ReplayViews(const ViewSurfaces& views, std::shared_ptr<const TrackRecord> track,
              AnimationView view, std::string_view separator)
      : transfer_(views.transfer),
        moon_(views.moon),
        earth_(views.earth),
        track_(std::move(track)),
        view_(view),
        separator_(separator) {
    transfer_.SetLog(&transferDrawn_);
    moon_.SetLog(&moonDrawn_);
  }
  ReplayViews(const ReplayViews&) = delete;
  ReplayViews& operator=(const ReplayViews&) = delete;

  QSize size() const override {
    switch (view_) {
      case AnimationView::Moon:
        return {kMoonViewSize, kMoonViewSize};
      case AnimationView::Earth:
        return {kEarthViewSize, kEarthViewSize};
      case AnimationView::Window:
        return {kTransferViewSize + kMoonViewSize + kEarthViewSize + 2 * kWindowViewGap,
                kTransferViewSize};
      default:
        return {kTransferViewSize, kTransferViewSize};
    }
  }
  std::int32_t ticks() const override { return ReplayTicks(track_->count()); }
  std::vector<QRect> TakeChanged() override {
    std::vector<QRect> changed;
    const bool window = view_ == AnimationView::Window;
    if (window || view_ == AnimationView::Transfer)
      TakeDrawn(transfer_, transferDrawn_, {0, 0}, changed);
    if (window || view_ == AnimationView::Moon)
      TakeDrawn(moon_, moonDrawn_, {window ? kTransferViewSize + kWindowViewGap : 0, 0}, changed);
    if (window || view_ == AnimationView::Earth) {
      changed.push_back(earth_.TakeDirtyRect().translated(
          window ? kTransferViewSize + kMoonViewSize + 2 * kWindowViewGap : 0, 0));
    }
    return changed;
  }
  void AdvanceTo(std::int32_t ticks) override {
    while (drawn_ < ticks &&
           ReplayTick(*track_, index_, transfer_, moon_, separator_) != TickResult::Stopped)
      ++drawn_;
  }
  void PaintInto(QImage& frame) const override {
    switch (view_) {
      case AnimationView::Moon:
        CopyPixels(moon_.image(), frame, 0, 0);
        break;
      case AnimationView::Earth:
        CopyPixels(earth_.image(), frame, 0, 0);
        break;
      case AnimationView::Window: {
        // Side by side, top-aligned, on the window's grey.
        const int height = kTransferViewSize;
        for (int y = 0; y < height; ++y) {
          auto* row = reinterpret_cast<QRgb*>(frame.scanLine(y));
          std::fill(row, row + frame.width(), kWindowViewsGround);
        }
        CopyPixels(transfer_.image(), frame, 0, 0);
        CopyPixels(moon_.image(), frame, kTransferViewSize + kWindowViewGap, 0);
        CopyPixels(earth_.image(), frame, kTransferViewSize + kMoonViewSize + 2 * kWindowViewGap,
                   0);
        break;
      }
      default:
        CopyPixels(transfer_.image(), frame, 0, 0);
    }
  }

 private:
  // What a view drew since the last call, placed at `at`: the boxes of its circles and texts,
  // which the replay draws, unless something was drawn beyond them (then the whole part
  // changed). The boxes are several small places where the part changed is one rectangle over
  // all of them.
  static void TakeDrawn(DrawingSurface& view, DrawingSurface::DrawnLog& drawn, QPoint at,
                        std::vector<QRect>& changed) {
    const QRect dirty = view.TakeDirtyRect();
    std::vector<QRect> boxes;
    QRect all;
    for (const QRect& e : drawn.ellipses) {
      boxes.push_back(e.adjusted(-kPenReach, -kPenReach, kPenReach, kPenReach));
      all |= boxes.back();
    }
    for (const auto& [box, text] : drawn.texts) {
      boxes.push_back(box);
      all |= box;
    }
    drawn = {};
    if (!all.contains(dirty) && !dirty.isEmpty())
      boxes = {dirty};
    for (const QRect& b : boxes)
      changed.push_back(b.translated(at));
  }
  static constexpr int kPenReach = 4;  // beyond a circle's box, for its pen

  DrawingSurface transfer_;
  DrawingSurface moon_;
  DrawingSurface earth_;
  DrawingSurface::DrawnLog transferDrawn_;
  DrawingSurface::DrawnLog moonDrawn_;
  std::shared_ptr<const TrackRecord> track_;
  AnimationView view_;
  std::string separator_;
  std::int32_t index_ = 0;  // the replay's next entry
  std::int32_t drawn_ = 0;
};

// A picture of the whole flight in the rotating frame with a marker at the probe's place of the
// moment, in each of its flights (one, or both models side by side).
class RotatingMarkers final : public AnimationPicture {
 public:
  struct Flight {
    std::vector<FramePoint> points;  // step boundaries
    int left = 0;                    // px of the flight's picture in the whole
  };

  RotatingMarkers(QImage picture, std::vector<Flight> flights, const PhysicalConstants& c,
                  std::int32_t ticks)
      : picture_(std::move(picture)), flights_(std::move(flights)), constants_(c), ticks_(ticks) {}

  QSize size() const override { return picture_.size(); }
  std::int32_t ticks() const override { return ticks_; }
  void AdvanceTo(std::int32_t ticks) override { at_ = std::max(at_, ticks); }
  std::vector<QRect> TakeChanged() override {
    // The markers where they were and where they are.
    std::vector<QRect> marks = shown_;
    shown_.clear();
    for (const Flight& f : flights_) {
      if (const std::optional<Pixel> p = Marker(f))
        shown_.emplace_back(p->x - kMarkerReach, p->y - kMarkerReach, 2 * kMarkerReach + 1,
                            2 * kMarkerReach + 1);
    }
    marks.insert(marks.end(), shown_.begin(), shown_.end());
    return marks;
  }
  void PaintInto(QImage& frame) const override {
    DrawingSurface s(picture_);
    s.SetPenColour(palette::kWhite);
    s.SetBrushColour(palette::kLightBlue);
    for (const Flight& f : flights_) {
      if (const std::optional<Pixel> p = Marker(f))
        Circle(s, *p, kMarkerRadius);
    }
    CopyPixels(s.image(), frame, 0, 0);
  }

 private:
  static constexpr int kMarkerRadius = 5;
  static constexpr int kMarkerReach = kMarkerRadius + 2;  // with its outline

  // Where the flight's marker is at the moment.
  std::optional<Pixel> Marker(const Flight& f) const {
    if (f.points.empty())
      return std::nullopt;
    // The boundary after the step of the last entry the replay drew; the start before.
    const std::int64_t boundary =
        at_ == 0 ? 0 : static_cast<std::int64_t>(at_ - 1) * kReplayStride + 1;
    const auto k = static_cast<std::size_t>(
        std::min<std::int64_t>(boundary, static_cast<std::int64_t>(f.points.size()) - 1));
    const Pixel p = RotatingViewPixel(f.points[k], constants_);
    return Pixel{p.x + f.left, p.y};
  }

  QImage picture_;
  std::vector<Flight> flights_;
  PhysicalConstants constants_;
  std::int32_t ticks_;
  std::int32_t at_ = 0;
  std::vector<QRect> shown_;  // the markers' boxes at the last TakeChanged
};

}  // namespace

// Frames' pixel buffers, given back when a frame's last copy is gone and taken again for a later
// frame: frames held by an encoder's threads are not made anew in fresh memory each time.
class FrameBuffers : public std::enable_shared_from_this<FrameBuffers> {
 public:
  explicit FrameBuffers(QSize size) : size_(size) {}
  ~FrameBuffers() {
    for (std::uint32_t* b : free_)
      delete[] b;
  }

  // A frame of the size, its pixels left as they were.
  QImage Take() {
    std::uint32_t* buffer = nullptr;
    {
      const std::lock_guard lock(mutex_);
      if (!free_.empty()) {
        buffer = free_.back();
        free_.pop_back();
      }
    }
    if (buffer == nullptr)
      buffer = new std::uint32_t[static_cast<std::size_t>(size_.width()) *
                                 static_cast<std::size_t>(size_.height())];
    auto* lease = new Lease{shared_from_this(), buffer};
    return {reinterpret_cast<uchar*>(buffer),
            size_.width(),
            size_.height(),
            static_cast<qsizetype>(size_.width()) * 4,
            QImage::Format_RGB32,
            GiveBack,
            lease};
  }

 private:
  struct Lease {
    std::shared_ptr<FrameBuffers> owner;
    std::uint32_t* buffer;
  };

  static void GiveBack(void* info) {
    const std::unique_ptr<Lease> lease(static_cast<Lease*>(info));
    const std::lock_guard lock(lease->owner->mutex_);
    lease->owner->free_.push_back(lease->buffer);
  }

  QSize size_;
  std::mutex mutex_;
  std::vector<std::uint32_t*> free_;
};

std::unique_ptr<AnimationPicture> ReplayedViews(const ViewSurfaces& views,
                                                std::shared_ptr<const TrackRecord> track,
                                                AnimationView view, std::string_view separator) {
  return std::make_unique<ReplayViews>(views, std::move(track), view, separator);
}

FlightPicture AnimationOfFlight(const AnimatedFlight& flight, AnimationView view,
                                std::string_view separator, std::shared_ptr<EarthMoonMemo> memo) {
  Simulation sim;
  if (memo)
    sim.memo = std::move(memo);
  ViewSurfaces views;
  PaintStartUpViews(sim, views, nullptr);
  RunCommandListener quiet;
  RunDrawing drawing(views, quiet);
  RotatingFrameObservers frame;
  const bool rotating = view == AnimationView::Rotating || view == AnimationView::Models;
  if (rotating) {
    ObserverList both{&drawing, &frame.all};
    RunModelFlight(flight.model, sim, flight.parameters, both);
  } else {
    RunModelFlight(flight.model, sim, flight.parameters, drawing);
  }
  const std::int32_t step = flight.parameters.dt;
  if (!rotating)
    return {ReplayedViews(views, std::make_shared<TrackRecord>(sim.track), view, separator), step};

  const std::int32_t ticks = ReplayTicks(sim.track.count());
  if (view == AnimationView::Rotating) {
    // The picture render --frame rotating writes.
    DrawingSurface picture(kRotatingViewWidth, kRotatingViewHeight);
    frame.Draw(picture, sim.constants, false,
               flight.model == Model::Designed ? std::string_view() : ModelCaption(flight.model));
    std::vector<RotatingMarkers::Flight> flights{{frame.track.points(), 0}};
    return {std::make_unique<RotatingMarkers>(picture.image(), std::move(flights), sim.constants,
                                              ticks),
            step};
  }
  ModelsPicture both = DrawBothModels(flight.parameters, sim.memo);
  std::vector<RotatingMarkers::Flight> flights{
      {std::move(both.tracks[0]), 0}, {std::move(both.tracks[1]), kRotatingViewWidth + kModelsGap}};
  return {std::make_unique<RotatingMarkers>(std::move(both.image), std::move(flights),
                                            sim.constants, ticks),
          step};
}

AnimationFrames::AnimationFrames(std::unique_ptr<AnimationPicture> picture, const FramePlan& plan,
                                 std::int32_t stepSeconds)
    : picture_(std::move(picture)),
      plan_(plan),
      stepSeconds_(stepSeconds),
      buffers_(std::make_shared<FrameBuffers>(frameSize())) {}

AnimationFrames::~AnimationFrames() = default;

QSize AnimationFrames::frameSize() const {
  const QSize picture = picture_->size();
  return {picture.width(), picture.height() + kTimeStripHeight};
}

QImage AnimationFrames::Next() {
  const std::int32_t ticks = plan_.TicksAt(next_++);
  picture_->AdvanceTo(ticks);
  const QSize size = frameSize();
  QImage frame = buffers_->Take();
  picture_->PaintInto(frame);
  changed_ = picture_->TakeChanged();
  if (next_ == 1)
    changed_ = {QRect({0, 0}, size)};
  else  // the strip: its text changes with the moment
    changed_.emplace_back(0, size.height() - kTimeStripHeight, size.width(), kTimeStripHeight);

  // Navy, the moment in off-white on it.
  DrawingSurface strip(size.width(), kTimeStripHeight);
  strip.SetPenColour(palette::kNavy);
  strip.SetBrushColour(palette::kNavy);
  strip.Rectangle(0, 0, size.width(), kTimeStripHeight);
  strip.SetFontSize(12);
  strip.SetFontBold(true);
  strip.SetFontColour(palette::kOffWhite);
  strip.TextOut(10, 8, MomentText(MomentOfTicks(ticks, stepSeconds_)));
  CopyPixels(strip.image(), frame, 0, size.height() - kTimeStripHeight);
  return frame;
}

}  // namespace orvask
