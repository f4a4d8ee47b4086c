#include "cli/cli_options.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <string_view>

#include "flight/constants.hpp"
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

constexpr std::array<std::string_view, 8> kCommands{
    "summary", "log", "track", "render", "export", "sweep", "sweep-merge", "find-free-return"};

constexpr std::array<std::string_view, 4> kMaps{"moon", "return", "final", "outcome"};

// The flight duration of find-free-return without --days: the window's 5.57 days end before
// any free return is back at the Earth.
constexpr long double kFinderDays = 10;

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

// The most worker threads --jobs takes and the most parts --shard splits a sweep into.
constexpr int kMaxJobs = 1024;
constexpr int kMaxShards = 100000;

// A count from `low` to `high`, else UsageError naming the option.
int CountOption(std::string_view option, const std::string& text, int low, int high) {
  int n = 0;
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

// A real number with '.' or ',', else UsageError naming the option.
long double RealOption(std::string_view option, const std::string& text) {
  std::string normal = text;
  std::replace(normal.begin(), normal.end(), ',', '.');
  try {
    return ParseReal(normal, ".");
  } catch (const ConversionError&) {
    throw BadNumber(option, ConversionError::Kind::Real, text);
  }
}

// A run option of a sweep or search outside the range its field accepts, which the window's
// clamping would silently turn into another flight.
void CheckFieldRange(std::string_view option, const std::string& text, long double low,
                     long double high, std::string_view unit) {
  const long double v = ParseReal(text, ".");
  if (v < low || v > high) {
    throw UsageError(std::string(option) + ": " + QuotedText(text) + " is outside " +
                         FormatFixed(low, 1, ".") + " to " + FormatFixed(high, 1, ".") + " " +
                         std::string(unit) + ", the field's range",
                     false);
  }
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
    "usage: orvask-cli summary|log|track|render|export|sweep|sweep-merge|find-free-return "
    "[options]\n"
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
    "sweep: runs every start speed and angle of a grid on all cores\n"
    "  --speed FROM:TO:STEP, --angle FROM:TO:STEP  the grid, both ends included (speed 2.7 to\n"
    "                      3.3 km/s, angle 0 to 360 degrees, days 0 to 15, else exit 2)\n"
    "  --csv FILE          one row per run in grid order ('-' for standard output)\n"
    "  --png FILE          a map of the sweep, drawn as --map says\n"
    "  --map MAP           moon (closest approach), return (Earth distance of the return),\n"
    "                      final (Earth distance at the end) or outcome (default)\n"
    "  --return-re RE      a return counts within RE Earth radii of the centre (default 2)\n"
    "  --jobs N            worker threads (default: the cores this process may use)\n"
    "  --shard K/N         only the K-th of N parts of the grid, for sweep-merge\n"
    "  --refine LEVELS     then split LEVELS times the cells bordering another outcome into\n"
    "                      2 x 2, down to 0.001 km/s x 0.1 degrees; the refined runs follow\n"
    "                      as rows (index from the grid's size on), the map shows the finest\n"
    "                      cells\n"
    "  --quiet             no progress bar on a terminal\n"
    "sweep-merge PART.csv ... --csv FILE [--png FILE --map MAP]: the parts of one sweep,\n"
    "  each row exactly once, as the whole sweep would have written them\n"
    "find-free-return: searches speed and angle round --speed and --angle for a free return\n"
    "  --moon-km KM        wanted closest approach to the Moon's centre (default 2000, at\n"
    "                      least the radius 1737.4)\n"
    "  --days DAYS         flight duration (default 10: a return takes longer than 5.57)\n"
    "  --return-re RE, --jobs N  as for sweep\n"
    "  prints found_speed, found_angle, then the summary of that flight\n"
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
    "sweep columns: index,speed_km_s,angle_deg,outcome,moon_closest_km,moon_closest_h,\n"
    "  earth_return_km,earth_return_h,earth_return_at_end,impact,impact_h,earth_end_re,steps,\n"
    "  fault; outcome free-return, moon-impact, earth-impact, no-return or fault.\n"
    "Exit status: 0 done; 1 find-free-return found no free return in its range;\n"
    "  2 bad input or an output that could not be written;\n"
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
    if (arg == "--png") {
      o.pngPath = value();
      continue;
    }
    if (arg == "--map") {
      o.map = value();
      if (std::find(kMaps.begin(), kMaps.end(), o.map) == kMaps.end())
        throw UsageError("--map: unknown map " + QuotedText(o.map) +
                         " (moon, return, final or outcome)");
      continue;
    }
    if (arg == "--quiet") {
      o.quiet = flag();
      continue;
    }
    if (arg == "--jobs") {
      o.jobs = CountOption(arg, value(), 1, kMaxJobs);
      continue;
    }
    if (arg == "--shard") {
      const std::string text = value();
      const auto slash = text.find('/');
      if (slash == std::string::npos)
        throw UsageError("--shard: " + QuotedText(text) + " is not K/N", false);
      const int n = CountOption("--shard", text.substr(slash + 1), 1, kMaxShards);
      const int k = CountOption("--shard", text.substr(0, slash), 1, n);
      o.shard = Shard{k, n};
      continue;
    }
    if (arg == "--return-re") {
      const std::string text = value();
      o.returnEarthRadii = RealOption(arg, text);
      if (o.returnEarthRadii < 1 || o.returnEarthRadii > 100) {
        throw UsageError("--return-re: " + QuotedText(text) + " is outside 1 to 100 Earth radii",
                         false);
      }
      o.returnRe = FormatFixed(o.returnEarthRadii, 3, ".");
      while (o.returnRe.back() == '0')
        o.returnRe.pop_back();
      if (o.returnRe.back() == '.')
        o.returnRe.pop_back();
      continue;
    }
    if (arg == "--moon-km") {
      const std::string text = value();
      o.moonKm = RealOption(arg, text);
      if (o.moonKm < kMoonRadius || o.moonKm > 1e6L) {
        throw UsageError("--moon-km: " + QuotedText(text) +
                             " is outside 1737.4 (the Moon's surface) to 1000000 km",
                         false);
      }
      continue;
    }
    if (arg == "--every") {
      o.every = CountOption(arg, value(), 1, std::numeric_limits<int>::max());
      continue;
    }
    if (arg == "--repeat") {
      o.repeat = CountOption(arg, value(), 1, kMaxRepeat);
      continue;
    }
    if (arg == "--refine") {
      o.refine = CountOption(arg, value(), 0, kMaxRefine);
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
    if (o.command == "sweep-merge") {
      o.parts.push_back(arg);
      continue;
    }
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
  const bool sweep = o.command == "sweep";
  if (sweep || o.command == "sweep-merge") {
    if (o.csvPath.empty() && o.pngPath.empty())
      throw UsageError(o.command + " needs --csv FILE or --png FILE");
    if (o.shard && !o.pngPath.empty())
      throw UsageError("--png: a part of a sweep has no map; draw it with sweep-merge");
  }
  if (o.refine > 0 && !sweep)
    throw UsageError("--refine is an option of sweep only");
  if (o.refine > 0 && o.shard)
    throw UsageError("--refine: a part of a sweep is not refined; refine the whole sweep");
  if (o.command == "sweep-merge" && o.parts.empty())
    throw UsageError("sweep-merge needs the part files");
  if (sweep) {
    const auto& speed = typed[Index(Field::StartGeschw)];
    const auto& angle = typed[Index(Field::StartWinkel)];
    if (!speed || !angle)
      throw UsageError("sweep needs --speed FROM:TO:STEP and --angle FROM:TO:STEP");
    try {
      o.grid = {ParseGridAxis("--speed", *speed, 2.7L, 3.3L),
                ParseGridAxis("--angle", *angle, 0, 360)};
    } catch (const std::invalid_argument& e) {
      throw UsageError(e.what(), false);
    }
    if (o.grid.size() > kMaxSweepRuns)
      throw UsageError("sweep: more than " + std::to_string(kMaxSweepRuns) + " runs", false);
    const ParameterTexts defaults = DefaultParameterTexts(".");
    for (const Field f : {Field::StartGeschw, Field::StartWinkel}) {
      o.texts[Index(f)] = defaults[Index(f)];
      typed[Index(f)].reset();
    }
  }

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
  if (o.command == "find-free-return" && !typed[Index(Field::Flugdauer)])
    o.texts[Index(Field::Flugdauer)] = FormatFixed(kFinderDays, 2, ".");
  if (sweep || o.command == "find-free-return") {
    if (!sweep) {
      CheckFieldRange("--speed", o.texts[Index(Field::StartGeschw)], 2.7L, 3.3L, "km/s");
      CheckFieldRange("--angle", o.texts[Index(Field::StartWinkel)], 0, 360, "degrees");
    }
    CheckFieldRange("--days", o.texts[Index(Field::Flugdauer)], 0, 15, "days");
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
