// The bare loop as a process of its own, the reference of cold_process_bench:
//   bare_loop_process HUNDREDTHS_OF_A_DAY

#include <cstdio>
#include <cstdlib>

#include "bare_loop.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: bare_loop_process HUNDREDTHS_OF_A_DAY\n", stderr);
    return 2;
  }
  const std::int32_t steps = orvask::BareLoop(orvask::DurationTexts(std::atoll(argv[1])));
  std::printf("steps=%d\n", steps);
  return 0;
}
