#include "cli/interruption.hpp"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

namespace orvask::cli {
namespace {

constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};

// The state a signal handler may touch: lock-free atomics only.
std::atomic<int> gCount{0};
std::atomic<int> gCountAtCatcher{0};  // gCount when the newest catcher was made
std::atomic<int> gFirst{0};
std::atomic<bool> gStop{false};
std::atomic<bool> gSecondEnds{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

extern "C" void OnSignal(int signal) {
  int none = 0;
  gFirst.compare_exchange_strong(none, signal);
  gStop.store(true);
  if (gCount.fetch_add(1) > gCountAtCatcher.load() && gSecondEnds.load()) {
    ::signal(signal, SIG_DFL);
    ::raise(signal);
  }
}

// A shell starts a background job with SIGINT ignored and nohup a command with SIGHUP ignored:
// those stay ignored. SIGTERM, the request to stop, is always caught.
bool KeptIgnored(int signal, const struct sigaction& current) {
  return signal != SIGTERM && (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

InterruptCatcher::InterruptCatcher(bool secondEndsAtOnce)
    : countAtStart_(gCount.load()),
      previousCountAtCatcher_(gCountAtCatcher.load()),
      previousSecondEnds_(gSecondEnds.load()) {
  gSecondEnds.store(secondEndsAtOnce);
  gCountAtCatcher.store(countAtStart_);
  gStop.store(false);
  struct sigaction action {};
  action.sa_handler = OnSignal;  // no SA_RESTART: a blocked write returns with EINTR
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    ::sigaction(kSignals[i], nullptr, &previous_[i]);
    if (KeptIgnored(kSignals[i], previous_[i]))
      continue;
    ::sigaction(kSignals[i], &action, nullptr);
  }
}

InterruptCatcher::~InterruptCatcher() {
  for (std::size_t i = 0; i < kSignals.size(); ++i)
    ::sigaction(kSignals[i], &previous_[i], nullptr);
  gSecondEnds.store(previousSecondEnds_);
  gCountAtCatcher.store(previousCountAtCatcher_);
}

bool InterruptCatcher::Interrupted() const {
  return gCount.load() > countAtStart_;
}

const std::atomic<bool>& StopRequested() {
  return gStop;
}

int CaughtSignal() {
  return gFirst.load();
}

void EndAsSignalled(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
  std::_Exit(128 + signal);
}

}  // namespace orvask::cli
