/*
 * Lets one run feed several observers by standing in for a single RunObserver and forwarding its
 * calls in a fixed order. ObserverList does so through pointers chosen at run time, ObserverPair
 * through two types fixed at compile time. Neither owns its observers, which must outlive it. An
 * exception from one observer leaves the later ones without that call.
 */
#pragma once

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "run/run_loop.hpp"

namespace orvask {

// Passes every call on to several observers, in the order given.
class ObserverList : public RunObserver {
 public:
  // Copies the pointers, not the observers; none may be null, as they are dereferenced unchecked.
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
  // Spans replace the BeforeStep and AfterStep calls of their steps, so one observer that does not
  // take them must veto them for the whole list: RunObserver's own Steps does nothing and it would
  // miss those steps. An empty list answers true.
  bool TakesSpans() const override {
    return std::all_of(observers_.begin(), observers_.end(),
                       [](const RunObserver* o) { return o->TakesSpans(); });
  }
  void Steps(const Simulation& sim, const StepSpan& span) override {
    for (RunObserver* o : observers_)
      o->Steps(sim, span);
  }

 private:
  std::vector<RunObserver*> observers_;
};

// Passes every call on to two observers of known types, first then second: no list to walk
// and no second virtual call per step.
template <typename First, typename Second>
class ObserverPair : public RunObserver {
 public:
  ObserverPair(First& first, Second& second) : first_(first), second_(second) {}

  void StartStateReady(const Simulation& sim) override {
    // The qualified name calls First's version directly, without virtual dispatch. First and
    // Second must therefore be the objects' actual types: overrides in a class derived from them
    // would be bypassed.
    first_.First::StartStateReady(sim);
    second_.Second::StartStateReady(sim);
  }
  void RunStarting(const Simulation& sim) override {
    first_.First::RunStarting(sim);
    second_.Second::RunStarting(sim);
  }
  void BeforeStep(const Simulation& sim) override {
    first_.First::BeforeStep(sim);
    second_.Second::BeforeStep(sim);
  }
  void AfterStep(const Simulation& sim, std::int32_t index, const TrackEntry& entry,
                 const StepEvents& events) override {
    first_.First::AfterStep(sim, index, entry, events);
    second_.Second::AfterStep(sim, index, entry, events);
  }
  void RunEnded(const Simulation& sim) override {
    first_.First::RunEnded(sim);
    second_.Second::RunEnded(sim);
  }
  bool TakesSpans() const override {
    // Both have to agree, for the same reason as in ObserverList.
    return first_.First::TakesSpans() && second_.Second::TakesSpans();
  }
  void Steps(const Simulation& sim, const StepSpan& span) override {
    first_.First::Steps(sim, span);
    second_.Second::Steps(sim, span);
  }

 private:
  First& first_;
  Second& second_;
};

}  // namespace orvask
