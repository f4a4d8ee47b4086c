/*
 * Runs a flight, records its states and turns them into a table text, an orbit ephemeris text or
 * both. The ephemeris header reads the simulation and the parameter texts as the run left them, so
 * ExportedStates has to come before OrbitEphemerisText, with the same two objects. ExportStates
 * makes its texts from one run and writes them together at the end.
 */
#include "cli/export_command.hpp"

#include <array>
#include <ctime>
#include <stdexcept>

#include "analysis/orbit_ephemeris.hpp"
#include "cli/file_outputs.hpp"
#include "converged/converged_flight.hpp"
#include "run/number_text.hpp"
#include "run/observer_list.hpp"

namespace orvask::cli {

std::vector<StateRow> ExportedStates(const Options& o, Simulation& sim, ParameterTexts& texts,
                                     RunObserver* also) {
  std::vector<StateRow> rows;
  StateTableRecorder recorder(o.every, rows);
  sim.parameters.burns = o.burns;  // the texts hold all else
  // A second observer rides along in the same run, so the caller gets the rows and its own record
  // from one computation.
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
  // A copy, since ExportedStates takes the texts by non-const reference and the options are const.
  ParameterTexts texts = o.texts;
  return StateTableText(ExportedStates(o, sim, texts));
}

std::string OrbitEphemerisText(const Options& o, const std::vector<StateRow>& rows,
                               const Simulation& sim, const ParameterTexts& texts) {
  EphemerisHeader header;
  header.epoch = o.epoch;
  header.objectName = o.objectName;
  header.objectId = o.objectId;
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::array<char, 32> creation{};
  std::strftime(creation.data(), creation.size(), "%Y-%m-%dT%H:%M:%S", &utc);
  header.creation = creation.data();
  // Takes kVersion without its last character; it must not be empty, as size() - 1 would then wrap
  // around.
  const std::string program(kVersion, std::string_view(kVersion).size() - 1);
  // The start value the run took: the text as given (all its digits), or the window's
  // replacement where its rule replaced the value.
  const auto used = [&](Field f) {
    const std::optional<FieldLimits>& l = ClampingOf(f);
    const long double v = ParseReal(o.texts[Index(f)], ".");
    // With limits 0 and 10, a typed 12 yields the run's own text, while 3.10 is passed on as
    // typed, its last zero kept. A value equal to a limit counts as inside, and a field without
    // limits keeps the typed text.
    return l && (v < l->low || v > l->high) ? texts[Index(f)] : o.texts[Index(f)];
  };
  header.comments = {"Flight of " + program + ", model " + std::string(ModelName(o.model)) +
                         ": start speed increase " + used(Field::StartGeschw) + " km/s,",
                     "start angle " + used(Field::StartWinkel) + " degrees, " +
                         used(Field::Flugdauer) + " days, braking factor " +
                         FormatFixed(sim.parameters.k, 3, ".") + " at " +
                         FormatInteger(sim.parameters.tLOI) + " s; every " +
                         FormatInteger(o.every) + ". step's start and the end."};
  return OrbitEphemerisText(rows, header, sim.constants);
}

void ExportStates(const Options& o) {
  Simulation sim;
  ParameterTexts texts = o.texts;
  const std::vector<StateRow> rows = ExportedStates(o, sim, texts);
  std::vector<PathOutput> outputs;
  if (!o.csvPath.empty())
    outputs.push_back({o.csvPath, StateTableText(rows), "--csv"});
  if (!o.oemPath.empty()) {
    // An epoch error leaves the function while the texts are still being made, before
    // WriteOutputs, so the CSV file is not written either.
    try {
      outputs.push_back({o.oemPath, OrbitEphemerisText(o, rows, sim, texts), "--oem"});
    } catch (const std::out_of_range& e) {
      throw UsageError(std::string("--epoch: ") + e.what());
    }
  }
  WriteOutputs(outputs);
}

}  // namespace orvask::cli
