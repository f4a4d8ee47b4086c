#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <string>

#include "flight/constants.hpp"
#include "run/start_parameters.hpp"
#include "test_program.hpp"
#include "views/run_command.hpp"
#include "views/track_plotting.hpp"
#include "views/view_surfaces.hpp"

namespace orvask {
namespace {

ParameterTexts Texts(const char* days = "5,57", const char* brake = "1,0") {
  return FlightTexts(",", days, brake);
}

// Pixels that differ, ignoring the outermost two rows and columns, the frame rectangle and
// `skip`: these are outlined with whatever pen the previous drawing left.
int Differences(const QImage& a, const QImage& b, QRect skip = {}) {
  int n = 0;
  for (int y = 2; y < a.height() - 2; ++y) {
    for (int x = 2; x < a.width() - 2; ++x) {
      const bool frame = x == 2 || y == 2 || x == a.width() - 3 || y == a.height() - 3;
      if (!frame && !skip.contains(x, y) && a.pixel(x, y) != b.pixel(x, y))
        ++n;
    }
  }
  return n;
}

class DefaultRunViews : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    program = new Program;
    program->Run();
  }
  static void TearDownTestSuite() { delete program; }
  static Program* program;
};
Program* DefaultRunViews::program = nullptr;

TEST_F(DefaultRunViews, FirstDayMarkIsWhiteInsideLaterOnesNavy) {
  const TrackEntry first = program->sim.track.Entry(0);
  const DrawingSurface& t = program->views.transfer;
  // Day 0 sits on the restored surface whose brush is still white; its label covers part of
  // the ring, so look at the left half.
  EXPECT_EQ(t.PixelAt(first.probeTransfer.x - 3, first.probeTransfer.y), palette::kWhite);
  EXPECT_EQ(t.PixelAt(first.probeTransfer.x - 6, first.probeTransfer.y), palette::kYellow);
  const TrackEntry day2 = program->sim.track.Entry(2 * 86400 / 16);
  EXPECT_EQ(t.PixelAt(day2.probeTransfer.x - 3, day2.probeTransfer.y), palette::kNavy);
  EXPECT_EQ(t.PixelAt(day2.probeTransfer.x - 6, day2.probeTransfer.y), palette::kYellow);
}

TEST_F(DefaultRunViews, BrakingMarkIsRedOnBothViews) {
  const TrackEntry e = program->sim.track.Entry(237600 / 16);
  EXPECT_EQ(program->views.transfer.PixelAt(e.probeTransfer.x - 1, e.probeTransfer.y + 1),
            palette::kRed);
  EXPECT_EQ(program->views.moon.PixelAt(e.probeMoon.x - 1, e.probeMoon.y + 1), palette::kRed);
}

// Each burn leaves the braking's mark where it acts (at 20 h far from the Moon view, at 62 h in
// it); a flight without burns has none there.
TEST(RunCommand, BurnsAreMarkedRedOnBothViews) {
  Program burnt;
  burnt.sim.parameters.burns = {ParseBurn("20:-0.002:0"), ParseBurn("62:0:0.001")};
  burnt.Run();
  Program plain;
  plain.Run();
  const auto red = [](const DrawingSurface& s, Pixel p) {
    return s.PixelAt(p.x - 1, p.y + 1) == palette::kRed;
  };
  for (const Program* p : {&burnt, &plain}) {
    const bool marked = p == &burnt;
    const TrackEntry far = p->sim.track.Entry(72000 / 16);
    const TrackEntry near = p->sim.track.Entry(62 * 3600 / 16);
    EXPECT_EQ(red(p->views.transfer, far.probeTransfer), marked);
    EXPECT_EQ(red(p->views.transfer, near.probeTransfer), marked);
    EXPECT_EQ(red(p->views.moon, near.probeMoon), marked);
  }
}

TEST_F(DefaultRunViews, EndMarksAtTheLastStepsBodies) {
  const EarthMoonState last = EarthMoonPosition(program->sim.constants, 481232);
  const Pixel moon = TransferPoint(last.xM, last.yM);
  const Pixel earth = TransferPoint(last.xE, last.yE);
  const DrawingSurface& t = program->views.transfer;
  EXPECT_EQ(t.PixelAt(moon.x, moon.y), palette::kLime);
  EXPECT_EQ(t.PixelAt(earth.x, earth.y), palette::kBlue);
  EXPECT_EQ(t.PixelAt(earth.x - 10, earth.y), palette::kBlueOutline);
}

TEST_F(DefaultRunViews, TrackPixelsOnTransferAndMoonViews) {
  // A step away from every mark: its pixels are the plain track colours.
  const TrackEntry e = program->sim.track.Entry(100 * 60 + 7);
  EXPECT_EQ(program->views.transfer.PixelAt(e.probeTransfer.x, e.probeTransfer.y),
            palette::kYellow);
  const TrackEntry near = program->sim.track.Entry(61 * 225);  // between two hour marks
  EXPECT_EQ(program->views.moon.PixelAt(near.probeMoon.x, near.probeMoon.y), palette::kTrackGreen);
}

TEST(RunCommand, TwoRunsGiveTheSameViews) {
  Program p;
  p.Run();
  const QImage transfer = p.views.transfer.image();
  const QImage moon = p.views.moon.image();
  const QImage earth = p.views.earth.image();
  p.Run();
  EXPECT_EQ(p.views.transfer.image(), transfer);
  EXPECT_EQ(Differences(p.views.moon.image(), moon), 0);
  // The Earth view's centre dot is outlined with the pen left behind, too.
  EXPECT_EQ(Differences(p.views.earth.image(), earth, QRect(245, 245, 10, 10)), 0);
}

