#pragma once

// What the sweep table targets share: an input is a table's description and its CSV text,
// split at the first NUL byte.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "sweep/sweep_table.hpp"

namespace orvask::fuzz {

struct TableInput {
  std::string sidecar;
  std::string csv;
};

TableInput SplitInput(const std::uint8_t* data, std::size_t size);

// Reads the input as sweep-merge does (description and rows) or, when that fails, the rows
// alone against a fixed 3 × 2 grid (speed 3.0:3.1:0.05, angle 220:221:1, the default options),
// so that mutated rows
// get past the checksum; checks what a table read back must hold: it is written again as the
// same bytes, its own description reads it again, a whole one merges into itself. Returns the
// table read, if any. Anything else than std::invalid_argument thrown, or a broken round trip,
// aborts.
std::optional<SweepTable> ReadAndCheck(const TableInput& input);

}  // namespace orvask::fuzz
