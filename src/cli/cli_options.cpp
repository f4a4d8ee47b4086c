/*
 * Turns the command line's words into Options in stages, or throws a UsageError. SplitWords sorts
 * the words into operands and options before the command is known, so options may stand on either
 * side of it. Parse then finds the command, runs the setter of each option's table row and lets
 * CheckCommand test the options together. The stages after the split share a ParseState, which
 * keeps the text typed for a field beside the options, so that messages can quote it and defaults
 * can be told from typed values.
 */
#include "cli/cli_options.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <string_view>

#include "cli/command_table.hpp"
#include "cli/option_values.hpp"
#include "flight/fp_fault.hpp"
#include "run/number_text.hpp"
#include "sweep/free_return_targeter.hpp"

namespace orvask::cli {
namespace {

// A word that is an option rather than a value; "-5" is a value.
bool IsOptionWord(std::string_view word) {
  // A bare "--" counts too, so a value that starts with two dashes has to be given as
  // --name=value, which is not tested here.
  return word.starts_with("--") || word == "-h";
}

// A known option given to a command whose table does not hold it.
UsageError NotAnOptionOf(std::string_view name, const CommandRow& command) {
  // The commands that do take the option, so that the message can point to them.
  std::vector<std::string_view> owners;
  for (const CommandRow& c : Commands()) {
    if (FindOption(c, name))
      owners.push_back(c.name);
  }
  if (owners.size() == 1)
    return UsageError(std::string(name) + " is an option of " + std::string(owners[0]) + " only");
  std::string list;
  // Joins the names as a sentence does: three owners a, b, c give "a, b and c", two give "a and
  // b".
  for (std::size_t i = 0; i < owners.size(); ++i)
    list += std::string(i == 0                   ? ""
                        : i + 1 == owners.size() ? " and "
                                                 : ", ") +
            std::string(owners[i]);
  return UsageError(std::string(name) + " is not an option of " + std::string(command.name) +
                    " (it is one of " + list + ")");
}

// Limits as "2.7–3.3".
std::string RangeText(const FieldLimits& l) {
  return ShortestDecimal(l.low) + "\u2013" + ShortestDecimal(l.high);
}

struct ClampedField {
  Field field;
  std::string_view option;
};

// The braking factor must stay last: CheckNumbers picks it out alone with subspan(3).
constexpr std::array<ClampedField, 4> kClampedFields{{
    {Field::StartGeschw, "--speed"},
    {Field::StartWinkel, "--angle"},
    {Field::Flugdauer, "--days"},
    {Field::Brems, "--brake"},
}};

// A note for each typed value that the window's rule replaces; `fields` says which fields the
// command takes as the window does (the others are refused outside their range).
void NoteClamping(ParseState& s, std::span<const ClampedField> fields) {
  for (const ClampedField& c : fields) {
    // A default is not noted, nor is a field without a clamping rule.
    const auto& typed = s.typed[Index(c.field)];
    const std::optional<FieldLimits> l = ClampingOf(c.field);
    if (!typed || !l)
      continue;
    // CheckNumbers has parsed this text before, so a text that is no number was reported there
    // under its option's name.
    const long double v = ParseReal(s.o.texts[Index(c.field)], ".");
    if (v >= l->low && v <= l->high)
      continue;
    // The value used comes from the rule and need not be the limit that was crossed, so the note
    // states it. Both limits themselves are inside: with 2.7–3.3, a typed 3.3 gives no note and
    // 3.4 gives one with aboveHigh.
    const long double used = v > l->high ? l->aboveHigh : l->belowLow;
    s.o.notes.push_back(std::string(c.option) + " " + *typed + " is outside " + RangeText(*l) +
                        "; the window's rule uses " +
                        FormatFixed(used, RuleOf(c.field).decimals, "."));
  }
}

// One option word as given, before its command is known.
struct GivenOption {
  std::string name;
  std::string value;  // empty for a flag
};

// The options and operands of the words; --help, -h and --version are set at once.
void SplitWords(const std::vector<std::string>& args, Options& o, std::vector<GivenOption>& given,
                std::vector<std::string>& operands) {
  // Set by a bare "--"; the words after it are operands even when they start with a dash.
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    if (optionsEnded || !arg.starts_with("-")) {
      operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    std::optional<std::string> inlineValue;
    // The split is at the first '=', so --out=a=b gives the value "a=b". Words with a single dash
    // are not split.
    if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
      inlineValue = arg.substr(eq + 1);
      arg.resize(eq);
    }
    const auto noValue = [&] {
      // An empty value counts as one: "--help=" is refused as well.
      if (inlineValue)
        throw UsageError(arg + ": takes no value, got " + QuotedText(*inlineValue));
    };
    if (arg == "--help" || arg == "-h") {
      noValue();
      o.help = true;
      continue;
    }
    if (arg == "--version") {
      noValue();
      o.version = true;
      continue;
    }
    // Looked up without regard to the command, which may still follow; whether the command takes
    // the option is tested in Parse. The row is needed now to know whether the next word is a
    // value.
    const OptionRow* row = AnyOption(arg);
    if (row == nullptr)
      throw UsageError("unknown option " + QuotedText(args[i]));
    // A row without a value text is a flag.
    if (row->value.empty()) {
      noValue();
      given.push_back({arg, {}});
      continue;
    }
    if (inlineValue) {
      given.push_back({arg, *inlineValue});
      continue;
    }
    if (i + 1 >= args.size())
      throw UsageError(arg + ": value missing (nothing follows)");
    if (IsOptionWord(args[i + 1]))
      throw UsageError(arg + ": value missing (next comes the option " + QuotedText(args[i + 1]) +
                       ")");
    // Steps over the value, so that the loop does not take it for an operand on its next turn.
    given.push_back({arg, args[++i]});
  }
}

// animate's options together: an output, a size only for a video that takes it, a model only
// for a view of one flight.
void CheckAnimation(const Options& o) {
  if (o.animationOut.empty() && o.framesDir.empty())
    throw UsageError("animate needs --out FILE or --frames DIR");
  // Without --out there is no video format, so --size with --frames alone is refused too.
  if (o.videoSize && !(o.videoFormat && TakesVideoSize(*o.videoFormat)))
    throw UsageError(
        "--size: only for an .mp4 or .webm --out (a GIF and PNG frames keep the views' pixels)");
  if (o.view == AnimationView::Models && o.modelGiven)
    throw UsageError("--model needs another --view than models, which shows both models");
  if (o.videoFormat == VideoFormat::Gif && o.pace.fps > kMaxGifFps)
    throw UsageError("--fps: a GIF shows at most " + std::to_string(kMaxGifFps) +
                     " frames a second (its delays are whole hundredths)");
  if (o.pace.kind == AnimationPace::Kind::Seconds) {
    // Rounded to the nearest frame, halves up: 2.5 seconds at 25 frames a second are (2500 × 25 +
    // 500) / 1000 = 63 frames, for 62.5.
    const std::int64_t frames = (o.pace.thousandths * o.pace.fps + 500) / 1000;
    if (frames > kMaxFrames)
      throw UsageError("--seconds: " + std::to_string(frames) + " frames at " +
                       std::to_string(o.pace.fps) + " a second, at most " +
                       std::to_string(kMaxFrames));
  }
}

// The options a command cannot do without, and those it cannot take together.
void CheckRequired(const Options& o) {
  if (o.command == "render" && o.outDir.empty())
    throw UsageError("render needs --out DIR");
  if (o.command == "export") {
    if (o.csvPath.empty() && o.oemPath.empty())
      throw UsageError("export needs --csv FILE or --oem FILE");
    // Both being empty was refused just above, so equal texts mean one path given twice. The texts
    // are compared, not the files they lead to.
    if (o.csvPath == o.oemPath)
      throw UsageError("--oem: the same output as --csv");
    if (o.oemPath.empty() && (o.epochGiven || o.objectGiven))
      throw UsageError(std::string(o.epochGiven ? "--epoch" : "--object-name and --object-id") +
                       ": only with --oem");
  }
  if (o.command == "sweep" || o.command == "sweep-merge") {
    if (o.csvPath.empty() && o.pngPath.empty())
      throw UsageError(o.command + " needs --csv FILE or --png FILE");
    // Comes after the test for some output, so a part with --png alone gets this message and not
    // the one about a missing file.
    if (o.shard && !o.pngPath.empty())
      throw UsageError("--png: a part of a sweep has no map; draw it with sweep-merge");
    if (o.mapGiven && o.pngPath.empty())
      throw UsageError("--map needs --png");
  }
  if (o.refine > 0 && o.shard)
    throw UsageError("--refine: a part of a sweep is not refined; refine the whole sweep");
  if (o.refine > 0 && !o.resumePath.empty())
    throw UsageError("--resume: not with --refine; finish the sweep, then run it with --refine");
  if (o.command == "sweep-merge" && o.parts.empty())
    throw UsageError("sweep-merge needs the part files");
  if (o.command == "find-correction" && !o.correctionAt)
    throw UsageError("find-correction needs --at HOURS");
  if (o.command == "animate")
    CheckAnimation(o);
}

// A sweep's grid from --speed and --angle; its runs' own start values are then the grid's.
void ReadSweepGrid(ParseState& s) {
  Options& o = s.o;
  auto& typed = s.typed;
  const auto& speed = typed[Index(Field::StartGeschw)];
  const auto& angle = typed[Index(Field::StartWinkel)];
  if (!speed || !angle)
    throw UsageError("sweep needs --speed FROM:TO:STEP and --angle FROM:TO:STEP");
  // The axis parser reports a bad axis as std::invalid_argument; as a UsageError it also gets the
  // command's name in ParseOptions.
  try {
    o.grid = {ParseGridAxis("--speed", *speed, Field::StartGeschw),
              ParseGridAxis("--angle", *angle, Field::StartWinkel)};
  } catch (const std::invalid_argument& e) {
    throw UsageError(e.what());
  }
  if (o.grid.size() > kMaxSweepRuns)
    throw UsageError("sweep: more than " + std::to_string(kMaxSweepRuns) + " runs");
  const ParameterTexts defaults = DefaultParameterTexts(".");
  // An axis is no single number. The defaults go back into the texts and the typed values are
  // cleared, so that CheckNumbers, which comes next, can read the texts as a run's start values
  // and does not take the axes for numbers.
  for (const Field f : {Field::StartGeschw, Field::StartWinkel}) {
    o.texts[Index(f)] = defaults[Index(f)];
    typed[Index(f)].reset();
  }
}

// Burns that the flight meets, each where its directions exist.
void CheckBurns(const Options& o, const StartParameters& p) {
  for (const Burn& b : o.burns) {
    // A burn at the very end is refused too: for a flight of 72 h, T is 259200 s, so a burn at
    // 259199 s passes and one at 259200 s does not.
    if (!(static_cast<long double>(b.t) < p.T)) {
      throw UsageError("--burn: " + BurnText(b) + " is not before the flight's end (" +
                       ShortestDecimal(p.T / 3600) + " h)");
    }
    if (b.t == p.tLOI && p.k == 0) {
      throw UsageError("--burn: " + BurnText(b) +
                       " is at the braking time with a braking factor of 0: the probe is at rest "
                       "and has no prograde direction");
    }
  }
}

// A correction the flight meets, after its burns and where its directions exist.
void CheckCorrectionTime(const Options& o, const StartParameters& p) {
  // A burn of no strength, made to carry the time and to have BurnText write it.
  const Burn at{*o.correctionAt, 0, 0};
  // BurnText puts the hours before the first ':', so the cut leaves the time alone, written as it
  // is for a burn.
  const std::string hours = BurnText(at).substr(0, BurnText(at).find(':'));
  if (!(static_cast<long double>(at.t) < p.T)) {
    throw UsageError("--at: " + hours + " h is not before the flight's end (" +
                     ShortestDecimal(p.T / 3600) + " h)");
  }
  // Comparing with the last burn is enough as long as o.burns is in order of time. An equal time
  // is refused as well.
  if (!o.burns.empty() && !(at.t > o.burns.back().t)) {
    throw UsageError("--at: " + hours + " h does not come after the burn " +
                     BurnText(o.burns.back()) + " (a later step than every --burn)");
  }
  if (at.t == p.tLOI && p.k == 0) {
    throw UsageError("--at: " + hours +
                     " h is the braking time with a braking factor of 0: the probe is at rest "
                     "and has no prograde direction");
  }
}

// The numbers of the options, checked as their fields take them: texts that are no numbers,
// values outside the fields' ranges where a command refuses them, notes on clamped ones.
void CheckNumbers(ParseState& s) {
  Options& o = s.o;
  auto& typed = s.typed;
  const bool sweep = o.command == "sweep";
  // Check the numbers up front so that a message quotes the text as typed and names its option.
  for (const OptionRow& row : FindCommand(o.command)->options) {
    // Going through the command's own table makes its order decide which of several bad numbers is
    // reported.
    for (const ClampedField& c : kClampedFields) {
      const std::size_t f = Index(c.field);
      if (row.name != c.option || !typed[f])
        continue;
      try {
        // The result is dropped; the call is there for its exception, which is replaced by one
        // that names the option and quotes the typed text.
        ParseReal(o.texts[f], ".");
      } catch (const ConversionError&) {
        throw BadNumber(c.option, ConversionError::Kind::Real, *typed[f]);
      }
    }
  }
  // The braking time is not among the clamped fields, so it is tested here on its own. Whether it
  // fits an integer shows when the start parameters are read below.
  if (typed[Index(Field::BremsLOI)])
    RealOption("--brake-hours", *typed[Index(Field::BremsLOI)]);
  const bool search = o.command == "find-free-return" || o.command == "find-correction";
  // Both searches have a default duration of their own, put in when --days is not typed and before
  // the range check below.
  if (search && !typed[Index(Field::Flugdauer)])
    o.texts[Index(Field::Flugdauer)] =
        FormatFixed(kFreeReturnDays, RuleOf(Field::Flugdauer).decimals, ".");
  // find-correction gets no guess: untyped start values stay at the general defaults.
  if (o.command == "find-free-return") {
    // The model's own guess where none is given.
    const StartPoint guess = DefaultGuess(o.model);
    if (!typed[Index(Field::StartGeschw)])
      o.texts[Index(Field::StartGeschw)] =
          FormatFixed(guess.speed, RuleOf(Field::StartGeschw).decimals, ".");
    if (!typed[Index(Field::StartWinkel)])
      o.texts[Index(Field::StartWinkel)] =
          FormatFixed(guess.angle, RuleOf(Field::StartWinkel).decimals, ".");
  }
  const std::span<const ClampedField> all = kClampedFields;
  if (sweep || search) {
    // A sweep's speed and angle were taken as grid axes and its texts hold the defaults again, so
    // there is nothing typed to check here.
    if (!sweep) {
      CheckFieldRange("--speed", o.texts[Index(Field::StartGeschw)], Field::StartGeschw, "km/s");
      CheckFieldRange("--angle", o.texts[Index(Field::StartWinkel)], Field::StartWinkel, "degrees");
    }
    CheckFieldRange("--days", o.texts[Index(Field::Flugdauer)], Field::Flugdauer, "days");
    NoteClamping(s, all.subspan(3));  // the braking factor
  } else {
    NoteClamping(s, all);
  }
  // Then read them as the run will: of the fields the options set, only the braking time is
  // rounded to an integer (seconds), which fails beyond the 64-bit range.
  StartParameters parameters;
  try {
    // A copy is read, so that o.texts stay as they were given, for the run to read them itself.
    ParameterTexts texts = o.texts;
    ReadStartParameters(texts, ".", parameters);
  } catch (const FloatingPointError& e) {
    throw UsageError(std::string("--brake-hours: ") + e.what() + " (braking time out of range)");
  }
  // These need the flight's end, the braking time and the braking factor as numbers, so they come
  // after the reading.
  CheckBurns(o, parameters);
  if (o.correctionAt)
    CheckCorrectionTime(o, parameters);
}

// The checks across options, after each option was read.
void CheckCommand(ParseState& s) {
  // The order counts: missing outputs are reported before any number is looked at, and the grid
  // has to be taken out of the texts before CheckNumbers parses them.
  CheckRequired(s.o);
  if (s.o.command == "sweep")
    ReadSweepGrid(s);
  CheckNumbers(s);
}

// `command` is filled as soon as the command is known, so that ParseOptions still has it when a
// later step throws.
Options Parse(const std::vector<std::string>& args, std::string& command) {
  Options o;
  o.texts = DefaultParameterTexts(".");
  std::vector<GivenOption> given;
  std::vector<std::string> operands;
  SplitWords(args, o, given, operands);

  const CommandRow* row = nullptr;
  if (!operands.empty()) {
    row = FindCommand(operands[0]);
    if (row == nullptr)
      throw UsageError("unknown command " + QuotedText(operands[0]));
    o.command = command = operands[0];
    for (std::size_t i = 1; i < operands.size(); ++i) {
      // A second command word gets a message of its own; another stray word is named as not taken.
      // Commands with operands keep their words, even one that is also a command's name, as parts.
      if (row->operands.empty() && FindCommand(operands[i]))
        throw UsageError("more than one command: " + QuotedText(operands[i]));
      if (row->operands.empty())
        throw UsageError(o.command + " takes no word " + QuotedText(operands[i]));
      o.parts.push_back(operands[i]);
    }
  }
  // Help and version need no complete command line, so "sweep --help" passes without a grid or an
  // output. Unknown options and commands were refused before this point.
  if (o.help || o.version)
    return o;
  if (row == nullptr)
    throw UsageError("no command given");

  ParseState state{o, {}};
  // Names already given; a second --speed is an error, while an option marked repeatable passes.
  std::set<std::string, std::less<>> seen;
  for (const GivenOption& g : given) {
    const OptionRow* option = FindOption(*row, g.name);
    // The option is known, or SplitWords would have refused it, but it is not in this command's
    // table.
    if (option == nullptr)
      throw NotAnOptionOf(g.name, *row);
    if (!seen.insert(g.name).second && !option->repeatable)
      throw UsageError(g.name + ": given more than once");
    option->set(state, g.name, g.value);
  }
  CheckCommand(state);
  return o;
}

}  // namespace

// Backslash and quote are escaped so that the end of the text stays plain in a message, and
// control characters so that they show and do not act on the terminal.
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
        // The cast matters where char is signed: bytes from 0x80 up would be negative, fall below
        // 0x20 and be escaped. With it UTF-8 text is kept as it is.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
          // Room for the backslash, the x, two digits and the closing null: byte 0x1b becomes
          // \x1b.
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

// Joined by the compiler, so ORVASK_VERSION has to be defined as a string literal.
const char* const kVersion = "orvask-cli " ORVASK_VERSION "\n";

Options ParseOptions(const std::vector<std::string>& args) {
  std::string command;
  try {
    return Parse(args, command);
  } catch (const UsageError& e) {
    // Rethrown unchanged when no command was recognised or the error already names one; otherwise
    // the command is added, which lets the caller point to that command's help.
    if (command.empty() || !e.command().empty())
      throw;
    throw UsageError(e.what(), command);
  }
}

}  // namespace orvask::cli
