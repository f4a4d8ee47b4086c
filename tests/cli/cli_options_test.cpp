/*
 * Gives argument lists straight to ParseOptions, without starting the program, and checks the
 * Options it returns or the UsageError it throws. Most tests are tables: a loop parses each row
 * and compares the whole message, so a changed word in a message needs its row changed too. A row
 * that should be refused but is accepted is reported, and the loop goes on with the next. Later
 * tests put a valid start before each row's own arguments, so that only the added options can be
 * at fault.
 */
#include <gtest/gtest.h>

#include "cli/cli_options.hpp"
#include "run/number_text.hpp"

namespace orvask::cli {
namespace {

TEST(ParseOptions, DefaultsAreTheWindowTexts) {
  const Options o = ParseOptions({"summary"});
  // The texts stand in a fixed order: speed, angle, days, braking factor, braking hours, and a
  // sixth that none of the options tried here changes.
  const ParameterTexts expected = {"3.088", "226.0", "5.57", "1.0", "66.0", "16"};
  EXPECT_EQ(o.texts, expected);
  EXPECT_EQ(o.repeat, 1);
}

// Options may stand before and after the command, and a value may follow as the next word or after
// "=". A decimal comma is stored as a dot, so "3,05" becomes "3.05", while other texts stay as
// typed: "8" does not become "8.0".
TEST(ParseOptions, CommaOrDotAndBothSpellings) {
  const Options o = ParseOptions({"--speed", "3,05", "log", "--angle=230.5", "--days", "8",
                                  "--brake", "0,2", "--brake-hours=70,25"});
  EXPECT_EQ(o.command, "log");
  const ParameterTexts expected = {"3.05", "230.5", "8", "0.2", "70.25", "16"};
  EXPECT_EQ(o.texts, expected);
}

// --help and --version need no command and win over a missing or incomplete one.
TEST(ParseOptions, HelpAndVersionStandAlone) {
  const struct {
    std::vector<std::string> args;
    bool help;
    bool version;
  } cases[] = {{{"--help"}, true, false},
               {{"-h", "render"}, true, false},
               {{"--version"}, false, true},
               {{"render", "--version"}, false, true},
               // Found by fuzzing: the parameters are not read, so a bad one does not matter.
               {{"--version", "log", "--days", "0.0r"}, false, true}};
  // The cases cover both orders, the flag before the command and after it, since neither may
  // depend on what was read first.
  for (const auto& c : cases) {
    const Options o = ParseOptions(c.args);
    EXPECT_EQ(o.help, c.help) << c.args[0];
    EXPECT_EQ(o.version, c.version) << c.args[0];
  }
}

// Every mistake names what was wrong; the program puts "orvask-cli: " before it.
TEST(ParseOptions, MessagesNameTheOption) {
  using namespace std::string_literals;
  // The arguments are std::string and some literals end in s, because a NUL inside a C string
  // would cut it short: "3\0x"s has three characters. The messages show such characters escaped,
  // with NUL as \0, a newline as \n, 0x7f as \x7f, and a quote or backslash behind a backslash, so
  // an error stays on one line. Numbers just past a limit, such as -6371.001 or 31 levels, fix
  // where the range ends.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{}, "no command given"},
      {{"fly"}, "unknown command 'fly'"},
      {{"summary", "log"}, "more than one command: 'log'"},
      {{"summary", "--warp", "9"}, "unknown option '--warp'"},
      {{"summary", "--warp=9"}, "unknown option '--warp=9'"},
      {{"summary", "--speed"}, "--speed: value missing (nothing follows)"},
      {{"summary", "--angle", "--days", "3"},
       "--angle: value missing (next comes the option '--days')"},
      {{"summary", "--out", "-h"}, "--out: value missing (next comes the option '-h')"},
      {{"summary", "--replay=yes"}, "--replay: takes no value, got 'yes'"},
      {{"summary", "--draw=1"}, "--draw: takes no value, got '1'"},
      {{"log", "--draw"}, "--draw is an option of summary only"},
      {{"summary", "--json=yes"}, "--json: takes no value, got 'yes'"},
      {{"render"}, "render needs --out DIR"},
      {{"render", "--out", "x", "--format", "gif"},
       "--format: unknown format 'gif' (png, ppm or bmp)"},
      {{"summary", "--repeat", "0"}, "--repeat: '0' is not a count from 1 to 10000"},
      {{"summary", "--repeat=10001"}, "--repeat: '10001' is not a count from 1 to 10000"},
      {{"summary", "--repeat", "1.5"}, "--repeat: '1.5' is not a valid integer value"},
      // Found by fuzzing: --every took a text that is no number as a crash, not a message.
      {{"export", "--csv", "-", "--every", "x"}, "--every: 'x' is not a valid integer value"},
      {{"export", "--csv", "-", "--every", "0"},
       "--every: '0' is not a count from 1 to 2147483647"},
      {{"render", "--out", "x", "--frame", "inertial"},
       "--frame: unknown frame 'inertial' (rotating or models)"},
      {{"export"}, "export needs --csv FILE or --oem FILE"},
      {{"summary", "--speed", "3,0,8"}, "--speed: '3,0,8' is not a valid floating point value"},
      {{"summary", "--angle", "abc"}, "--angle: 'abc' is not a valid floating point value"},
      {{"summary", "--days="}, "--days: '' is not a valid floating point value"},
      {{"summary", "--brake-hours", "1e"},
       "--brake-hours: '1e' is not a valid floating point value"},
      {{"summary", "--brake", "1e99999"}, "--brake: '1e99999' is not a valid floating point value"},
      {{"summary", "--speed", "3\0x"s}, R"(--speed: '3\0x' is not a valid floating point value)"},
      {{"summary", "--speed", "a'b\\c\n\x7f"},
       R"(--speed: 'a\'b\\c\n\x7f' is not a valid floating point value)"},
      {{"summary", "--nul\0"s}, R"(unknown option '--nul\0')"},
      {{"summary", "--brake-hours", "1e30"},
       "--brake-hours: Invalid floating point operation (braking time out of range)"},
      {{"summary", "--brake-hours", "-2.6e15"},
       "--brake-hours: Invalid floating point operation (braking time out of range)"},
      {{"summary", "--corridor", "-6371.001:60"},
       "--corridor: '-6371.001:60' is not LOW:HIGH with LOW below HIGH, from -6371 to 100000 km"},
      {{"summary", "--corridor", "10:100000.1"},
       "--corridor: '10:100000.1' is not LOW:HIGH with LOW below HIGH, from -6371 to 100000 km"},
      {{"find-free-return", "--perilune-alt", "-0.001"},
       "--perilune-alt: '-0.001' is outside 0 to 10000 km"},
      {{"find-free-return", "--perigee-alt", "10000.001"},
       "--perigee-alt: '10000.001' is outside 0 to 10000 km"},
      // A table of more levels than this would be refused by its own reader.
      {{"sweep", "--speed", "3", "--angle", "1", "--csv", "-", "--refine", "31"},
       "--refine: '31' is not a count from 0 to 30"},
  };
  for (const auto& c : cases) {
    try {
      ParseOptions(c.args);
      // Reached only when ParseOptions returned normally. ADD_FAILURE records the failure without
      // leaving the test, so one run shows every row that is wrongly accepted.
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const UsageError& e) {
      // The expected message is a std::string, so this compares the characters and not two
      // pointers.
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

// Each command takes the options of its own table, each once; elsewhere they are refused with
// the command named, not ignored.
TEST(ParseOptions, OptionsBelongToTheirCommand) {
  // The wording depends on how many commands take the option: with one it reads "is an option of
  // sweep only", with several it lists them. Giving a new command one of these options therefore
  // changes the messages expected here. A repeated option is refused even when it has no value, as
  // --draw, or is spelled once with a space and once with "=".
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"summary", "--csv", "x.csv"},
       "--csv is not an option of summary (it is one of export, sweep and sweep-merge)"},
      {{"summary", "--out", "d"},
       "--out is not an option of summary (it is one of render and animate)"},
      {{"summary", "--png", "p.png"},
       "--png is not an option of summary (it is one of sweep and sweep-merge)"},
      {{"summary", "--shard", "1/2"}, "--shard is an option of sweep only"},
      {{"summary", "--jobs", "2"},
       "--jobs is not an option of summary (it is one of sweep, find-free-return and "
       "find-correction)"},
      {{"log", "--every", "2"}, "--every is an option of export only"},
      {{"track", "--json"},
       "--json is not an option of track (it is one of summary, find-free-return and "
       "find-correction)"},
      {{"export", "--csv", "x", "--out", "d"},
       "--out is not an option of export (it is one of render and animate)"},
      {{"find-free-return", "--csv", "x"},
       "--csv is not an option of find-free-return (it is one of export, sweep and sweep-merge)"},
      {{"render", "--out", "d", "--repeat", "2"}, "--repeat is an option of summary only"},
      {{"sweep", "--speed", "3", "--angle", "1", "--csv", "-", "--out", "d"},
       "--out is not an option of sweep (it is one of render and animate)"},
      {{"render", "--out", "d", "--fps", "2"}, "--fps is an option of animate only"},
      {{"sweep-merge", "a.csv", "--csv", "-", "--speed", "3"},
       "--speed is not an option of sweep-merge (it is one of summary, log, track, render, "
       "export, sweep, find-free-return, find-correction and animate)"},
      {{"summary", "--days", "1", "--days", "2"}, "--days: given more than once"},
      {{"summary", "--draw", "--draw"}, "--draw: given more than once"},
      {{"render", "--out", "a", "--out=b"}, "--out: given more than once"},
      {{"--version=1"}, "--version: takes no value, got '1'"},
      {{"--help=all"}, "--help: takes no value, got 'all'"},
      {{"summary", "extra"}, "summary takes no word 'extra'"},
      {{"summary", "--", "--days"}, "summary takes no word '--days'"},
  };
  for (const auto& c : cases) {
    try {
      ParseOptions(c.args);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const UsageError& e) {
      EXPECT_EQ(e.what(), c.message);
      // The error carries the command it arose in, which is the first word of every row that has
      // one. It is empty for rows such as "--version=1", where no command was given.
      EXPECT_EQ(e.command(), c.args[0].starts_with("-") ? "" : c.args[0]) << c.message;
    }
  }
  // After "--" every word is an operand, also one that looks like an option.
  const Options merge = ParseOptions({"sweep-merge", "--csv", "m.csv", "--", "-odd.csv", "--b"});
  // The "--" itself is not among the operands, and --csv before it is still read as an option.
  EXPECT_EQ(merge.parts, (std::vector<std::string>{"-odd.csv", "--b"}));
  EXPECT_EQ(merge.csvPath, "m.csv");
  // --help after a command is that command's help, whatever else is wrong.
  const Options help = ParseOptions({"sweep", "--help", "--repeat", "0"});
  // Here --repeat 0 would be refused twice over, as an option of summary only and as a count below
  // 1, yet the help is given.
  EXPECT_TRUE(help.help);
  EXPECT_EQ(help.command, "sweep");
}

// A sweep that cannot be run as asked is refused while the options are read, before any run.
TEST(ParseOptions, SweepsRefusedBeforeTheyRun) {
  // One speed and one angle make a valid grid of a single run, so each refusal below comes from
  // the options added to it.
  const std::vector<std::string> point{"sweep", "--speed", "3.0", "--angle", "1"};
  const struct {
    // A shard is written PART/COUNT with parts numbered from 1, so both 0/3 and 4/3 fall outside,
    // and the message gives the count as the upper end.
    std::vector<std::string> more;
    std::string message;
  } cases[] = {
      {{"--shard", "1/2", "--png", "m.png"},
       "--png: a part of a sweep has no map; draw it with sweep-merge"},
      {{"--shard", "4/3", "--csv", "-"}, "--shard: '4' is not a count from 1 to 3"},
      {{"--shard", "0/3", "--csv", "-"}, "--shard: '0' is not a count from 1 to 3"},
      {{"--refine", "1", "--resume", "p.csv", "--csv", "-"},
       "--resume: not with --refine; finish the sweep, then run it with --refine"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each row keeps the options of one case out of the next.
    std::vector<std::string> args = point;
    args.insert(args.end(), c.more.begin(), c.more.end());
    try {
      ParseOptions(args);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const UsageError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
  // 1001 × 1001 runs are too many, 1000 × 1000 are not.
  try {
    // Both ends of a range count. From 2.7 to 3.3 in steps of 0.0006 there are 1000 steps and so
    // 1001 speeds, and 0 to 360 by 0.36 gives 1001 angles: 1002001 runs.
    ParseOptions({"sweep", "--speed", "2.7:3.3:0.0006", "--angle", "0:360:0.36", "--csv", "-"});
    ADD_FAILURE() << "1001 x 1001 accepted";
  } catch (const UsageError& e) {
    EXPECT_EQ(std::string(e.what()), "sweep: more than 1000000 runs");
  }
  // Each range ends one step earlier, at 3.2994 and 359.64, which leaves 1000 values each. Exactly
  // 1000000 runs are accepted, so the limit itself is allowed.
  EXPECT_EQ(ParseOptions(
                {"sweep", "--speed", "2.7:3.2994:0.0006", "--angle", "0:359.64:0.36", "--csv", "-"})
                .grid.size(),
            1'000'000);
}

// An option that would have no effect with the others given is refused, naming what it needs.
TEST(ParseOptions, OptionsWithoutEffectAreRefused) {
  // Neither start names an output; each row adds one or, where --map stands without --png, a table
  // only. Each refused pair has a counterpart that is accepted, so a rule that refused --map
  // altogether would fail here.
  const std::vector<std::string> sweep{"sweep", "--speed", "3.0", "--angle", "1"};
  const std::vector<std::string> merge{"sweep-merge", "a.csv"};
  const struct {
    std::vector<std::string> start;
    std::vector<std::string> more;
    const char* message;  // none: accepted
  } cases[] = {
      {sweep, {"--map", "moon", "--csv", "-"}, "--map needs --png"},
      {merge, {"--csv", "b.csv", "--map", "perigee"}, "--map needs --png"},
      {sweep, {"--map", "moon", "--png", "m.png"}, nullptr},
      {merge, {"--png", "m.png", "--map", "perigee"}, nullptr},
      {{"animate", "--out", "a.gif", "--view", "models"},
       {"--model", "converged"},
       "--model needs another --view than models, which shows both models"},
      {{"animate", "--out", "a.gif", "--view", "rotating"}, {"--model", "converged"}, nullptr},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.start;
    args.insert(args.end(), c.more.begin(), c.more.end());
    try {
      ParseOptions(args);
      // Getting here is right only for a row without a message. The text after << is evaluated
      // only when the check fails, and then c.message is not null.
      EXPECT_EQ(c.message, nullptr) << "accepted: " << c.message;
    } catch (const UsageError& e) {
      // EXPECT_STREQ compares the characters and takes a null pointer as unequal to any string, so
      // a refused row that should be accepted fails the check without a crash.
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// animate's options: an output with a known extension, one pace, sizes only for video, and
// limits named; what is taken is read into the options.
TEST(ParseOptions, AnimationsRefusedBeforeTheyRun) {
  // Some rows pass one check to reach the next. A rate of 60 is within 1 to 60, but a GIF's delay
  // of 2 hundredths gives 50 frames a second and the next shorter one 100. Likewise 3000 seconds
  // is within the range, but at 60 frames a second makes 180000 frames, above the 7200 allowed.
  const struct {
    std::vector<std::string> more;
    std::string message;
  } cases[] = {
      {{}, "animate needs --out FILE or --frames DIR"},
      {{"--out", "f.avi"},
       "--out: 'f.avi' has no extension of a format (.mp4, .webm or .gif; PNG frames with "
       "--frames DIR)"},
      {{"--out", "f.gif", "--fps", "0"}, "--fps: '0' is not a count from 1 to 60"},
      {{"--out", "f.gif", "--fps", "60"},
       "--fps: a GIF shows at most 50 frames a second (its delays are whole hundredths)"},
      {{"--out", "f.mp4", "--seconds", "1000000"},
       "--seconds: '1000000' is outside 0.001 to 3600 s"},
      {{"--out", "f.mp4", "--seconds", "3000", "--fps", "60"},
       "--seconds: 180000 frames at 60 a second, at most 7200"},
      {{"--out", "f.mp4", "--seconds", "2", "--hours-per-second", "10"},
       "--seconds and --hours-per-second both set the pace; give one"},
      {{"--out", "f.mp4", "--hours-per-second", "0"},
       "--hours-per-second: '0' is outside 0.001 to 100000 hours a second"},
      {{"--out", "f.gif", "--size", "640x480"},
       "--size: only for an .mp4 or .webm --out (a GIF and PNG frames keep the views' pixels)"},
      {{"--frames", "d", "--size", "640x480"},
       "--size: only for an .mp4 or .webm --out (a GIF and PNG frames keep the views' pixels)"},
      {{"--out", "f.mp4", "--size", "641x480"},
       "--size: '641x480' has an odd side (video needs "
       "even ones)"},
      {{"--out", "f.mp4", "--size", "640"}, "--size: '640' is not WIDTHxHEIGHT"},
      {{"--out", "f.mp4", "--view", "side"},
       "--view: unknown view 'side' (transfer, moon, earth, window, rotating or models)"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"animate"};
    args.insert(args.end(), c.more.begin(), c.more.end());
    try {
      ParseOptions(args);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const UsageError& e) {
      EXPECT_EQ(e.what(), c.message);
      EXPECT_EQ(e.command(), "animate");
    }
  }
  // The extension is matched whatever its case, and a video and a folder of frames can be asked
  // for together. The size is then allowed, because the output is a .webm.
  const Options o =
      ParseOptions({"animate", "--out", "a/Flight.WebM", "--frames", "f", "--view", "models",
                    "--fps", "24", "--seconds", "12.5", "--size", "1280x720"});
  EXPECT_EQ(o.videoFormat, VideoFormat::WebM);
  EXPECT_EQ(o.view, AnimationView::Models);
  EXPECT_EQ(o.pace.kind, AnimationPace::Kind::Seconds);
  // The pace is held in whole thousandths, so 12.5 seconds is 12500; the least value accepted,
  // 0.001, is one unit.
  EXPECT_EQ(o.pace.thousandths, 12500);
  EXPECT_EQ(o.pace.fps, 24);
  EXPECT_EQ(o.videoSize, (std::pair{1280, 720}));
  // Frames alone are enough of an output, and the pace takes a decimal comma too: 2,5 hours a
  // second is 2500 thousandths.
  const Options pace = ParseOptions({"animate", "--frames", "f", "--hours-per-second", "2,5"});
  EXPECT_EQ(pace.pace.kind, AnimationPace::Kind::HoursPerSecond);
  EXPECT_EQ(pace.pace.thousandths, 2500);
}

// A value the window clamps is said, as the window's rule uses it; the run gets the text.
TEST(ParseOptions, ClampedValuesAreSaid) {
  // The value used need not be the nearest end of the range: a speed of 3,5 gives 3.000 and not
  // 3.3, and an angle of 400 gives 220.0. Each note quotes the value as typed, comma included, and
  // has as many decimals as that field uses. The last row sits on the ends of the ranges, which
  // count as inside and give no note.
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> notes;
  } cases[] = {
      {{"summary", "--speed", "3,5"},
       {"--speed 3,5 is outside 2.7\u20133.3; the window's rule uses 3.000"}},
      {{"log", "--angle", "400", "--days", "-1", "--brake", "5"},
       {"--angle 400 is outside 0\u2013360; the window's rule uses 220.0",
        "--days -1 is outside 0\u201315; the window's rule uses 1.00",
        "--brake 5 is outside 0\u20131; the window's rule uses 1.0"}},
      {{"sweep", "--speed", "3", "--angle", "1", "--csv", "-", "--brake", "-0.5"},
       {"--brake -0.5 is outside 0\u20131; the window's rule uses 0.0"}},
      {{"summary", "--speed", "3.3", "--angle", "0", "--days", "15", "--brake", "0"}, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseOptions(c.args).notes, c.notes) << c.args[1];
}

TEST(ParseOptions, EdgesThatAreAccepted) {
  EXPECT_EQ(ParseOptions({"summary", "--repeat", "10000"}).repeat, 10000);
  // The text stays "-5" although it lies outside the window's range; clamping is told in the notes
  // and does not change the stored text.
  EXPECT_EQ(ParseOptions({"summary", "--speed", "-5"}).texts[Index(Field::StartGeschw)], "-5");
  // 2^63 s is the first braking time that cannot be rounded; just below it is a plain value.
  EXPECT_NO_THROW(ParseOptions({"summary", "--brake-hours", "2.5e15"}));
  // Far below the smallest positive double, about 4.9e-324, yet not refused as invalid, unlike the
  // overflowing 1e99999.
  EXPECT_NO_THROW(ParseOptions({"summary", "--speed", "3.362e-4932"}));
  // The ends of the documented ranges: a corridor down to the Earth's centre, target altitudes
  // from the surface, the most refinement levels.
  EXPECT_EQ(ParseOptions({"summary", "--corridor", "-6371:-100"}).corridor,
            (Corridor{-6371, -100}));
  EXPECT_EQ(ParseOptions({"summary", "--corridor", "-50:100000"}).corridor,
            (Corridor{-50, 100000}));
  const Options find =
      ParseOptions({"find-free-return", "--perilune-alt", "0", "--perigee-alt", "10000"});
  EXPECT_EQ(find.periluneAlt, 0);
  EXPECT_EQ(find.perigeeAlt, 10000);
  EXPECT_EQ(ParseOptions({"find-free-return", "--perigee-alt", "0"}).perigeeAlt, 0);
  EXPECT_EQ(ParseOptions({"sweep", "--speed", "3", "--angle", "1", "--csv", "-", "--refine", "30"})
                .refine,
            30);
}

}  // namespace
}  // namespace orvask::cli