// The bytes that carry an extended value's value (the rest is padding).
bool SameBits(long double a, long double b) {
  return std::memcmp(&a, &b, 10) == 0;
}

// The same pictures, track, log and end state, bit for bit.
void ExpectSameRun(const Program& x, const Program& y) {
  EXPECT_EQ(x.views.transfer.image(), y.views.transfer.image());
  EXPECT_EQ(x.views.moon.image(), y.views.moon.image());
  EXPECT_EQ(x.views.earth.image(), y.views.earth.image());
  const TrackRecord& a = x.sim.track;
  const TrackRecord& b = y.sim.track;
  ASSERT_EQ(a.count(), b.count());
  ASSERT_GT(a.count(), 5000);
  int differing = 0;
  for (std::int32_t i = 0; i < a.count(); ++i) {
    const TrackEntry p = a.Entry(i);
    const TrackEntry q = b.Entry(i);
    if (p.probeTransfer != q.probeTransfer || p.moonTransfer != q.moonTransfer ||
        p.probeMoon != q.probeMoon || !SameBits(p.speed, q.speed))
      ++differing;
  }
  EXPECT_EQ(differing, 0);
  ASSERT_EQ(x.sim.log.lines.size(), y.sim.log.lines.size());
  for (std::size_t i = 0; i < x.sim.log.lines.size(); ++i)
    EXPECT_TRUE(SameBits(x.sim.log.lines[i].q, y.sim.log.lines[i].q)) << i;
  for (const auto member : {&ProbeState::X, &ProbeState::Y, &ProbeState::VX, &ProbeState::VY})
    EXPECT_TRUE(SameBits(x.sim.probe.*member, y.sim.probe.*member));
}

// A run racing the memo's helpers (entries computed, no table), with its labels rendered ahead,
// and one on the build's table, each against one on a memo the reader filled alone before the
// run.
class MemoAheadTest : public testing::TestWithParam<const char*> {};

TEST_P(MemoAheadTest, SameRunAsWithAPlainMemo) {
  Program ahead;
  ahead.sim.memo =
      std::make_shared<EarthMoonMemo>(ahead.sim.constants, std::span<const unsigned char>());
  PrepareRunTexts(ahead.views);
  // Started just before the run, so that the loop catches up with blocks still being filled.
  ahead.sim.memo->StartFilling(std::max(MemoHelperThreads(), 2));
  ahead.Run(Texts(GetParam()));
  Program plain;
  plain.sim.memo =
      std::make_shared<EarthMoonMemo>(plain.sim.constants, std::span<const unsigned char>());
  plain.sim.memo->FillAll();  // no helpers started: this thread fills every block
  plain.Run(Texts(GetParam()));
  Program table;
  ASSERT_TRUE(table.sim.memo->UsesTable());
  table.Run(Texts(GetParam()));

  ExpectSameRun(ahead, plain);
  ExpectSameRun(table, plain);
}

INSTANTIATE_TEST_SUITE_P(Durations, MemoAheadTest, testing::Values("1,0", "5,57", "15,0"),
                         [](const testing::TestParamInfo<const char*>& param) {
                           std::string name = param.param;
                           name.replace(name.find(','), 1, "_");
                           return "days_" + name;
                         });

TEST(RunCommand, ZeroDurationDrawsTheStartPositions) {
  Program p;
  EXPECT_EQ(p.Run(Texts("0")), 0);
  const EarthMoonState start = EarthMoonPosition(p.sim.constants, 0);
  const DrawingSurface& t = p.views.transfer;
  EXPECT_EQ(t.PixelAt(696, 700), palette::kLime);  // final Moon mark on the start disc
  EXPECT_EQ(t.PixelAt(93, 700), palette::kBlue);
  // Pen width 1: no day mark widened it.
  EXPECT_EQ(t.penWidth(), 1);
  // The Earth outline, drawn twice at the same place, at (204, 250) with radius 62.
  EXPECT_EQ(p.views.earth.PixelAt(204, 250 - 62), palette::kOffWhite);
  EXPECT_EQ(p.views.earth.PixelAt(204, 250 - 63), palette::kNavy);
  EXPECT_EQ(EarthViewPoint(start.xE, start.yE, p.sim.earthViewScale), (Pixel{204, 250}));
}

TEST(RunCommand, AParseErrorLeavesTheViewsUntouched) {
  Program p;
  const QImage moon = p.views.moon.image();
  ParameterTexts texts = Texts();
  texts[Index(Field::BremsLOI)] = "x";
  RunCommandListener quiet;
  EXPECT_THROW(RunCommand(p.sim, p.views, texts, ",", quiet), std::runtime_error);
  EXPECT_EQ(p.views.moon.image(), moon);
  EXPECT_EQ(texts[Index(Field::StartGeschw)], "3,088");
}

TEST(RunCommand, StartUpKeepsTheBackgroundWhenTheClipboardFails) {
  struct Refusing : ClipboardSink {
    void PutPicture(const QImage&) override { throw std::runtime_error("Cannot open clipboard"); }
  } refusing;
  Simulation sim;
  ViewSurfaces views;
  EXPECT_FALSE(PaintStartUpViews(sim, views, &refusing));
  EXPECT_EQ(sim.earthViewScale, kEarthViewScale);
  ParameterTexts texts = Texts();
  RunCommandListener quiet;
  EXPECT_EQ(RunCommand(sim, views, texts, ",", quiet), 30078);
}

}  // namespace
}  // namespace orvask
