#pragma once

// The program's state as the window holds it after start-up, for the tests and benchmarks of
// the views and the replay.

#include <cstdint>
#include <string>
#include <string_view>

#include "run/simulation.hpp"
#include "run/start_parameters.hpp"
#include "views/run_command.hpp"
#include "views/view_surfaces.hpp"

namespace orvask {

// The default texts with the separator `separator`, the duration and braking factor replaced.
inline ParameterTexts FlightTexts(std::string_view separator, std::string days, std::string brake) {
  ParameterTexts texts = DefaultParameterTexts(separator);
  texts[Index(Field::Flugdauer)] = std::move(days);
  texts[Index(Field::Brems)] = std::move(brake);
  return texts;
}

struct Program {
  explicit Program(std::string_view sep = ",") : separator(sep) {
    PaintStartUpViews(sim, views, nullptr);
  }
  // A run as the run label starts it; returns the steps.
  std::int32_t Run(ParameterTexts texts) {
    RunCommandListener quiet;
    return RunCommand(sim, views, texts, separator, quiet);
  }
  std::int32_t Run() { return Run(DefaultParameterTexts(separator)); }

  std::string separator;  // of the parameter texts
  Simulation sim;
  ViewSurfaces views;
};

}  // namespace orvask
