#pragma once

#include <initializer_list>
#include <vector>

#include "run/run_loop.hpp"

namespace orvask {

// Passes every call on to several observers, in the order given.
class ObserverList : public RunObserver {
 public:
  ObserverList(std::initializer_list<RunObserver*> observers) : observers_(observers) {}

  void StartStateReady(const Simulation& sim) override {
    for (RunObserver* o : observers_)
      o->StartStateReady(sim);
  }
  void RunStarting(const Simulation& sim) override {
    for (RunObserver* o : observers_)
      o->RunStarting(sim);
  }
  void BeforeStep(const Simulation& sim) override {
    for (RunObserver* o : observers_)
      o->BeforeStep(sim);
  }
  void AfterStep(const Simulation& sim, std::int32_t index, const TrackEntry& entry,
                 const StepEvents& events) override {
    for (RunObserver* o : observers_)
      o->AfterStep(sim, index, entry, events);
  }
  void RunEnded(const Simulation& sim) override {
    for (RunObserver* o : observers_)
      o->RunEnded(sim);
  }

 private:
  std::vector<RunObserver*> observers_;
};

}  // namespace orvask
