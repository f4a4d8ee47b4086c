#pragma once

#include <signal.h>

#include <array>
#include <atomic>
#include <stdexcept>
#include <string>

// SIGINT, SIGTERM and SIGHUP as requests the program finishes or undoes its work for, instead
// of ending in the middle of it.

namespace orvask::cli {

// While one lives, the three signals are caught and counted instead of ending the process;
// the dispositions before it come back when it ends. SIGINT and SIGHUP stay ignored when they
// are ignored as it is made (a background job's, nohup's); SIGTERM is caught whatever it was. With
// `secondEndsAtOnce`, a second signal since it was made ends the process at once as the signal
// would.
class InterruptCatcher {
 public:
  explicit InterruptCatcher(bool secondEndsAtOnce = false);
  ~InterruptCatcher();
  InterruptCatcher(const InterruptCatcher&) = delete;
  InterruptCatcher& operator=(const InterruptCatcher&) = delete;

  // Whether a signal came since this catcher was made.
  bool Interrupted() const;

 private:
  int countAtStart_;
  int previousCountAtCatcher_;
  bool previousSecondEnds_;
  std::array<struct sigaction, 3> previous_{};  // SIGINT, SIGTERM, SIGHUP
};

// Set by a signal caught since the newest catcher was made: for loops that stop on it
// (RunSweep's cancel flag).
const std::atomic<bool>& StopRequested();

// The first signal caught since the program started, or 0.
int CaughtSignal();

// Ends the process as `signal` with its default disposition would.
[[noreturn]] void EndAsSignalled(int signal);

// A command that undid its outputs after a signal.
class Interrupted : public std::runtime_error {
 public:
  explicit Interrupted(int signal, const std::string& what = "interrupted, nothing written")
      : std::runtime_error(what), signal_(signal) {}
  int signal() const { return signal_; }

 private:
  int signal_;
};

}  // namespace orvask::cli
