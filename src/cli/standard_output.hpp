#pragma once

#include <string_view>

// Standard output as a command's result: every failed write is an error, never silence.

namespace orvask::cli {

// Takes the descriptors 0, 1 and 2 that are closed (with /dev/null, read-only), so that no file
// the program opens becomes one of them and writes to a closed standard output or error fail
// as they should.
void HoldStandardDescriptors();

// Writes all of `bytes` to standard output. Throws std::runtime_error
// "cannot write standard output: <reason>".
void WriteStandardOutput(std::string_view bytes);

}  // namespace orvask::cli
