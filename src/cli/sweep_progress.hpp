#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace orvask::cli {

// A progress bar of a sweep on standard error: runs done of all, runs per second, time left.
// It appears once the sweep has taken a second and is redrawn at most ten times a second.
class SweepProgress {
 public:
  // Draws nothing unless `enabled`.
  SweepProgress(std::int64_t total, bool enabled, std::FILE* out = stderr);
  // One more run finished; one call at a time.
  void RunDone();
  // Ends the bar's line, if one was drawn.
  void Finish();

 private:
  void Draw(double seconds);

  using Clock = std::chrono::steady_clock;
  std::int64_t total_;
  std::int64_t done_ = 0;
  bool enabled_;
  bool shown_ = false;
  std::FILE* out_;
  Clock::time_point start_ = Clock::now();
  double lastDraw_ = 0;  // s since start_
};

// Whether a progress bar is wanted: standard error is a terminal and not --quiet.
bool ProgressWanted(bool quiet);

}  // namespace orvask::cli
