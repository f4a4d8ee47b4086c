/*
 * Flattens a flight into command-line arguments, with option and value as separate entries: the
 * given start values in kFieldOptions order, the burns in their stored order and the model last.
 */
#include "ui/flight_hand_over.hpp"

namespace orvask {

std::vector<std::string> HandOverArguments(const FlightHandOver& flight) {
  std::vector<std::string> args;
  for (const FieldOption& f : kFieldOptions) {
    if (const std::optional<std::string>& text = flight.texts[Index(f.field)]) {
      args.emplace_back(f.name);
      args.push_back(*text);
    }
  }
  for (const Burn& b : flight.burns) {
    args.emplace_back("--burn");
    args.push_back(BurnText(b));
  }
  args.emplace_back("--model");
  args.emplace_back(ModelName(flight.model));
  return args;
}

}  // namespace orvask
