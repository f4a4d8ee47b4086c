/*
 * Counts finished runs and redraws one terminal line in place with a bar, the rate and the time
 * left, until Finish ends that line.
 */
#include "cli/sweep_progress.hpp"

#include <unistd.h>

#include <string>

#include "run/number_text.hpp"

namespace orvask::cli {

constexpr int kBarWidth = 30;

SweepProgress::SweepProgress(std::int64_t total, bool enabled, std::FILE* out)
    : total_(total), enabled_(enabled), out_(out) {}

void SweepProgress::RunDone() {
  ++done_;
  if (!enabled_)
    return;
  const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
  // No bar in the first second, so a short sweep shows none; later draws are at least 0.1 s apart,
  // except the last run's.
  if (seconds < 1 || (shown_ && seconds - lastDraw_ < 0.1 && done_ < total_))
    return;
  Draw(seconds);
}

void SweepProgress::Draw(double seconds) {
  shown_ = true;
  lastDraw_ = seconds;
  const double rate = static_cast<double>(done_) / seconds;
  // Rounds down: 50 of 120 runs fill 12 of 30 places; a total of 0 fills all.
  const auto filled = static_cast<int>(total_ > 0 ? kBarWidth * done_ / total_ : kBarWidth);
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.resize(kBarWidth, '.');
  const double left = rate > 0 ? static_cast<double>(total_ - done_) / rate : 0;
  const std::string line = "\r[" + bar + "] " + FormatInteger(done_) + "/" + FormatInteger(total_) +
                           " runs  " + FormatFixed(rate, 1, ".") + " runs/s  " +
                           FormatFixed(left, 0, ".") + " s left ";
  std::fputs(line.c_str(), out_);
  std::fflush(out_);
}

void SweepProgress::Finish() {
  // With no bar drawn there is no line to end.
  if (!shown_)
    return;
  Draw(std::chrono::duration<double>(Clock::now() - start_).count());
  std::fputs("\n", out_);
  std::fflush(out_);
}

// A redirected standard error gets no bar.
bool ProgressWanted(bool quiet) {
  return !quiet && isatty(STDERR_FILENO) == 1;
}

}  // namespace orvask::cli
