#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "converged/model.hpp"
#include "run/start_parameters.hpp"

// A flight as one program hands it on to another: the start values as they are to be typed and
// the model. The main window's command line reads it (start_options); the explorer gives it to
// "Im Hauptfenster öffnen" and writes it into "Werte kopieren"; orvask-cli takes the same options.

namespace orvask {

struct FlightHandOver {
  // Field texts, '.' or ',' as separator; nullopt leaves the field at the window's default.
  std::array<std::optional<std::string>, kFieldCount> texts;
  Model model = Model::Designed;
  Burns burns;  // the flight's burns, in time order
};

// The option of each start value, in the fields' order.
struct FieldOption {
  std::string_view name;
  Field field;
};
inline constexpr std::array kFieldOptions = {
    FieldOption{"--speed", Field::StartGeschw}, FieldOption{"--angle", Field::StartWinkel},
    FieldOption{"--days", Field::Flugdauer}, FieldOption{"--brake", Field::Brems},
    FieldOption{"--brake-hours", Field::BremsLOI}};

// The arguments that give `flight` to orvask and to orvask-cli alike: each start value given
// with its option, each burn with --burn (its one text), then --model with the model's name.
std::vector<std::string> HandOverArguments(const FlightHandOver& flight);

}  // namespace orvask
