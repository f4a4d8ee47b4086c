/*
 * Turns command-line options into fields of Options by way of constant tables: an option's row
 * pairs its name and help with a setter, and a command's row points at its table of option rows
 * and its notes. FindCommand and FindOption lead from the typed names to a row, whose setter
 * converts the text and writes it into the shared ParseState, or throws UsageError when the text
 * does not fit. Run parameters are the exception: they are stored as text, unchecked. Setters see
 * one option at a time, in whatever order they are called, and just SetBurn and SetPace build on
 * what an earlier option left. HelpText fills the tokens in a row's help with the current defaults
 * and limits.
 */
#include "cli/command_table.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "cli/option_values.hpp"
#include "flight/constants.hpp"
#include "sweep/free_return_targeter.hpp"
#include "sweep/sweep_refine.hpp"

namespace orvask::cli {
namespace {

// This list and the two below are named both by the setter that checks a value and by the option's
// row, so a name added here is accepted and offered together. The help texts spell the names out
// by hand and need the same edit.
constexpr std::array<std::string_view, 5> kMaps{"moon", "return", "final", "perigee", "outcome"};
constexpr std::array<std::string_view, 3> kFormats{"png", "ppm", "bmp"};
constexpr std::array<std::string_view, 2> kFrames{"rotating", "models"};

// The names of animate's views, in the order of their table.
constexpr std::array<std::string_view, kAnimationViews.size()> kViewNames = [] {
  // Filled at compile time from kAnimationViews, so a view added to that table becomes a valid
  // --view without a second list to keep in step.
  std::array<std::string_view, kAnimationViews.size()> names{};
  for (std::size_t i = 0; i < names.size(); ++i)
    names[i] = kAnimationViews[i].name;
  return names;
}();

// `value` when it is one of `choices`; else refused naming them ("--map: unknown map 'x' (moon,
// return, final, perigee or outcome)").
std::string Choice(std::string_view option, std::string_view what,
                   std::span<const std::string_view> choices, const std::string& value) {
  // An exact comparison: case and blanks count, so 'PNG' is not 'png'.
  if (std::find(choices.begin(), choices.end(), value) != choices.end())
    return value;
  std::string list;
  // The separator goes before each name: nothing before the first, " or " before the last, ", "
  // between. Three formats give "png, ppm or bmp", two frames "rotating or models". The test for
  // the first comes first, so a list of one name gets no " or ".
  for (std::size_t i = 0; i < choices.size(); ++i)
    list += std::string(i == 0                    ? ""
                        : i + 1 == choices.size() ? " or "
                                                  : ", ") +
            std::string(choices[i]);
  throw UsageError(std::string(option) + ": unknown " + std::string(what) + " " +
                   QuotedText(value) + " (" + list + ")");
}

// The highest altitude the targeter takes: far beyond any free return.
constexpr long double kMaxTargetAltitude = 10000;

// The most worker threads --jobs takes and the most parts --shard splits a sweep into.
constexpr int kMaxJobs = 1024;
constexpr int kMaxShards = 100000;

// A parameter option: the text with '.' for the run, as typed for messages.
template <Field F>
void SetParameter(ParseState& s, std::string_view, const std::string& value) {
  // Works on the whole text, so a sweep's grid passes through the same setter: 1,5:2,5:0,1 becomes
  // 1.5:2.5:0.1. Nothing is checked here, and a text that is no number is stored as it stands.
  std::string normal = value;
  std::replace(normal.begin(), normal.end(), ',', '.');
  s.o.texts[Index(F)] = normal;
  // The untouched text under the same index as the normalised one, so that a message about the
  // parameter can quote the comma the user typed.
  s.typed[Index(F)] = value;
}

// The lower bound 1 means that a summary has at least one run to report; the upper one is the
// kMaxRepeat the header publishes.
void SetRepeat(ParseState& s, std::string_view name, const std::string& value) {
  s.o.repeat = CountOption(name, value, 1, kMaxRepeat);
}

// A flag: being called is the whole information, so the value is ignored. The same holds for the
// other setters that leave both name and value unnamed.
void SetDraw(ParseState& s, std::string_view, const std::string&) {
  s.o.draw = true;
}

void SetJson(ParseState& s, std::string_view, const std::string&) {
  s.o.json = true;
}

void SetCheckStep(ParseState& s, std::string_view, const std::string&) {
  s.o.checkStep = true;
}

void SetModel(ParseState& s, std::string_view name, const std::string& value) {
  // Choice throws for a name outside kModelNames before the lookup, so the dereference below rests
  // on ModelFromName knowing each name in that list. A model added to one must be added to the
  // other.
  const std::optional<Model> model = ModelFromName(Choice(name, "model", kModelNames, value));
  s.o.model = *model;
  // Set even for the default model, which is how "--model designed" stays distinguishable from no
  // --model at all.
  s.o.modelGiven = true;
}

// Adds to the list instead of replacing a value, which is why the row of --burn is marked
// repeatable.
void SetBurn(ParseState& s, std::string_view name, const std::string& value) {
  try {
    // Both the parsing and the appending stand inside the try, so a malformed burn and one that
    // does not fit the burns before it reach the user in the same form, as a UsageError with the
    // option's name in front.
    AppendBurn(s.o.burns, ParseBurn(value));
  } catch (const BurnError& e) {
    throw UsageError(std::string(name) + ": " + e.what());
  }
}

// The --out of render, a folder. The --out of animate is a file and has its own setter,
// SetAnimationOut; which of the two runs depends on the command's table.
void SetOut(ParseState& s, std::string_view, const std::string& value) {
  s.o.outDir = value;
}

// The default "png" lives in Options, so this runs just for an explicit --format.
void SetFormat(ParseState& s, std::string_view name, const std::string& value) {
  s.o.format = Choice(name, "format", kFormats, value);
}

void SetReplay(ParseState& s, std::string_view, const std::string&) {
  s.o.replay = true;
}

void SetFrame(ParseState& s, std::string_view name, const std::string& value) {
  s.o.frame = Choice(name, "frame", kFrames, value);
}

// Shared by export, sweep and sweep-merge. A '-' for standard output is stored like a file name;
// telling the two apart is left to whoever opens the output.
void SetCsv(ParseState& s, std::string_view, const std::string& value) {
  s.o.csvPath = value;
}

void SetEvery(ParseState& s, std::string_view name, const std::string& value) {
  // The minimum is 1 because a step interval of 0 would select nothing meaningful; the maximum is
  // simply what the int field can hold.
  s.o.every = CountOption(name, value, 1, std::numeric_limits<int>::max());
}

void SetOem(ParseState& s, std::string_view, const std::string& value) {
  s.o.oemPath = value;
}

// The parsed epoch replaces the default, and the flag records that it was asked for, since an
// epoch equal to the default could not show that by itself.
void SetEpoch(ParseState& s, std::string_view, const std::string& value) {
  const std::optional<CalendarEpoch> epoch = ParseCalendarEpoch(value);
  if (!epoch)
    throw UsageError("--epoch: " + QuotedText(value) +
                     " is not a date and time YYYY-MM-DDThh:mm:ss[.fff]");
  s.o.epoch = *epoch;
  s.o.epochGiven = true;
}

// A name for the message: 1 to 64 printable ASCII characters, no blank at either end.
std::string ObjectText(std::string_view name, const std::string& value) {
  // The range from blank to tilde is printable ASCII. A byte above 127 is refused whether char is
  // signed (it is then negative, below the blank) or unsigned (above the tilde), so UTF-8 letters
  // do not pass.
  const bool printable =
      std::all_of(value.begin(), value.end(), [](char c) { return c >= ' ' && c <= '~'; });
  // The test for an empty text has to come first: front() and back() are undefined on an empty
  // string, and the short circuit keeps them from being reached. Blanks inside the name are
  // allowed, as in the default ORVASK PROBE.
  if (value.empty() || value.size() > 64 || !printable || value.front() == ' ' ||
      value.back() == ' ')
    throw UsageError(std::string(name) + ": " + QuotedText(value) +
                     " is not 1 to 64 printable ASCII characters");
  return value;
}

// Shares objectGiven with SetObjectId: the flag says that at least one of the two was given, not
// which.
void SetObjectName(ParseState& s, std::string_view name, const std::string& value) {
  s.o.objectName = ObjectText(name, value);
  s.o.objectGiven = true;
}

void SetObjectId(ParseState& s, std::string_view name, const std::string& value) {
  s.o.objectId = ObjectText(name, value);
  s.o.objectGiven = true;
}

void SetPng(ParseState& s, std::string_view, const std::string& value) {
  s.o.pngPath = value;
}

// mapGiven records the option even when it repeats the default "outcome", because a --map without
// --png is to be told apart from no --map.
void SetMap(ParseState& s, std::string_view name, const std::string& value) {
  s.o.map = Choice(name, "map", kMaps, value);
  s.o.mapGiven = true;
}

void SetQuiet(ParseState& s, std::string_view, const std::string&) {
  s.o.quiet = true;
}

// The lower bound is 1, so the 0 that stands for all cores in Options is what remains when --jobs
// is left out, not a value to type.
void SetJobs(ParseState& s, std::string_view name, const std::string& value) {
  s.o.jobs = CountOption(name, value, 1, kMaxJobs);
}

// Unlike the other counts this one starts at 0, the same as leaving the option out: the grid
// without refinement.
void SetRefine(ParseState& s, std::string_view name, const std::string& value) {
  s.o.refine = CountOption(name, value, 0, kMaxRefineLevels);
}

void SetShard(ParseState& s, std::string_view, const std::string& value) {
  // Splits at the first slash. In "1/2/3" the part after it is "2/3", which then has to pass as a
  // count.
  const auto slash = value.find('/');
  if (slash == std::string::npos)
    throw UsageError("--shard: " + QuotedText(value) + " is not K/N");
  // N is read before K because it is K's upper limit. For "3/8" N becomes 8 and K is checked
  // against 1 to 8; "9/8" fails on K, and "1/0" already on N.
  const int n = CountOption("--shard", value.substr(slash + 1), 1, kMaxShards);
  const int k = CountOption("--shard", value.substr(0, slash), 1, n);
  s.o.shard = Shard{k, n};
}

void SetResume(ParseState& s, std::string_view, const std::string& value) {
  s.o.resumePath = value;
}

// LOW:HIGH in km, LOW below HIGH, each from −6371 (the Earth's centre) to 100000.
void SetCorridor(ParseState& s, std::string_view name, const std::string& value) {
  // The split is at the first colon, so "10:60" gives a low of 10 and a high of 60. Braces
  // evaluate from left to right, so if both halves are bad, LOW is the one reported.
  const auto colon = value.find(':');
  if (colon == std::string::npos)
    throw UsageError("--corridor: " + QuotedText(value) + " is not LOW:HIGH (km)");
  const Corridor c{RealOption(name, value.substr(0, colon)),
                   RealOption(name, value.substr(colon + 1))};
  // With LOW below HIGH established, one outer limit for each end is enough to bound both. Equal
  // ends such as 10:10 are refused, and the negated comparison also refuses a NaN, for which low <
  // high is false.
  if (!(c.low < c.high) || c.low < -kEarthRadius || c.high > 100000) {
    throw UsageError("--corridor: " + QuotedText(value) +
                     " is not LOW:HIGH with LOW below HIGH, from -6371 to 100000 km");
  }
  s.o.corridor = c;
}

// A target altitude of the targeter, from 0 to kMaxTargetAltitude km.
long double TargetAltitude(std::string_view name, const std::string& value) {
  const long double km = RealOption(name, value);
  if (km < 0 || km > kMaxTargetAltitude) {
    throw UsageError(std::string(name) + ": " + QuotedText(value) + " is outside 0 to " +
                     ShortestDecimal(kMaxTargetAltitude) + " km");
  }
  return km;
}

// The flag matters to find-correction, where a target that was not given is not aimed at;
// find-free-return can work from the default in periluneAlt.
void SetPeriluneAlt(ParseState& s, std::string_view name, const std::string& value) {
  s.o.periluneAlt = TargetAltitude(name, value);
  s.o.periluneGiven = true;
}

void SetPerigeeAlt(ParseState& s, std::string_view name, const std::string& value) {
  s.o.perigeeAlt = TargetAltitude(name, value);
  s.o.perigeeGiven = true;
}

// The correction's time: hours as a burn takes them.
void SetAt(ParseState& s, std::string_view name, const std::string& value) {
  try {
    // Borrows the burn parser with a prograde and a normal part of 0, so the time is rounded
    // exactly as a --burn at the same hour would be: "12.5" is parsed as "12.5:0:0" and gives
    // 45000 s. This relies on ParseBurn accepting a burn of zero size.
    s.o.correctionAt = ParseBurn(value + ":0:0").t;
  } catch (const BurnError&) {
    // Reads the text again as a plain number to find the right message. A text that is no number
    // is meant to end here with RealOption's own error; for a number the sign decides between the
    // two reasons below.
    const long double hours = RealOption(name, value);
    throw UsageError(std::string(name) + ": " + QuotedText(value) + " is not " +
                     (hours < 0 ? "from 0 on" : "within the seconds' range") + " (hours)");
  }
}

void SetMaxDeltaV(ParseState& s, std::string_view name, const std::string& value) {
  const long double limit = RealOption(name, value);
  // 0 is refused and kMaxBurnDeltaV itself accepted. Written as a negation so that a NaN, which
  // compares false with everything, is refused too.
  if (!(limit > 0) || limit > kMaxBurnDeltaV) {
    throw UsageError(std::string(name) + ": " + QuotedText(value) + " is not above 0 and at most " +
                     ShortestDecimal(kMaxBurnDeltaV) + " km/s");
  }
  s.o.maxDeltaV = limit;
}

// animate's --out: a file, its format by the extension.
void SetAnimationOut(ParseState& s, std::string_view, const std::string& value) {
  // Decides the format before the path is stored, so animationOut is filled just when videoFormat
  // holds a value. The message points to --frames because PNG output goes to a folder and has no
  // file extension to go by.
  s.o.videoFormat = VideoFormatOfPath(value);
  if (!s.o.videoFormat)
    throw UsageError("--out: " + QuotedText(value) +
                     " has no extension of a format (.mp4, .webm or .gif; PNG frames with "
                     "--frames DIR)");
  s.o.animationOut = value;
}

void SetFrames(ParseState& s, std::string_view, const std::string& value) {
  s.o.framesDir = value;
}

void SetView(ParseState& s, std::string_view name, const std::string& value) {
  // The names in kViewNames come from kAnimationViews, so the lookup that is dereferenced here
  // depends on AnimationViewFromName using that same table.
  s.o.view = *AnimationViewFromName(Choice(name, "view", kViewNames, value));
}

void SetFps(ParseState& s, std::string_view name, const std::string& value) {
  // Checks the general range alone. The lower rate a GIF allows depends on --out, which may still
  // follow on the command line.
  s.o.pace.fps = CountOption(name, value, 1, kMaxFps);
}

// A positive decimal in thousandths, from 0.001 to `high`.
std::int64_t Thousandths(std::string_view name, const std::string& value, long double high,
                         std::string_view unit) {
  const long double v = RealOption(name, value);
  // Both ends are allowed. The lower limit keeps the rounded result at 1 or more, so a pace of
  // zero cannot come out, and the negated form refuses a NaN as well.
  if (!(v >= 0.001L && v <= high)) {
    throw UsageError(std::string(name) + ": " + QuotedText(value) + " is outside 0.001 to " +
                     ShortestDecimal(high) + " " + std::string(unit));
  }
  // Rounds rather than truncates: 14.2 has no exact binary form, and a product a hair below 14200
  // would lose a thousandth in a plain conversion. With the largest limit in use, 100000, the
  // result is 100000000.
  return std::llround(v * 1000);
}

// --seconds and --hours-per-second: one of them sets the pace.
void SetPace(ParseState& s, AnimationPace::Kind kind) {
  // Replay doubles as "no pace chosen yet". The first of the two options moves the kind away from
  // it, and the second then finds it changed, whichever order they come in.
  if (s.o.pace.kind != AnimationPace::Kind::Replay)
    throw UsageError("--seconds and --hours-per-second both set the pace; give one");
  s.o.pace.kind = kind;
}

void SetSeconds(ParseState& s, std::string_view name, const std::string& value) {
  // The pace is claimed before the value is read, so with both options given the conflict is
  // reported even if the second value is bad too. The limit of 3600 is one hour of video.
  SetPace(s, AnimationPace::Kind::Seconds);
  s.o.pace.thousandths = Thousandths(name, value, 3600, "s");
}

void SetHoursPerSecond(ParseState& s, std::string_view name, const std::string& value) {
  // Stores into the same thousandths field as --seconds; kind is what tells a reader whether the
  // number means seconds of video or flight hours per second.
  SetPace(s, AnimationPace::Kind::HoursPerSecond);
  s.o.pace.thousandths = Thousandths(name, value, 100000, "hours a second");
}

// WxH, each side even (4:2:0 video) from 16 to kMaxVideoSide pixels.
void SetSize(ParseState& s, std::string_view, const std::string& value) {
  constexpr int kMaxVideoSide = 4096;
  // Just a lower-case x separates the sides: "1280x720" gives 1280 and 720, while "1280X720" is
  // refused below.
  const auto x = value.find('x');
  const auto side = [&](const std::string& text) {
    const int v = CountOption("--size", text, 16, kMaxVideoSide);
    // 4:2:0 video keeps one colour sample for each 2 x 2 block of pixels, so an odd side would
    // leave half a block. The message quotes the whole WxH, not the side alone.
    if (v % 2 != 0)
      throw UsageError("--size: " + QuotedText(value) + " has an odd side (video needs even ones)");
    return v;
  };
  if (x == std::string::npos)
    throw UsageError("--size: " + QuotedText(value) + " is not WIDTHxHEIGHT");
  // Reached after the test for a missing x, since substr(x + 1) would otherwise wrap round to 0
  // and take the whole text as the height. The width is evaluated, and so reported, first.
  s.o.videoSize = {side(value.substr(0, x)), side(value.substr(x + 1))};
}

// One row shared by summary and the two find commands, so their --json reads the same in each
// help.
constexpr OptionRow kJson{"--json", "",
                          "the same keys and values as one JSON object (numbers as printed, none "
                          "as\nnull, start values also as KEY_text strings)",
                          SetJson};

// A run parameter's option.
template <Field F>
constexpr OptionRow ParameterRow(std::string_view name, std::string_view value,
                                 std::string_view help) {
  // F serves twice: as the template argument it gives each field a setter of its own, since the
  // setters' common signature has no place for a field, and as the row's field it lets HelpText
  // look up the default and limits.
  return {name, value, help, SetParameter<F>, F};
}

// The flight of one run.
constexpr OptionRow kSpeed =
    ParameterRow<Field::StartGeschw>("--speed", "KM_S", "start speed increase (default {initial})");
constexpr OptionRow kAngle =
    ParameterRow<Field::StartWinkel>("--angle", "DEGREES", "start angle (default {initial})");
constexpr OptionRow kDays =
    ParameterRow<Field::Flugdauer>("--days", "DAYS", "flight duration (default {initial})");
constexpr OptionRow kBrake = ParameterRow<Field::Brems>(
    "--brake", "FACTOR", "braking factor {low}..{high} (default {initial})");
constexpr OptionRow kBrakeHours = ParameterRow<Field::BremsLOI>(
    "--brake-hours", "H", "braking time in hours after injection (default {initial})");
// The two empty braces skip the field and the choices, which a burn does not have, to reach the
// final true that marks the option as repeatable.
constexpr OptionRow kBurn{"--burn",
                          "H:PRO:NOR",
                          "an impulsive burn H hours after injection (rounded as the braking\n"
                          "time), PRO km/s along the velocity and NOR km/s 90 degrees counter-\n"
                          "clockwise from it, at the end of the step that starts there;\n"
                          "repeatable, up to 8, in time order",
                          SetBurn,
                          {},
                          {},
                          true};
// The last member repeats the list SetModel checks against. The log command and sweep-merge have
// rows of their own with the same setter, because the option needs another explanation there.
constexpr OptionRow kModel{"--model",
                           "MODEL",
                           "designed (default: the window's step) or converged (the same\n"
                           "equations integrated to convergence)",
                           SetModel,
                           {},
                           kModelNames};

// A sweep's grid and what all its runs share.
constexpr OptionRow kSweepSpeed = ParameterRow<Field::StartGeschw>(
    "--speed", "FROM:TO:STEP", "start speeds, both ends included ({low} to {high} km/s)");
// The same field and setter as kAngle, but the text is a range. It lands whole in texts; the
// SweepGrid in Options is not filled by this row.
constexpr OptionRow kSweepAngle = ParameterRow<Field::StartWinkel>(
    "--angle", "FROM:TO:STEP", "start angles, both ends included ({low} to {high} degrees)");
constexpr OptionRow kSweepDays = ParameterRow<Field::Flugdauer>(
    "--days", "DAYS", "flight duration (default {initial}, {low} to {high})");
// The 10:60 is plain text, not a token HelpText replaces, so a change of the Corridor default
// needs an edit here. The same goes for the other defaults written out as numbers in these tables.
constexpr OptionRow kCorridor{"--corridor", "LOW:HIGH",
                              "the entry corridor: perigee altitudes in km of a free return\n"
                              "(default 10:60)",
                              SetCorridor};
constexpr OptionRow kJobs{"--jobs", "N", "worker threads (default: the cores this process may use)",
                          SetJobs};
// Differs from export's --csv in its help alone; both use SetCsv.
constexpr OptionRow kTableCsv{"--csv", "FILE",
                              "one row per run in grid order ('-' for standard output), its\n"
                              "description in FILE.json",
                              SetCsv};
constexpr OptionRow kPng{"--png", "FILE", "a map of the sweep, drawn as --map says", SetPng};
constexpr OptionRow kMap{"--map",
                         "MAP",
                         "moon (closest approach), return (Earth distance of the return),\n"
                         "final (Earth distance at the end), perigee (the return's perigee\n"
                         "altitude, the corridor marked) or outcome (default)",
                         SetMap,
                         {},
                         kMaps};

// The array's size is deduced, so a row can be added freely. Within one table a name must occur
// once, because FindOption returns the first match and a second row would be unreachable.
constexpr std::array kSummaryOptions{
    kSpeed,
    kAngle,
    kDays,
    kBrake,
    kBrakeHours,
    kBurn,
    kModel,
    OptionRow{"--repeat", "N", "run N times in one process, add compute_ms_min", SetRepeat},
    OptionRow{"--draw", "",
              "run as the window's GO does, all drawing included, and time it as the\n"
              "window's Rechenzeit does",
              SetDraw},
    kCorridor,
    kJson,
    OptionRow{"--check-step", "",
              "run again at half the step (designed) or a tenfold tighter tolerance\n"
              "(converged), print how far the closest Moon approach and the Earth return\n"
              "move",
              SetCheckStep},
};
// The plain run options without extras, used as they are by track. A new parameter of the flight
// has to be added here and in each other table that lists these rows.
constexpr std::array kFlightOptions{kSpeed, kAngle, kDays, kBrake, kBrakeHours, kBurn, kModel};
constexpr std::array kLogOptions{
    kSpeed,
    kAngle,
    kDays,
    kBrake,
    kBrakeHours,
    kBurn,
    OptionRow{"--model",
              "MODEL",
              "designed (default) or converged, which has no step control: its log\n"
              "is empty",
              SetModel,
              {},
              kModelNames},
};
// --out takes SetOut here, for a folder made when missing; compare kAnimateOptions, where the same
// name means a file.
constexpr std::array kRenderOptions{
    kSpeed,
    kAngle,
    kDays,
    kBrake,
    kBrakeHours,
    kBurn,
    kModel,
    OptionRow{"--out", "DIR", "folder for transfer, moon and earth pictures (made when missing)",
              SetOut},
    OptionRow{"--format", "FMT", "png (default), ppm or bmp", SetFormat, {}, kFormats},
    OptionRow{"--replay", "", "apply the whole animation replay first", SetReplay},
    OptionRow{"--frame",
              "FRAME",
              "rotating: also rotating.FMT, the flight in the frame turning with the\n"
              "Moon; models: rotating.FMT and models.FMT, both models' flights in that\n"
              "frame side by side (designed left) with L1-L5 and the zero-velocity curve",
              SetFrame,
              {},
              kFrames},
};
// The --epoch and --object- rows describe just the message written by --oem. Their setters leave
// flags behind, so that their use without --oem can be noticed once the whole line has been read.
constexpr std::array kExportOptions{
    kSpeed,
    kAngle,
    kDays,
    kBrake,
    kBrakeHours,
    kBurn,
    kModel,
    OptionRow{"--csv", "FILE", "the states as CSV into FILE ('-' for standard output)", SetCsv},
    OptionRow{"--every", "N", "every N-th step (default 1), and always the final state", SetEvery},
    OptionRow{"--oem", "FILE",
              "the states as an orbit ephemeris message (CCSDS OEM 2.0, keyword =\n"
              "value) into FILE ('-' for standard output): the probe and the Moon,\n"
              "geocentric, km and km/s",
              SetOem},
    OptionRow{"--epoch", "TIME",
              "--oem: the injection's epoch, YYYY-MM-DDThh:mm:ss[.fff] TDB (default\n"
              "2000-01-01T12:00:00)",
              SetEpoch},
    OptionRow{"--object-name", "NAME", "--oem: the probe's OBJECT_NAME (default ORVASK PROBE)",
              SetObjectName},
    OptionRow{"--object-id", "ID", "--oem: the probe's OBJECT_ID (default ORVASK-1)", SetObjectId},
};
// Speed and angle are the range rows, the duration is a single value for all runs, and the
// braking, burn and model rows are the ones a single flight uses.
constexpr std::array kSweepOptions{
    kSweepSpeed,
    kSweepAngle,
    kSweepDays,
    kBrake,
    kBrakeHours,
    kBurn,
    kModel,
    kCorridor,
    kTableCsv,
    kPng,
    kMap,
    kJobs,
    OptionRow{"--shard", "K/N", "only the K-th of N parts of the grid, for sweep-merge", SetShard},
    OptionRow{"--refine", "LEVELS",
              "then split LEVELS times the cells whose return crosses a corridor\n"
              "limit against a neighbour's (steep, free, high) into 2 x 2, down to\n"
              "0.001 km/s x 0.1 degrees; the refined runs follow as rows (index\n"
              "from the grid's size on), the map shows the finest cells",
              SetRefine},
    OptionRow{"--quiet", "", "no progress bar on a terminal", SetQuiet},
    OptionRow{"--resume", "PARTIAL",
              "finish the interrupted sweep whose partial table is PARTIAL (the same\n"
              "options): only its missing rows are run",
              SetResume},
};
// No flight options, since the runs have already been made. --model acts as a check on the parts
// here, which works through modelGiven: without it the default model in Options would look like a
// demand.
constexpr std::array kMergeOptions{
    kTableCsv,
    kPng,
    kMap,
    OptionRow{"--model",
              "MODEL",
              "refuse parts that are not sweeps of this model",
              SetModel,
              {},
              kModelNames},
};
// The defaults of speed, angle and days are not the window's: the guess tokens and {search-days}
// are filled from DefaultGuess and kFreeReturnDays. {initial} in the --days help is the window's
// duration, named for contrast.
constexpr std::array kFindOptions{
    ParameterRow<Field::StartGeschw>("--speed", "KM_S",
                                     "the guess's speed (default {guess-speed}, converged\n"
                                     "{guess-speed-converged})"),
    ParameterRow<Field::StartWinkel>("--angle", "DEGREES",
                                     "the guess's angle (default {guess-angle}, converged\n"
                                     "{guess-angle-converged})"),
    ParameterRow<Field::Flugdauer>(
        "--days", "DAYS",
        "flight duration (default {search-days}: a return takes longer than {initial})"),
    kBrake,
    kBrakeHours,
    kBurn,
    kModel,
    OptionRow{"--perilune-alt", "KM",
              "wanted perilune altitude above the Moon's surface (default 150)", SetPeriluneAlt},
    OptionRow{"--perigee-alt", "KM", "wanted perigee altitude of the return (default 40)",
              SetPerigeeAlt},
    kCorridor,
    kJobs,
    kJson,
};

// Speed and angle are the flight's own values here, not a guess to be improved, hence the plain
// rows. --perilune-alt and --perigee-alt state no default, because which of them was given decides
// what is aimed at.
constexpr std::array kCorrectionOptions{
    kSpeed,
    kAngle,
    ParameterRow<Field::Flugdauer>(
        "--days", "DAYS",
        "flight duration (default {search-days}: a return takes longer than {initial})"),
    kBrake,
    kBrakeHours,
    OptionRow{"--burn",
              "H:PRO:NOR",
              "an earlier burn of the flight, as summary takes it",
              SetBurn,
              {},
              {},
              true},
    kModel,
    OptionRow{"--at", "H",
              "the correction's time in hours after injection, rounded as a burn's, after\n"
              "the earlier burns (needed)",
              SetAt},
    OptionRow{"--perilune-alt", "KM", "wanted perilune altitude above the Moon's surface",
              SetPeriluneAlt},
    OptionRow{"--perigee-alt", "KM",
              "wanted perigee altitude of the return (with neither: the corridor's\n"
              "middle)",
              SetPerigeeAlt},
    OptionRow{"--max-dv", "KM_S", "the largest |dv| the correction may have (default 1)",
              SetMaxDeltaV},
    kCorridor,
    kJobs,
    kJson,
};

// --seconds and --hours-per-second exclude each other through SetPace. --size does nothing to a
// GIF or to PNG frames by its own description, and the setter does not look at the format.
constexpr std::array kAnimateOptions{
    kSpeed,
    kAngle,
    kDays,
    kBrake,
    kBrakeHours,
    kBurn,
    kModel,
    OptionRow{"--out", "FILE",
              "the animation as .mp4 (H.264), .webm (VP9) or .gif (every colour\n"
              "exact), the format by the extension",
              SetAnimationOut},
    OptionRow{"--frames", "DIR", "every frame as DIR/frame-00000.png, ... (made when missing)",
              SetFrames},
    OptionRow{"--view",
              "VIEW",
              "transfer (default), moon, earth, window (the three side by side),\n"
              "rotating (the flight in the frame turning with the Moon, a marker\n"
              "moving) or models (both models' flights so)",
              SetView,
              {},
              kViewNames},
    OptionRow{"--fps", "N", "frames a second, 1 to 60 (default 30; a GIF at most 50)", SetFps},
    OptionRow{"--seconds", "S", "the whole flight in S seconds", SetSeconds},
    OptionRow{"--hours-per-second", "H",
              "H flight hours a second (default: the window's replay, 14.2)", SetHoursPerSecond},
    OptionRow{"--size", "WxH",
              "the video's size in pixels, even sides (.mp4 and .webm; the views\n"
              "scaled to fit, default their own)",
              SetSize},
};

// Printed text of a command, not of an option: HelpText works on an option's help alone, so a
// token in braces would stay as it is in these notes.
constexpr std::string_view kAnimateNotes =
    "Each frame is the view as the window's replay shows it at that moment, with the\n"
    "moment's time in a strip below; the first frame is the view after the run, the last\n"
    "the whole replay (as render --replay writes it).\n";

constexpr std::string_view kSummaryNotes =
    "Besides the step-start figures (moon_min_km, moon_min_h) it gives encounters located\n"
    "inside the steps:\n"
    "  moon_closest_km, moon_closest_h   closest approach to the Moon's centre\n"
    "  earth_return_km, earth_return_h   first Earth minimum after it, or none\n"
    "  earth_return_at_end=yes|no        yes: no minimum, still approaching at the end\n"
    "  impact=none|earth|moon, impact_h  first fall below a body's radius (6371, 1737.4 km)\n"
    "Then the pass and the return:\n"
    "  perilune_alt_km, perilune_h       closest Moon approach above its surface\n"
    "  lunar_pass=yes|no                 whether that lies in the sphere of influence (66100 km)\n"
    "  moon_side=far|near|none           far: crossed the Earth-Moon line behind the Moon\n"
    "  perigee_alt_km, perigee_h         the return: first Earth minimum after the perilune\n"
    "  entry_speed_km_s, entry_angle_deg at 122 km altitude, for a perigee below it\n"
    "  outcome=CLASS                     as a sweep's row classes the flight (--corridor)\n"
    "  jacobi_km2_s2, jacobi_drift_km2_s2  the Jacobi integral at the start (and after a\n"
    "                      braking, jacobi_after_braking_km2_s2) and its largest change over\n"
    "                      the flight: conserved by the true motion, so the drift is the\n"
    "                      computation's error\n"
    "  jacobi_l1_km2_s2, l1_open=yes|no  the integral at L1 and whether the flight's lies\n"
    "                      above it, which opens the way past L1 into the Moon's region\n";
// The column list is a hand-kept copy of what the export writes, so a column added, dropped or
// moved there has to be changed here too.
constexpr std::string_view kExportNotes =
    "export columns: step,t_s,x_km,y_km,vx_km_s,vy_km_s,speed_km_s,x_moon_km,y_moon_km,\n"
    "  x_earth_km,y_earth_km,earth_distance_km,moon_distance_km,jacobi_km2_s2; the state at\n"
    "  each step's start, barycentric, 21 significant digits (reads back the exact extended\n"
    "  value), the Jacobi integral with 12 decimals.\n";
// Used for sweep and for sweep-merge, whose merged table has the same columns.
constexpr std::string_view kSweepNotes =
    "sweep columns: index,speed_km_s,angle_deg,outcome,moon_closest_km,moon_closest_h,\n"
    "  earth_return_km,earth_return_h,earth_return_at_end,impact,impact_h,earth_end_re,steps,\n"
    "  fault,perilune_alt_km,perilune_h,lunar_pass,moon_side,perigee_alt_km,perigee_h,\n"
    "  entry_speed_km_s,entry_angle_deg,jacobi_km2_s2,jacobi_drift_km2_s2 (three digits,\n"
    "  1.62e-10); outcome free-return (a lunar pass, then a perigee in the corridor),\n"
    "  steep-return (below it or into the Earth), high-return (above it), moon-impact,\n"
    "  no-lunar-pass (never in the sphere of influence), no-return (no Earth minimum after\n"
    "  the lunar pass) or fault.\n";

constexpr std::string_view kCorrectionNotes =
    "It prints the burn's prograde_km_s and normal_km_s with 20 decimals, delta_v_km_s, burn\n"
    "(the --burn that repeats it exactly), the corrected flight's figures and class, those of\n"
    "the flight without it (uncorrected_), iterations, runs, search_ms. Exit status 1 with the\n"
    "reason when no burn within --max-dv meets the targets to 1 m.\n";

constexpr std::string_view kFindNotes =
    "It prints speed and angle exactly, the figures reached, iterations, runs, search_ms,\n"
    "then window_speed and window_angle (the fields' 3 and 1 decimals) and that flight's\n"
    "figures.\n";

// The order counts for AnyOption, which takes the first command that knows a name. Each row refers
// to the option table and notes above, so these must be defined before it, and command names must
// differ for FindCommand to reach them all.
constexpr std::array kCommands{
    CommandRow{"summary", "", "prints the run's figures as key=value lines", kSummaryOptions,
               kSummaryNotes},
    CommandRow{"log", "", "prints the window's step-control log", kLogOptions},
    CommandRow{"track", "", "prints the recorded track: index, pixels, speed", kFlightOptions},
    CommandRow{"render", "", "writes the window's three views as pictures", kRenderOptions},
    CommandRow{"export", "",
               "writes the state at every step's start as CSV or as an orbit ephemeris\n"
               "message",
               kExportOptions, kExportNotes},
    CommandRow{"sweep", "",
               "runs every start speed and angle of a grid on all cores (else exit 2 for\n"
               "values outside the fields' ranges)",
               kSweepOptions, kSweepNotes},
    CommandRow{"sweep-merge", "PART.csv ...",
               "the parts of one sweep, each row exactly once, as the whole sweep would\n"
               "have written them",
               kMergeOptions, kSweepNotes},
    CommandRow{"find-free-return", "",
               "aims speed and angle from --speed and --angle (or, where that fails, from\n"
               "the best flight of a coarse sweep round them) at a perilune and a perigee\n"
               "altitude (a globalised Newton method)",
               kFindOptions, kFindNotes},
    CommandRow{"find-correction", "",
               "the burn at --at that meets the targets: two exactly, one with the least\n"
               "|dv| (a globalised Newton method)",
               kCorrectionOptions, kCorrectionNotes},
    CommandRow{"animate", "", "writes the flight's replay as a video, a GIF or PNG frames",
               kAnimateOptions, kAnimateNotes},
};

}  // namespace

std::string HelpText(const OptionRow& option) {
  std::string text(option.help);
  // Replaces the first occurrence of a token and does nothing when it is absent, so the calls
  // below can be made for any option. A token used twice in one help would keep its second copy.
  const auto put = [&](std::string_view token, const std::string& value) {
    if (const auto at = text.find(token); at != std::string::npos)
      text.replace(at, token.size(), value);
  };
  if (option.field) {
    const FieldRule& rule = RuleOf(*option.field);
    put("{initial}", InitialFieldText(*option.field, "."));
    // A field without limits leaves {low} and {high} standing in the text, so a help may use them
    // just for a field whose rule has limits.
    if (rule.limits) {
      put("{low}", ShortestDecimal(rule.limits->low));
      put("{high}", ShortestDecimal(rule.limits->high));
    }
  }
  put("{search-days}", ShortestDecimal(kFreeReturnDays));
  for (const Model m : {Model::Designed, Model::Converged}) {
    // The tokens include their closing brace, so "{guess-speed}" does not match inside
    // "{guess-speed-converged}" and the order of the two models does not matter. Three decimals
    // for the speed and one for the angle match the window's fields.
    const std::string model = m == Model::Designed ? "" : "-converged";
    put("{guess-speed" + model + "}", FormatFixed(DefaultGuess(m).speed, 3, "."));
    put("{guess-angle" + model + "}", FormatFixed(DefaultGuess(m).angle, 1, "."));
  }
  return text;
}

// A view of the constant table, which lasts as long as the program, so the caller may keep it and
// pointers to its rows.
std::span<const CommandRow> Commands() {
  return kCommands;
}

// An exact match on the whole name, with no abbreviations; nullptr for a name that is not in the
// table, which the caller has to test for.
const CommandRow* FindCommand(std::string_view name) {
  const auto* c = std::find_if(kCommands.begin(), kCommands.end(),
                               [&](const CommandRow& row) { return row.name == name; });
  return c == kCommands.end() ? nullptr : c;
}

// The name is compared with its leading dashes, as the rows hold it. The pointer leads into the
// command's own table, so it stays valid for as long as that table does, and it is nullptr when
// this command lacks the option, even if another has it.
const OptionRow* FindOption(const CommandRow& command, std::string_view name) {
  const auto o = std::find_if(command.options.begin(), command.options.end(),
                              [&](const OptionRow& row) { return row.name == name; });
  return o == command.options.end() ? nullptr : &*o;
}

// Tells an option that exists for some command from one that exists for none. For a shared name
// the row is that of the first command in kCommands: "--out" gives render's folder option, not
// animate's file, so the row's setter and help need not suit the command at hand.
const OptionRow* AnyOption(std::string_view name) {
  for (const CommandRow& c : kCommands) {
    if (const OptionRow* o = FindOption(c, name))
      return o;
  }
  return nullptr;
}

}  // namespace orvask::cli
