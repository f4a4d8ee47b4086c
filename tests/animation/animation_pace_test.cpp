#include "animation/animation_pace.hpp"

#include <gtest/gtest.h>

#include <string>

namespace orvask {
namespace {

AnimationPace Pace(AnimationPace::Kind kind, std::int64_t thousandths, int fps = 30) {
  return {kind, thousandths, fps};
}

// The default flight's 1880 ticks and a flight without any: how many frames, and which ticks a
// few of them show. The first shows none, the last all, and no frame after the first that shows
// all of them.
TEST(FramePlan, FramesAndTheirTicks) {
  using K = AnimationPace::Kind;
  struct Case {
    std::int32_t ticks;
    AnimationPace pace;
    std::int64_t frames;
    std::int64_t frame;  // and the ticks it shows
    std::int32_t ticksThere;
  } cases[] = {
      {1880, Pace(K::Replay, 0), 283, 1, 6},               // 200 ticks a second at 30 frames
      {1880, Pace(K::Replay, 0), 283, 281, 1873},          // floor(281 · 200 / 30)
      {1880, Pace(K::Replay, 0, 60), 565, 3, 10},          //
      {1880, Pace(K::Seconds, 20000), 600, 300, 941},      // 300 · 1880 / 599
      {1880, Pace(K::Seconds, 10), 2, 1, 1880},            // at least the first and the last
      {1880, Pace(K::HoursPerSecond, 28444), 143, 1, 13},  // twice the replay's pace
      {1880, Pace(K::HoursPerSecond, 1000), 4012, 4010, 1879},
      {0, Pace(K::Replay, 0), 1, 0, 0},
      {0, Pace(K::Seconds, 1000), 30, 29, 0},
  };
  for (const Case& c : cases) {
    const FramePlan plan = PlanFrames(c.ticks, c.pace);
    SCOPED_TRACE(std::to_string(c.ticks) + " ticks, " + std::to_string(c.pace.thousandths));
    EXPECT_EQ(plan.frames, c.frames);
    EXPECT_EQ(plan.TicksAt(c.frame), c.ticksThere);
    EXPECT_EQ(plan.TicksAt(0), 0);
    EXPECT_EQ(plan.TicksAt(plan.frames - 1), c.ticks);
    if (plan.frames > 1 && c.ticks > 0 && c.pace.kind != K::Seconds) {
      EXPECT_LT(plan.TicksAt(plan.frames - 2), c.ticks);
    }
    for (std::int64_t j = 1; j < plan.frames; ++j)
      ASSERT_LE(plan.TicksAt(j - 1), plan.TicksAt(j)) << j;
  }
}

TEST(FramePlan, TooManyFramesAreRefusedWithTheLimit) {
  const AnimationPace slow{AnimationPace::Kind::HoursPerSecond, 100, 30};  // 0.1 h a second
  const FramePlan plan = PlanFrames(1880, slow);
  try {
    CheckFrameCount(plan, slow);
    FAIL() << plan.frames;
  } catch (const AnimationLimitError& e) {
    EXPECT_NE(std::string(e.what()).find("at most 7200"), std::string::npos) << e.what();
  }
  EXPECT_NO_THROW(CheckFrameCount(PlanFrames(1880, {}), {}));
}

TEST(ReplayMoments, TicksEntriesAndTheirTimes) {
  EXPECT_EQ(ReplayTicks(30078), 1880);  // entries 0, 16, …, 30064
  EXPECT_EQ(ReplayTicks(0), 0);
  EXPECT_EQ(ReplayTicks(16), 1);
  EXPECT_EQ(ReplayTicks(17), 2);
  EXPECT_EQ(MomentOfTicks(0, 16), 0);
  EXPECT_EQ(MomentOfTicks(1, 16), 16);       // entry 0: the end of the first step
  EXPECT_EQ(MomentOfTicks(2, 16), 17 * 16);  // entry 16
  struct Case {
    std::int64_t seconds;
    const char* text;
  } cases[] = {
      {0, "t = 0,0 h · Tag 0"},        {86384, "t = 23,9 h · Tag 0"},  // cut: never 24,0 on day 0
      {86400, "t = 24,0 h · Tag 1"},   {219600, "t = 61,0 h · Tag 2"},
      {481248, "t = 133,6 h · Tag 5"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MomentText(c.seconds), c.text);
}

}  // namespace
}  // namespace orvask
