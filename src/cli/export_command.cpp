#include "cli/export_command.hpp"

#include "cli/file_outputs.hpp"
#include "converged/converged_flight.hpp"
#include "run/observer_list.hpp"

namespace orvask::cli {

std::vector<StateRow> ExportedStates(const Options& o, Simulation& sim, ParameterTexts& texts,
                                     RunObserver* also) {
  std::vector<StateRow> rows;
  StateTableRecorder recorder(o.every, rows);
  if (also == nullptr) {
    RunModelFlight(o.model, sim, texts, ".", recorder);
  } else {
    ObserverList both{&recorder, also};
    RunModelFlight(o.model, sim, texts, ".", both);
  }
  return rows;
}

std::string StateTableText(const Options& o) {
  Simulation sim;
  ParameterTexts texts = o.texts;
  return StateTableText(ExportedStates(o, sim, texts));
}

void ExportStates(const Options& o) {
  WriteOutputs({{o.csvPath, StateTableText(o), "--csv"}});
}

}  // namespace orvask::cli
