#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "run/start_parameters.hpp"

namespace orvask::cli {

// A command line that cannot be used; what() says why.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Options {
  std::string command;         // summary, log, track, render, export
  ParameterTexts texts;        // with '.' as separator, as they go into the run
  int repeat = 1;              // summary: runs in one process
  std::string outDir;          // render
  std::string format = "png";  // render: png, ppm or bmp
  bool replay = false;         // render: apply the whole replay first
  std::string frame;           // render: "rotating" adds the picture in the rotating frame
  std::string csvPath;         // export: file, "-" for standard output
  int every = 1;               // export: every N-th step
  bool help = false;
};

// Parses the arguments after the program name. The parameter options take '.' or ',' as
// decimal separator and default to the window's default texts. A parameter text that is not a
// valid number throws the same ConversionError as the window field would, quoting the text as
// typed. Other mistakes throw UsageError.
Options ParseOptions(const std::vector<std::string>& args);

extern const char* const kUsage;

}  // namespace orvask::cli
