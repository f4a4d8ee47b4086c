// Times of the default run command (backgrounds and plotting included), cold and warm.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <memory>

#include "default_flight.hpp"

#include "views/run_command.hpp"

namespace orvask {
namespace {

struct Program {
  Program() { PaintStartUpViews(sim, views, nullptr); }
  Simulation sim;
  ViewSurfaces views;
};

void Report(benchmark::State& state, const Simulation& sim) {
  state.counters["ns_per_step"] = benchmark::Counter(
      static_cast<double>(sim.counters.steps),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RunCommandCold(benchmark::State& state) {
  std::unique_ptr<Program> p;
  RunCommandListener quiet;
  for (auto _ : state) {
    state.PauseTiming();
    p = std::make_unique<Program>();
    ParameterTexts texts = DefaultTexts();
    state.ResumeTiming();
    RunCommand(p->sim, p->views, texts, ".", quiet);
  }
  Report(state, p->sim);
}

void BM_RunCommandWarm(benchmark::State& state) {
  Program p;
  RunCommandListener quiet;
  ParameterTexts texts = DefaultTexts();
  RunCommand(p.sim, p.views, texts, ".", quiet);
  for (auto _ : state) {
    texts = DefaultTexts();
    RunCommand(p.sim, p.views, texts, ".", quiet);
  }
  Report(state, p.sim);
}

BENCHMARK(BM_RunCommandCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunCommandWarm)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvask

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
