#include "cli/cli_options.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <string_view>

#include "flight/fp_fault.hpp"
#include "run/number_text.hpp"

namespace orvask::cli {
namespace {

struct ParameterOption {
  std::string_view name;
  Field field;
};

constexpr std::array<ParameterOption, 5> kParameterOptions{{
    {"--speed", Field::StartGeschw},
    {"--angle", Field::StartWinkel},
    {"--days", Field::Flugdauer},
    {"--brake", Field::Brems},
    {"--brake-hours", Field::BremsLOI},
}};

constexpr std::array<std::string_view, 5> kCommands{"summary", "log", "track", "render", "export"};

// A word that is an option rather than a value; "-5" is a value.
bool IsOptionWord(std::string_view word) {
  return word.starts_with("--") || word == "-h";
}

// The window's message for a text that is not a number, after the option's name.
UsageError BadNumber(std::string_view option, ConversionError::Kind kind, std::string_view text) {
  const std::string inner = QuotedText(text);  // the message adds the quotes again
  return UsageError(
      std::string(option) + ": " + ConversionError(kind, inner.substr(1, inner.size() - 2)).what(),
      false);
}

// A whole number from `low` to `high` for the option `option`.
std::int32_t ParseCount(std::string_view option, const std::string& text, std::int32_t low,
                        std::int32_t high) {
  std::int32_t n = 0;
  try {
    n = ParseInteger(text);
  } catch (const ConversionError&) {
    throw BadNumber(option, ConversionError::Kind::Integer, text);
  }
  if (n < low || n > high) {
    throw UsageError(std::string(option) + ": " + QuotedText(text) + " is not a count from " +
                         std::to_string(low) + " to " + std::to_string(high),
                     false);
  }
  return n;
}

}  // namespace

std::string QuotedText(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\'':
        out += "\\'";
        break;
      case '\0':
        out += "\\0";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
          std::array<char, 5> hex{};
          std::snprintf(hex.data(), hex.size(), "\\x%02x", static_cast<unsigned char>(c));
          out += hex.data();
        } else {
          out += c;
        }
    }
  }
  return out + "'";
}

const char* const kUsage =
    "usage: orvask-cli summary|log|track|render|export [options]\n"
    "  --speed KM_S        start speed increase (default 3.088)\n"
    "  --angle DEGREES     start angle (default 226.0)\n"
    "  --days DAYS         flight duration (default 5.57)\n"
    "  --brake FACTOR      braking factor 0..1 (default 1.0)\n"
    "  --brake-hours H     braking time in hours after injection (default 66.0)\n"
    "  --repeat N          summary: run N times in one process, add compute_ms_min\n"
    "  --draw              summary: run as the window's GO does, all drawing included, and\n"
    "                      time it as the window's Rechenzeit does\n"
    "  --out DIR           render: folder for transfer, moon and earth pictures\n"
    "  --format FMT        render: png (default), ppm or bmp\n"
    "  --replay            render: apply the whole animation replay first\n"
    "  --frame rotating    render: also rotating.FMT, the flight in the frame turning with\n"
    "                      the Moon\n"
    "  --csv FILE          export: states as CSV into FILE ('-' for standard output)\n"
    "  --every N           export: every N-th step (default 1), and always the final state\n"
    "  --version           print the version and exit\n"
    "summary prints key=value lines; besides the step-start figures (moon_min_km, moon_min_h)\n"
    "it gives encounters located inside the steps:\n"
    "  moon_closest_km, moon_closest_h   closest approach to the Moon's centre\n"
    "  earth_return_km, earth_return_h   first Earth minimum after it, or none\n"
    "  earth_return_at_end=yes|no        yes: no minimum, still approaching at the end\n"
    "  impact=none|earth|moon, impact_h  first fall below a body's radius (6371, 1737.4 km)\n"
    "export columns: step,t_s,x_km,y_km,vx_km_s,vy_km_s,speed_km_s,x_moon_km,y_moon_km,\n"
    "  x_earth_km,y_earth_km,earth_distance_km,moon_distance_km; the state at each step's\n"
    "  start, barycentric, 21 significant digits (reads back the exact extended value).\n"
    "Numbers take '.' or ',' as decimal separator.\n"
    "Exit status: 0 done; 2 bad input or an output that could not be written;\n"
    "  3 the flight ended in a floating-point fault (summary, log and track print the steps\n"
    "  before it, summary with a fault= line; render writes the views as far as drawn).\n";

