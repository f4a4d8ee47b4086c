// The cost of an animation's encoding against the drawing of its frames, the size of a GIF, and
// PNG frames on every core against one.

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>
#include <vector>

#include "animation/animation_encoding.hpp"
#include "median.hpp"
#include "run/start_parameters.hpp"

namespace orvask {
namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The default flight, as animate gives it.
AnimatedFlight DefaultFlight() {
  AnimatedFlight flight;
  ParameterTexts texts = DefaultParameterTexts(".");
  ReadStartParameters(texts, ".", flight.parameters);
  return flight;
}

// The run and its frames, each taken as encoding would take it, but not encoded.
AnimationFrames MakeFrames(const AnimationPace& pace) {
  FlightPicture made = AnimationOfFlight(DefaultFlight(), AnimationView::Transfer, ".");
  const FramePlan plan = PlanFrames(made.picture->ticks(), pace);
  return AnimationFrames(std::move(made.picture), plan, made.stepSeconds);
}

// animate --out FILE.mp4 against the same frames only drawn, alternated; added_ratio is the
// median of (encoded − drawn) / drawn over the pairs.
void BM_Mp4EncodingAgainstDrawing(benchmark::State& state) {
  const AnimationPace pace;  // the window's replay: 283 frames of 800 × 832
  std::vector<double> drawn, encoded, added;
  for (auto _ : state) {
    auto start = Clock::now();
    AnimationFrames frames = MakeFrames(pace);
    for (std::int64_t j = 0; j < frames.count(); ++j)
      benchmark::DoNotOptimize(frames.Next());
    drawn.push_back(MsSince(start));

    start = Clock::now();
    AnimationFrames again = MakeFrames(pace);
    AnimationTargets targets;
    targets.video = VideoFormat::Mp4;
    benchmark::DoNotOptimize(EncodeAnimation(again, targets, pace.fps).video.size());
    encoded.push_back(MsSince(start));
    added.push_back((encoded.back() - drawn.back()) / drawn.back());
  }
  state.counters["drawn_ms"] = Median(drawn);
  state.counters["mp4_ms"] = Median(encoded);
  state.counters["added_ratio"] = Median(added);
}
BENCHMARK(BM_Mp4EncodingAgainstDrawing)->Unit(benchmark::kMillisecond)->Iterations(7);

// A GIF of 20 s at 30 frames a second of the 800 × 800 transfer view: its size.
void BM_GifOfTwentySeconds(benchmark::State& state) {
  const AnimationPace pace{AnimationPace::Kind::Seconds, 20000, 30};
  std::size_t bytes = 0;
  for (auto _ : state) {
    AnimationFrames frames = MakeFrames(pace);
    AnimationTargets targets;
    targets.video = VideoFormat::Gif;
    bytes = EncodeAnimation(frames, targets, pace.fps).video.size();
  }
  state.counters["gif_mb"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_GifOfTwentySeconds)->Unit(benchmark::kMillisecond)->Iterations(3);

// --frames of a 20 s animation on every core against one thread, alternated; speedup is the
// median of the pairs' ratios.
void BM_PngFramesOnAllCores(benchmark::State& state) {
  const AnimationPace pace{AnimationPace::Kind::Seconds, 20000, 30};
  std::vector<double> one, all, speedup;
  AnimationTargets targets;
  targets.pngFrames = true;
  for (auto _ : state) {
    for (const int threads : {1, 0}) {
      targets.threads = threads;
      const auto start = Clock::now();
      AnimationFrames frames = MakeFrames(pace);
      benchmark::DoNotOptimize(EncodeAnimation(frames, targets, pace.fps).frames.size());
      (threads == 1 ? one : all).push_back(MsSince(start));
    }
    speedup.push_back(one.back() / all.back());
  }
  state.counters["one_thread_ms"] = Median(one);
  state.counters["all_cores_ms"] = Median(all);
  state.counters["speedup"] = Median(speedup);
  state.counters["cores"] = std::thread::hardware_concurrency();
}
BENCHMARK(BM_PngFramesOnAllCores)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace orvask
