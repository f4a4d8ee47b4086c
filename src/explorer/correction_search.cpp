/*
 * Runs FindCorrection once on a thread of its own and stores its result or the exception's message
 * before finished_ is set, so a poller needs no lock. The search has no cancel; the destructor
 * waits for it.
 */
#include "explorer/correction_search.hpp"

#include <exception>
#include <utility>

namespace orvask {

CorrectionSearch::CorrectionSearch(CorrectionTask task, int jobs,
                                   std::shared_ptr<EarthMoonMemo> memo)
    : task_(std::move(task)) {
  thread_ = std::thread([this, jobs, memo = std::move(memo)] {
    try {
      CorrectionSetup setup;
      setup.jobs = jobs;
      setup.memo = memo;
      result_ = FindCorrection(task_, setup);
    } catch (const std::exception& e) {
      failure_ = e.what();
    }
    finished_ = true;  // after the result: a reader that sees it sees the result
  });
}

CorrectionSearch::~CorrectionSearch() {
  if (thread_.joinable())
    thread_.join();
}

}  // namespace orvask
