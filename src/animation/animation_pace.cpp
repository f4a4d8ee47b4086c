#include "animation/animation_pace.hpp"

#include <algorithm>

#include "run/number_text.hpp"

namespace orvask {

std::int32_t FramePlan::TicksAt(std::int64_t frame) const {
  if (frame >= frames - 1)
    return ticks;
  return static_cast<std::int32_t>(std::min<std::int64_t>(ticks, frame * num / den));
}

FramePlan PlanFrames(std::int32_t ticks, const AnimationPace& pace) {
  FramePlan plan;
  plan.ticks = ticks;
  if (pace.kind == AnimationPace::Kind::Seconds) {
    // Frames at 0, 1/fps, …: the first without ticks, the last with all of them.
    plan.frames = std::max<std::int64_t>(2, (pace.thousandths * pace.fps + 500) / 1000);
    plan.num = ticks;
    plan.den = plan.frames - 1;
    return plan;
  }
  if (pace.kind == AnimationPace::Kind::Replay) {
    plan.num = kReplayTicksPerSecond;
    plan.den = pace.fps;
  } else {
    // A tick covers kEntriesPerTick 16-second steps, 256 s: H hours a second are H · 3600 / 256
    // ticks a second, with H in thousandths 9 · H / 640.
    plan.num = 9 * pace.thousandths;
    plan.den = 640 * static_cast<std::int64_t>(pace.fps);
  }
  // The first frame that shows every tick is the last.
  plan.frames = (static_cast<std::int64_t>(ticks) * plan.den + plan.num - 1) / plan.num + 1;
  return plan;
}

void CheckFrameCount(const FramePlan& plan, const AnimationPace& pace) {
  if (plan.frames <= kMaxFrames)
    return;
  std::string hint = pace.kind == AnimationPace::Kind::HoursPerSecond
                         ? "raise --hours-per-second or lower --fps"
                         : "lower --fps or --seconds";
  throw AnimationLimitError("the animation would have " + FormatInteger(plan.frames) +
                            " frames, at most " + FormatInteger(kMaxFrames) + " (" + hint + ")");
}

std::int32_t ReplayTicks(std::int32_t entries) {
  return (std::max(entries, 0) + kEntriesPerTick - 1) / kEntriesPerTick;
}

std::int64_t MomentOfTicks(std::int32_t ticks, std::int32_t stepSeconds) {
  if (ticks <= 0)
    return 0;
  const std::int64_t lastEntry = static_cast<std::int64_t>(ticks - 1) * kEntriesPerTick;
  return (lastEntry + 1) * stepSeconds;
}

std::string MomentText(std::int64_t seconds) {
  // Tenths of an hour cut, not rounded, so that the hour never runs ahead of the day.
  const std::int64_t tenths = seconds / 360;
  return "t = " + FormatInteger(tenths / 10) + "," + FormatInteger(tenths % 10) + " h · Tag " +
         FormatInteger(seconds / 86400);
}

}  // namespace orvask
