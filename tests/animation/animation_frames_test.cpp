#include "animation/animation_frames.hpp"

#include <gtest/gtest.h>

#include <QRegion>
#include <set>
#include <vector>

#include "analysis/rotating_track.hpp"
#include "converged/converged_flight.hpp"
#include "replay/replay.hpp"
#include "run/observer_list.hpp"
#include "test_program.hpp"
#include "video_reading.hpp"
#include "views/rotating_pictures.hpp"
#include "views/rotating_view.hpp"

namespace orvask {
namespace {

// A one-day flight: 338 ticks, 52 frames at the replay's pace.
AnimatedFlight OneDay() {
  AnimatedFlight flight;
  ParameterTexts texts = FlightTexts(".", "1", "1.0");
  ReadStartParameters(texts, ".", flight.parameters);
  return flight;
}

// The colours of the rows from `top` on.
std::set<QRgb> ColoursBelow(const QImage& frame, int top) {
  std::set<QRgb> colours;
  for (int y = top; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x)
      colours.insert(frame.pixel(x, y) & 0xFFFFFF);
  }
  return colours;
}

// Every frame's view is the window's view after the ticks the plan gives it, drawn by the
// window's own run and replay; the strip below holds only the time.
TEST(AnimationFrames, AreTheReplaysPicturesTickByTick) {
  Program window(".");
  window.Run(FlightTexts(".", "1", "1.0"));
  const FramePlan plan = PlanFrames(ReplayTicks(window.sim.track.count()), {});
  ASSERT_EQ(plan.frames, 52);

  FlightPicture flight = AnimationOfFlight(OneDay(), AnimationView::Window, ".");
  AnimationFrames frames(std::move(flight.picture), plan, flight.stepSeconds);
  ASSERT_EQ(frames.frameSize(), QSize(2016, 800 + kTimeStripHeight));
  std::int32_t drawn = 0;
  std::string lastStrip;
  for (std::int64_t j = 0; j < frames.count(); ++j) {
    const QImage frame = frames.Next();
    for (; drawn < plan.TicksAt(j); ++drawn)
      ReplayTick(window.sim.track, window.sim.replayIndex, window.views.transfer, window.views.moon,
                 ".");
    SCOPED_TRACE(j);
    ASSERT_TRUE(SamePixels(frame, window.views.transfer.image(), 0, 0));
    ASSERT_TRUE(SamePixels(frame, window.views.moon.image(), 808, 0));
    ASSERT_TRUE(SamePixels(frame, window.views.earth.image(), 1516, 0));
    EXPECT_EQ(frame.pixel(804, 400) & 0xFFFFFF, 0x707070u);   // between the views
    EXPECT_EQ(frame.pixel(1200, 750) & 0xFFFFFF, 0x707070u);  // below the Moon view
    EXPECT_EQ(ColoursBelow(frame, 800), (std::set<QRgb>{palette::kNavy, palette::kOffWhite}));
    // A new moment shows a new time.
    const QImage strip = frame.copy(0, 800, 300, kTimeStripHeight);
    const std::string bytes(reinterpret_cast<const char*>(strip.constBits()),
                            static_cast<std::size_t>(strip.sizeInBytes()));
    if (j > 0) {
      EXPECT_EQ(bytes == lastStrip, plan.TicksAt(j) == plan.TicksAt(j - 1));
    }
    lastStrip = bytes;
  }
  EXPECT_EQ(drawn, 338);
}

// The rotating frame's picture as render draws it, with the marker at the probe's place of the
// moment: the start first, the end last.
TEST(AnimationFrames, RotatingMarkerFollowsTheFlight) {
  const AnimatedFlight flight = OneDay();
  Simulation sim;
  RotatingFrameObservers frame;
  RunModelFlight(Model::Designed, sim, flight.parameters, frame.all);
  DrawingSurface picture(kRotatingViewWidth, kRotatingViewHeight);
  frame.Draw(picture, sim.constants, false, {});
  const std::vector<FramePoint>& points = frame.track.points();

  FlightPicture made = AnimationOfFlight(flight, AnimationView::Rotating, ".");
  const FramePlan plan = PlanFrames(made.picture->ticks(), {});
  AnimationFrames frames(std::move(made.picture), plan, made.stepSeconds);
  for (std::int64_t j = 0; j < frames.count(); ++j) {
    const QImage f = frames.Next();
    const std::int32_t ticks = plan.TicksAt(j);
    const std::size_t k =
        ticks == 0 ? 0 : std::min(static_cast<std::size_t>(ticks - 1) * 16 + 1, points.size() - 1);
    const Pixel at = RotatingViewPixel(points[k], sim.constants);
    SCOPED_TRACE(j);
    EXPECT_EQ(f.pixel(at.x, at.y) & 0xFFFFFF, palette::kLightBlue);
    // Away from the marker, the picture as it is.
    const QRect marker(at.x - 5, at.y - 5, 11, 11);
    for (int y = 0; y < kRotatingViewHeight; y += 7) {
      for (int x = 0; x < kRotatingViewWidth; x += 7) {
        if (!marker.contains(x, y)) {
          ASSERT_EQ(f.pixel(x, y), picture.image().pixel(x, y)) << x << "," << y;
        }
      }
    }
  }
  EXPECT_EQ(points.size(), 5401u);  // the start and 5400 step ends
}

// Each frame says where it may differ from the one before: every pixel that does lies there, in
// each kind of view, and what it says is much less than the whole frame.
TEST(AnimationFrames, SayWhereTheyChanged) {
  for (const AnimationView view : {AnimationView::Transfer, AnimationView::Moon,
                                   AnimationView::Window, AnimationView::Rotating}) {
    SCOPED_TRACE(static_cast<int>(view));
    // The default flight, round the Moon, in 40 frames.
    AnimatedFlight defaults;
    ParameterTexts texts = DefaultParameterTexts(".");
    ReadStartParameters(texts, ".", defaults.parameters);
    FlightPicture flight = AnimationOfFlight(defaults, view, ".");
    const FramePlan plan =
        PlanFrames(flight.picture->ticks(), {AnimationPace::Kind::Seconds, 2000, 20});
    AnimationFrames frames(std::move(flight.picture), plan, flight.stepSeconds);
    QImage before = frames.Next();
    EXPECT_EQ(std::vector<QRect>(frames.changed().begin(), frames.changed().end()),
              std::vector<QRect>{before.rect()});
    std::int64_t differing = 0;
    std::int64_t said = 0;
    for (std::int64_t j = 1; j < frames.count(); ++j) {
      const QImage now = frames.Next();
      QRegion where;
      for (const QRect& r : frames.changed())
        where += r;
      for (const QRect& r : where)
        said += static_cast<std::int64_t>(r.width()) * r.height();
      for (int y = 0; y < now.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(now.constScanLine(y));
        for (int x = 0; x < now.width(); ++x) {
          if (a[x] == b[x])
            continue;
          ++differing;
          ASSERT_TRUE(where.contains(QPoint(x, y))) << j << " at " << x << ", " << y;
        }
      }
      before = now;
    }
    EXPECT_GT(differing, 0);
    EXPECT_LT(said, (frames.count() - 1) * before.width() * before.height() / 2);
  }
}

}  // namespace
}  // namespace orvask
