#pragma once

#include <string>
#include <vector>

#include "analysis/state_table.hpp"
#include "cli/cli_options.hpp"

namespace orvask::cli {

// The flight of `o` on `sim` (RunModelFlight, `texts` written back): the start state of every
// o.every-th step and the final state; `also`, when given, sees the same run. Throws on a fault
// of the run.
std::vector<StateRow> ExportedStates(const Options& o, Simulation& sim, ParameterTexts& texts,
                                     RunObserver* also = nullptr);

// The state table of the run: header, every o.every-th step's start state and the final
// state. Throws on a fault of the run; nothing is written then.
std::string StateTableText(const Options& o);

// The orbit ephemeris message of the states `rows` of the flight on `sim` (its texts as written
// back): epoch and names from the options, the flight's values in comments, created now.
std::string OrbitEphemerisText(const Options& o, const std::vector<StateRow>& rows,
                               const Simulation& sim, const ParameterTexts& texts);

// export: the state table into o.csvPath and its message into o.oemPath, from one run, all of
// them or none (WriteOutputs), "-" for standard output (written only once all is known).
void ExportStates(const Options& o);

}  // namespace orvask::cli
