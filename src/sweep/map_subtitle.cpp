/*
 * Composes the German subtitle of a map from flight counts, grid size and a text of `key=value`
 * words. The options are first collected into a lookup by key, then written in a fixed order, so
 * their order in the input does not matter. Decimal points become commas only after a value has
 * been split into its parts.
 */
#include "sweep/map_subtitle.hpp"

#include <algorithm>
#include <map>

#include "converged/model.hpp"
#include "run/number_text.hpp"

namespace orvask {
namespace {

// A '.' number text with the comma.
std::string Comma(std::string text) {
  std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

}  // namespace

std::string MapFlightsLine(std::int64_t done, std::int64_t total, const SweepGrid& grid,
                           int refinedLevels) {
  std::string text =
      done == total ? FormatInteger(done) + " Flüge"
                    : FormatInteger(done) + " von " + FormatInteger(total) + " Flügen berechnet";
  // The grid's own counts are shown, so with refinement the flights can outnumber their product.
  text += " (" + FormatInteger(grid.speed.count) + " × " + FormatInteger(grid.angle.count);
  if (refinedLevels > 0) {
    text += ", Ränder verfeinert in " + FormatInteger(refinedLevels) +
            (refinedLevels == 1 ? " Stufe" : " Stufen");
  }
  return text + ")";
}

std::string MapOptionsLine(std::string_view fixedOptions) {
  std::map<std::string, std::string, std::less<>> options;
  for (std::size_t at = 0; at < fixedOptions.size();) {
    std::size_t end = fixedOptions.find(' ', at);
    if (end == std::string_view::npos)
      end = fixedOptions.size();
    const std::string_view word = fixedOptions.substr(at, end - at);
    const std::size_t eq = word.find('=');
    // A word without '=' is dropped, as is the empty word between two spaces. `emplace` keeps the
    // first value when a key repeats.
    if (eq != std::string_view::npos)
      options.emplace(word.substr(0, eq), word.substr(eq + 1));
    at = end + 1;
  }
  std::string text;
  // The separator goes in only before a later part, so a missing option leaves no stray dot at
  // either end.
  const auto add = [&](const std::string& part) { text += (text.empty() ? "" : " · ") + part; };
  if (const auto days = options.find("days"); days != options.end())
    add("Flugdauer " + Comma(days->second) + " Tage");
  if (const auto brake = options.find("brake"); brake != options.end())
    add("Bremsfaktor " + Comma(brake->second));
  if (const auto hours = options.find("brake_hours"); hours != options.end())
    add("Bremsen nach " + Comma(hours->second) + " h");
  if (const auto corridor = options.find("corridor"); corridor != options.end()) {
    const std::string& c = corridor->second;
    const std::size_t colon = c.find(':');
    // "10:60" gives "10 bis 60 km"; a corridor without a colon is left out.
    if (colon != std::string::npos)
      add("Korridor " + Comma(c.substr(0, colon)) + " bis " + Comma(c.substr(colon + 1)) + " km");
  }
  if (const auto burns = options.find("burns"); burns != options.end()) {
    // H:PROGRADE:NORMAL, one after another (BurnsText).
    const std::string& all = burns->second;
    for (std::size_t from = 0; from < all.size();) {
      // With no further comma, find gives npos and min turns it into the text's end, so the last
      // burn is read like the others and `from` then passes the end.
      const std::size_t comma = std::min(all.find(',', from), all.size());
      const std::string burn = all.substr(from, comma - from);
      const std::size_t first = burn.find(':');
      const std::size_t second = burn.find(':', first + 1);
      // A burn needs both colons, otherwise it is skipped and the loop goes on. "5.0:0.1:0.02"
      // becomes "Schub nach 5,0 h: 0,1 / 0,02 km/s".
      if (first != std::string::npos && second != std::string::npos) {
        add("Schub nach " + Comma(burn.substr(0, first)) +
            " h: " + Comma(burn.substr(first + 1, second - first - 1)) + " / " +
            Comma(burn.substr(second + 1)) + " km/s");
      }
      from = comma + 1;
    }
  }
  // Only the exact identity text of the converged model adds this part; any other value adds
  // nothing.
  if (const auto model = options.find("model");
      model != options.end() && model->second == ModelIdentity(Model::Converged))
    add("physikalisch genau (konvergiert)");
  return text;
}

std::string MapSubtitle(std::int64_t done, std::int64_t total, const SweepGrid& grid,
                        int refinedLevels, std::string_view fixedOptions) {
  // The line break stays even when no option is recognised, leaving the second line empty.
  return MapFlightsLine(done, total, grid, refinedLevels) + "\n" + MapOptionsLine(fixedOptions);
}

}  // namespace orvask