const char* const kVersion = "orvask-cli " ORVASK_VERSION "\n";

Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  o.texts = DefaultParameterTexts(".");
  std::array<std::optional<std::string>, kFieldCount> typed;  // as given, for messages

  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> inlineValue;
    if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
      inlineValue = arg.substr(eq + 1);
      arg.resize(eq);
    }
    const auto value = [&]() -> std::string {
      if (inlineValue)
        return *inlineValue;
      if (i + 1 >= args.size())
        throw UsageError(arg + ": value missing (nothing follows)");
      if (IsOptionWord(args[i + 1]))
        throw UsageError(arg + ": value missing (next comes the option " + QuotedText(args[i + 1]) +
                         ")");
      return args[++i];
    };
    const auto flag = [&] {
      if (inlineValue)
        throw UsageError(arg + ": takes no value, got " + QuotedText(*inlineValue));
      return true;
    };
    if (arg == "--help" || arg == "-h") {
      o.help = flag();
      continue;
    }
    if (arg == "--version") {
      o.version = true;
      continue;
    }
    if (arg == "--replay") {
      o.replay = flag();
      continue;
    }
    if (arg == "--draw") {
      o.draw = flag();
      continue;
    }
    if (arg == "--out") {
      o.outDir = value();
      continue;
    }
    if (arg == "--format") {
      o.format = value();
      if (o.format != "png" && o.format != "ppm" && o.format != "bmp") {
        throw UsageError("--format: unknown format " + QuotedText(o.format) + " (png, ppm or bmp)");
      }
      continue;
    }
    if (arg == "--frame") {
      o.frame = value();
      if (o.frame != "rotating")
        throw UsageError("--frame: unknown frame " + QuotedText(o.frame) + " (rotating)");
      continue;
    }
    if (arg == "--csv") {
      o.csvPath = value();
      continue;
    }
    if (arg == "--every") {
      o.every = ParseCount(arg, value(), 1, std::numeric_limits<std::int32_t>::max());
      continue;
    }
    if (arg == "--repeat") {
      o.repeat = ParseCount(arg, value(), 1, kMaxRepeat);
      continue;
    }
    const auto* option = std::find_if(kParameterOptions.begin(), kParameterOptions.end(),
                                      [&](const ParameterOption& p) { return p.name == arg; });
    if (option != kParameterOptions.end()) {
      const std::string text = value();
      std::string normal = text;
      std::replace(normal.begin(), normal.end(), ',', '.');
      o.texts[Index(option->field)] = normal;
      typed[Index(option->field)] = text;
      continue;
    }
    if (arg.starts_with("-"))
      throw UsageError("unknown option " + QuotedText(args[i]));
    if (!o.command.empty())
      throw UsageError("more than one command: " + QuotedText(arg));
    if (std::find(kCommands.begin(), kCommands.end(), arg) == kCommands.end()) {
      throw UsageError("unknown command " + QuotedText(arg));
    }
    o.command = arg;
  }
  if (o.help || o.version)
    return o;
  if (o.command.empty())
    throw UsageError("no command given");
  if (o.command == "render" && o.outDir.empty())
    throw UsageError("render needs --out DIR");
  if (o.command == "export" && o.csvPath.empty())
    throw UsageError("export needs --csv FILE");
  if (o.draw && o.command != "summary")
    throw UsageError("--draw is an option of summary only");

  // Check the numbers up front so that a message quotes the text as typed and names its option.
  for (const auto& p : kParameterOptions) {
    const std::size_t f = Index(p.field);
    if (!typed[f])
      continue;  // default text
    try {
      ParseReal(o.texts[f], ".");
    } catch (const ConversionError&) {
      throw BadNumber(p.name, ConversionError::Kind::Real, *typed[f]);
    }
  }
  // Then read them as the run will: of the fields the options set, only the braking time is
  // rounded to an integer (seconds), which fails beyond the 64-bit range.
  try {
    ParameterTexts texts = o.texts;
    StartParameters parameters;
    ReadStartParameters(texts, ".", parameters);
  } catch (const FloatingPointError& e) {
    throw UsageError(std::string("--brake-hours: ") + e.what() + " (braking time out of range)",
                     false);
  }
  return o;
}

}  // namespace orvask::cli
