// Whole processes, as a user starts them: `orvask-cli summary` of the default flight and
// `orvask-cli --version`, each alternated with the bare loop's process (bare_loop_process) of
// the same flight. The counter "<variant>" is the median over the iterations of the variant's
// wall time / the bare loop process's; the argument is the flight's duration in hundredths of
// a day.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_programs.hpp"
#include "median.hpp"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Wall time (ms) of one process, its output thrown away.
double ProcessMs(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t pid = 0;
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0)
    throw std::runtime_error("cannot start " + args[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(args[0] + " failed");
  return ms;
}

void BM_ColdProcesses(benchmark::State& state) {
  const std::int64_t hundredths = state.range(0);
  const std::string days = std::to_string(hundredths / 100) + "." +
                           std::to_string(hundredths % 100 / 10) + std::to_string(hundredths % 10);
  const std::vector<std::string> bare = {orvask::kBareLoopProcess, std::to_string(hundredths)};
  const std::map<std::string, std::vector<std::string>> variants = {
      {"summary", {orvask::kCliProgram, "summary", "--days", days, "--brake", "1.0"}},
      {"version", {orvask::kCliProgram, "--version"}},
  };
  std::map<std::string, std::vector<double>> ratios;
  std::vector<double> bareMs;
  for (auto _ : state) {
    const double reference = ProcessMs(bare);
    bareMs.push_back(reference);
    for (const auto& [name, args] : variants)
      ratios[name].push_back(ProcessMs(args) / reference);
  }
  state.counters["bare_process_ms"] = orvask::Median(bareMs);
  for (const auto& [name, values] : ratios)
    state.counters[name] = orvask::Median(values);
}

BENCHMARK(BM_ColdProcesses)
    ->Arg(100)
    ->Arg(557)
    ->Arg(1500)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
