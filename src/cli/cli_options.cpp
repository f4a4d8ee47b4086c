#include "cli/cli_options.hpp"

#include <algorithm>
#include <array>
#include <string_view>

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

constexpr std::array<std::string_view, 4> kCommands{"summary", "log", "track", "render"};

}  // namespace

const char* const kUsage =
    "usage: orvask-cli summary|log|track|render [options]\n"
    "  --speed KM_S        start speed increase (default 3.088)\n"
    "  --angle DEGREES     start angle (default 226.0)\n"
    "  --days DAYS         flight duration (default 5.57)\n"
    "  --brake FACTOR      braking factor 0..1 (default 1.0)\n"
    "  --brake-hours H     braking time in hours after injection (default 66.0)\n"
    "  --repeat N          summary: run N times in one process, add compute_ms_min\n"
    "  --out DIR           render: folder for transfer, moon and earth pictures\n"
    "  --format FMT        render: png (default), ppm or bmp\n"
    "  --replay            render: apply the whole animation replay first\n"
    "  --version           print the version and exit\n"
    "Numbers take '.' or ',' as decimal separator.\n";

const char* const kVersion = "orvask-cli " ORVASK_VERSION "\n";

Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  ResetFieldTexts(o.texts, ".");
  o.texts[Index(Field::Step)] = "16";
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
        throw UsageError("option " + arg + " needs a value");
      return args[++i];
    };
    if (arg == "--help" || arg == "-h") {
      o.help = true;
      continue;
    }
    if (arg == "--version") {
      o.version = true;
      continue;
    }
    if (arg == "--replay") {
      o.replay = true;
      continue;
    }
    if (arg == "--out") {
      o.outDir = value();
      continue;
    }
    if (arg == "--format") {
      o.format = value();
      if (o.format != "png" && o.format != "ppm" && o.format != "bmp") {
        throw UsageError("unknown format '" + o.format + "' (png, ppm or bmp)");
      }
      continue;
    }
    if (arg == "--repeat") {
      const std::string text = value();
      o.repeat = ParseInteger(text);
      if (o.repeat < 1)
        throw UsageError("--repeat needs a count of at least 1");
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
      throw UsageError("unknown option '" + arg + "'");
    if (!o.command.empty())
      throw UsageError("more than one command: '" + arg + "'");
    if (std::find(kCommands.begin(), kCommands.end(), arg) == kCommands.end()) {
      throw UsageError("unknown command '" + arg + "'");
    }
    o.command = arg;
  }
  if (o.help || o.version)
    return o;
  if (o.command.empty())
    throw UsageError("no command given");
  if (o.command == "render" && o.outDir.empty())
    throw UsageError("render needs --out DIR");

  // Check the numbers up front so that a message quotes the text as typed.
  for (const auto& p : kParameterOptions) {
    const std::size_t f = Index(p.field);
    if (!typed[f])
      continue;  // default text
    try {
      ParseReal(o.texts[f], ".");
    } catch (const ConversionError&) {
      throw ConversionError(ConversionError::Kind::Real, *typed[f]);
    }
  }
  return o;
}

}  // namespace orvask::cli
