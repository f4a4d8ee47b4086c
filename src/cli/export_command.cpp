#include "cli/export_command.hpp"

#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "analysis/state_table.hpp"
#include "cli/atomic_output.hpp"
#include "cli/standard_output.hpp"
#include "run/run_flight.hpp"

namespace orvask::cli {

std::string StateTableText(const Options& o) {
  Simulation sim;
  ParameterTexts texts = o.texts;
  std::string text = StateTableHeader();
  StateTableRecorder recorder(o.every, text);
  RunFlight(sim, texts, ".", recorder);
  return text;
}

void ExportStates(const Options& o) {
  const std::string text = StateTableText(o);
  if (o.csvPath == "-") {
    WriteStandardOutput(text);
    return;
  }
  const std::filesystem::path path(o.csvPath);
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  // The file's folder must exist: unlike render's --out, a CSV path does not create one.
  if (!std::filesystem::is_directory(folder))
    throw std::runtime_error("cannot write " + o.csvPath + ": No such folder");
  WriteAllOrNothing(folder.string(), {{path.filename().string(), text}});
}

}  // namespace orvask::cli
