// The Python module's overhead on a sweep: orvask.sweep called from an embedded interpreter
// against what `orvask-cli sweep --csv` does in its process (options read, the grid run on
// every core on a filled memo, the table's CSV text made), alternating within each iteration,
// in turn first.
// A 30 × 30 grid of the default flight length round the default start values. Counters:
// cli_s and module_s (medians of the wall-clock times) and ratio (module over CLI; 1.05 is 5 %
// overhead); the same of the process's processor time over all threads (cpu_ratio), which the
// other load of a shared machine disturbs less.

#include <benchmark/benchmark.h>
#include <pybind11/embed.h>

#include <time.h>

#include <chrono>
#include <vector>

#include "cli/cli_options.hpp"
#include "cli/sweep_command.hpp"
#include "median.hpp"
#include "python_module_dir.hpp"

namespace py = pybind11;

namespace orvask {
namespace {

constexpr const char* kSpeeds = "3.060:3.089:0.001";
constexpr const char* kAngles = "220.0:222.9:0.1";

std::string CliSweepCsv() {
  const cli::Options o = cli::ParseOptions(
      {"sweep", std::string("--speed=") + kSpeeds, std::string("--angle=") + kAngles, "--csv=-"});
  cli::SweepPlan plan = cli::PlanSweep(o);
  for (std::int64_t i = 0; i < o.grid.size(); ++i)
    plan.job.points.push_back(o.grid.Point(i));
  plan.table.rows =
      MakeSweepTable(plan.table.header, std::nullopt, RunSweep(plan.job, {}, nullptr, FilledMemo()))
          .rows;
  return SweepCsvText(plan.table);
}

double ProcessorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_ModuleSweepAgainstCli(benchmark::State& state) {
  const py::scoped_interpreter python;
  py::module_::import("sys").attr("path").attr("insert")(0, kPythonModuleDir);
  const py::object sweep = py::module_::import("orvask").attr("sweep");
  std::vector<double> cli, cliCpu, module, moduleCpu;
  // Wall-clock and processor seconds of `work`.
  const auto timed = [](auto work, std::vector<double>& wall, std::vector<double>& cpu) {
    const auto from = std::chrono::steady_clock::now();
    const double cpuFrom = ProcessorSeconds();
    work();
    cpu.push_back(ProcessorSeconds() - cpuFrom);
    wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count());
  };
  const auto runCli = [&] { timed([] { benchmark::DoNotOptimize(CliSweepCsv()); }, cli, cliCpu); };
  const auto runModule = [&] {
    timed([&] { benchmark::DoNotOptimize(sweep(kSpeeds, kAngles).ptr()); }, module, moduleCpu);
  };
  bool cliFirst = true;  // the order changes every iteration, so that neither always goes first
  for (auto _ : state) {
    if (cliFirst) {
      runCli();
      runModule();
    } else {
      runModule();
      runCli();
    }
    cliFirst = !cliFirst;
  }
  state.counters["cli_s"] = Median(cli);
  state.counters["module_s"] = Median(module);
  state.counters["ratio"] = Median(module) / Median(cli);
  state.counters["cpu_ratio"] = Median(moduleCpu) / Median(cliCpu);
}

BENCHMARK(BM_ModuleSweepAgainstCli)->UseRealTime()->Unit(benchmark::kSecond)->Iterations(10);

}  // namespace
}  // namespace orvask
