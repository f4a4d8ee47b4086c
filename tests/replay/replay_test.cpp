#include <gtest/gtest.h>

#include <vector>

#include "replay/replay.hpp"
#include "run/number_text.hpp"
#include "test_program.hpp"

namespace orvask {
namespace {

// The program after a run of `days` days.
struct Replayed : Program {
  explicit Replayed(const char* days = "5,57") { Run(FlightTexts(",", days, "1,0")); }
  TickResult Tick() {
    return ReplayTick(sim.track, sim.replayIndex, views.transfer, views.moon, ",");
  }
  // Ticks until the timer would be disabled; returns the entries drawn.
  std::vector<std::int32_t> RunToEnd() {
    std::vector<std::int32_t> drawn;
    for (;;) {
      const std::int32_t i = sim.replayIndex;
      const TickResult r = Tick();
      if (r == TickResult::Stopped)
        break;
      drawn.push_back(i);
      if (r == TickResult::DrewLastEntry)
        break;
    }
    return drawn;
  }
};

TEST(Replay, DefaultRunDrawsEveryStrideEntryThenStops) {
  Replayed p;
  const std::vector<std::int32_t> drawn = p.RunToEnd();
  ASSERT_EQ(drawn.size(), 1880u);
  for (std::size_t k = 0; k < drawn.size(); ++k) {
    EXPECT_EQ(drawn[k], static_cast<std::int32_t>(16 * k));
  }
  EXPECT_EQ(drawn.back(), 30064);
  EXPECT_GE(p.sim.replayIndex, p.sim.track.count());

  // Pressed again after the end: nothing is drawn and the timer goes off at once.
  const QImage transfer = p.views.transfer.image();
  const QImage moon = p.views.moon.image();
  EXPECT_EQ(p.Tick(), TickResult::Stopped);
  EXPECT_EQ(p.views.transfer.image(), transfer);
  EXPECT_EQ(p.views.moon.image(), moon);
}

TEST(Replay, FifteenDayFlightCoversTheRecordedEntries) {
  Replayed p("15");
  const std::vector<std::int32_t> drawn = p.RunToEnd();
  ASSERT_EQ(drawn.size(), 3751u);
  EXPECT_EQ(drawn.back(), 60000);
}

TEST(Replay, FirstTickTakesTheFinalEarthMarksBlueThenNavy) {
  Replayed p;
  const TrackEntry e0 = p.sim.track.Entry(0);
  const TrackEntry e1 = p.sim.track.Entry(16);
  p.Tick();
  EXPECT_EQ(p.views.transfer.PixelAt(e0.probeTransfer.x, e0.probeTransfer.y), palette::kBlue);
  EXPECT_EQ(p.views.transfer.PixelAt(e0.probeTransfer.x - 3, e0.probeTransfer.y),
            palette::kBrightYellow);
  p.Tick();
  EXPECT_EQ(p.views.transfer.PixelAt(e1.moonTransfer.x, e1.moonTransfer.y), palette::kNavy);
  EXPECT_EQ(p.views.transfer.PixelAt(e1.moonTransfer.x - 3, e1.moonTransfer.y), palette::kLime);
  // Near the Moon the probe's mark on the Moon view is light blue, outline and fill.
  p.sim.replayIndex = 15200;
  const TrackEntry near = p.sim.track.Entry(15200);
  p.Tick();
  EXPECT_EQ(p.views.moon.PixelAt(near.probeMoon.x, near.probeMoon.y), palette::kLightBlue);
  EXPECT_EQ(p.views.moon.PixelAt(near.probeMoon.x - 2, near.probeMoon.y), palette::kLightBlue);
}

// The speed text cell at (140, 220) as the tick would write `text` onto `before`.
QImage SpeedText(const QImage& before, const std::string& text) {
  DrawingSurface s(before);
  s.SetBrushColour(palette::kNavy);
  s.SetFontColour(palette::kOffWhite);
  s.SetFontSize(18);
  s.SetFontBold(true);
  s.TextOut(140, 220, text);
  return s.image().copy(140, 220, 120, 30);
}

TEST(Replay, SpeedTextBelongsToTheEntryOfTheMark) {
  Replayed p;
  for (int k = 0; k < 3; ++k)
    p.Tick();
  const QImage before = p.views.transfer.image();
  const std::int32_t i = p.sim.replayIndex;
  p.Tick();
  const QImage shown = p.views.transfer.image().copy(140, 220, 120, 30);
  const std::string own = FormatFixed(p.sim.track.Entry(i).speed, 2, ",");
  const std::string next = FormatFixed(p.sim.track.Entry(i + 16).speed, 2, ",");
  ASSERT_NE(own, next);
  EXPECT_EQ(shown, SpeedText(before, own));
  EXPECT_NE(shown, SpeedText(before, next));
}

// The number's navy cell starts right of the caption "V [km/s] = ": after a tick every pixel of
// the caption, the "=" included, is still on the picture.
TEST(Replay, ATickLeavesTheSpeedCaptionWhole) {
  for (const char* days : {"1", "5,57"}) {
    Replayed p(days);
    const QImage before = p.views.transfer.image();
    ASSERT_EQ(p.Tick(), TickResult::Drew);
    const QImage after = p.views.transfer.image();
    int caption = 0;
    int covered = 0;
    for (int y = 215; y < 255; ++y) {
      for (int x = 0; x < 300; ++x) {
        if (before.pixel(x, y) != (0xFF000000u | palette::kOffWhite))
          continue;
        ++caption;
        covered += after.pixel(x, y) != before.pixel(x, y) ? 1 : 0;
      }
    }
    EXPECT_GT(caption, 300) << days;
    EXPECT_EQ(covered, 0) << days;
  }
}

TEST(Replay, AShorterSpeedLeavesTheEndOfTheLongerOneVisible) {
  TrackRecord track;
  ViewSurfaces views;
  views.transfer.SetBrushColour(palette::kNavy);
  views.transfer.Rectangle(0, 0, 800, 800);
  for (std::int32_t i = 0; i < 32; ++i) {
    track.AppendEntry({{400, 400}, {500, 500}, {350, 350}, i < 16 ? 10.555L : 9.5L});
  }
  std::int32_t index = 0;
  ReplayTick(track, index, views.transfer, views.moon, ",");
  const QImage longText = views.transfer.image();
  ReplayTick(track, index, views.transfer, views.moon, ",");
  const QImage shortText = views.transfer.image();
  // Right of the short cell the long number's last digit is still there, unchanged.
  int kept = 0;
  for (int y = 220; y < 250; ++y) {
    for (int x = 190; x < 240; ++x) {
      const bool ink = longText.pixel(x, y) == (0xFF000000u | palette::kOffWhite);
      if (ink && shortText.pixel(x, y) == longText.pixel(x, y))
        ++kept;
    }
  }
  EXPECT_GT(kept, 10);
}

}  // namespace
}  // namespace orvask
