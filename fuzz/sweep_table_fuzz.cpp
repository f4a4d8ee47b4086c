// sweep-merge's reading of a part on any description and CSV text, and the merge of what it
// reads (sweep_table_fuzz.hpp).

#include "sweep_table_fuzz.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)orvask::fuzz::ReadAndCheck(orvask::fuzz::SplitInput(data, size));
  return 0;
}
