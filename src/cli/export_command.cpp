#include "cli/export_command.hpp"

#include "analysis/state_table.hpp"
#include "cli/file_outputs.hpp"
#include "converged/converged_flight.hpp"

namespace orvask::cli {

std::string StateTableText(const Options& o) {
  Simulation sim;
  sim.parameters.burns = o.burns;  // the texts hold all else
  ParameterTexts texts = o.texts;
  std::string text = StateTableHeader();
  StateTableRecorder recorder(o.every, text);
  RunModelFlight(o.model, sim, texts, ".", recorder);
  return text;
}

void ExportStates(const Options& o) {
  WriteOutputs({{o.csvPath, StateTableText(o), "--csv"}});
}

}  // namespace orvask::cli
