#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// How an animation runs through a flight's replay: which replay ticks each frame shows.

namespace orvask {

inline constexpr int kDefaultFps = 30;
inline constexpr int kMaxFps = 60;
// The most frames an animation takes: four minutes at 30 frames a second. Every frame is held
// (encoded) in memory until the file is written whole.
inline constexpr std::int64_t kMaxFrames = 7200;
// The window's replay draws a tick every 5 ms, each tick the next 16th track entry.
inline constexpr std::int32_t kEntriesPerTick = 16;
inline constexpr std::int64_t kReplayTicksPerSecond = 200;

struct AnimationPace {
  enum class Kind {
    Replay,          // the window's replay pace
    Seconds,         // the whole replay in a given time
    HoursPerSecond,  // flight hours per second of the animation
  };
  Kind kind = Kind::Replay;
  // Seconds: the animation's length in ms; HoursPerSecond: flight hours per second, in
  // thousandths.
  std::int64_t thousandths = 0;
  int fps = kDefaultFps;
};

// The frames of an animation: frame j shows the replay after TicksAt(j) ticks, the first
// frame none (the views as the run left them), the last one all of them.
struct FramePlan {
  std::int64_t frames = 1;
  std::int32_t ticks = 0;  // of the whole replay
  // Ticks after frame j: floor(j · num / den), at most `ticks`.
  std::int64_t num = 0;
  std::int64_t den = 1;

  std::int32_t TicksAt(std::int64_t frame) const;
};

// The plan for a replay of `ticks` ticks at `pace`; its frame count may exceed kMaxFrames
// (CheckFrameCount says so).
FramePlan PlanFrames(std::int32_t ticks, const AnimationPace& pace);

// An animation that cannot be made as asked; what() says why and names the limit.
class AnimationLimitError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws AnimationLimitError when the plan has more than kMaxFrames frames.
void CheckFrameCount(const FramePlan& plan, const AnimationPace& pace);

// The replay ticks of a track of `entries` recorded entries: every 16th entry from the first.
std::int32_t ReplayTicks(std::int32_t entries);

// Seconds since injection of the moment the replay shows after `ticks` ticks: the end of the
// step of the last entry drawn (0 before the first tick); `stepSeconds` is the run's step.
std::int64_t MomentOfTicks(std::int32_t ticks, std::int32_t stepSeconds);

// "t = 61,0 h · Tag 2": hours with one decimal (cut) and the day of the flight counted from 0,
// with the comma of the project's pictures.
std::string MomentText(std::int64_t seconds);

}  // namespace orvask
