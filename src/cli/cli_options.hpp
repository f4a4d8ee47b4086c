#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/orbit_ephemeris.hpp"
#include "animation/animation_pace.hpp"
#include "animation/animation_view.hpp"
#include "animation/video_format.hpp"
#include "converged/model.hpp"
#include "run/start_parameters.hpp"
#include "sweep/sweep_grid.hpp"
#include "sweep/sweep_table.hpp"

namespace orvask::cli {

// A command line that cannot be used; what() says why, naming the option concerned, without
// the program's name. command(): the command it was for, if one was given, for the hint to
// that command's --help.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& message, std::string command = {})
      : std::runtime_error(message), command_(std::move(command)) {}
  const std::string& command() const { return command_; }

 private:
  std::string command_;
};

// The injection's epoch of an orbit ephemeris message unless --epoch gives one.
inline constexpr std::string_view kDefaultEpoch = "2000-01-01T12:00:00";

// The most runs --repeat takes.
inline constexpr int kMaxRepeat = 10000;

struct Options {
  // summary, log, track, render, export, sweep, sweep-merge, find-free-return, animate
  std::string command;
  ParameterTexts texts;           // with '.' as separator, as they go into the run
  int repeat = 1;                 // summary: runs in one process
  bool draw = false;              // summary: each run with all the window's drawing
  bool json = false;              // summary, find-free-return: one JSON object, not key=value
  bool checkStep = false;         // summary: the flight again at half the step or tighter
  Model model = Model::Designed;  // how the flights are computed
  Burns burns;                    // --burn, in the order given (which is the time order)
  bool modelGiven = false;        // --model was given (sweep-merge checks the parts; animate)
  std::string outDir;             // render
  std::string format = "png";     // render: png, ppm or bmp
  bool replay = false;            // render: apply the whole replay first
  std::string frame;    // render: "rotating" adds the picture in the rotating frame, "models" both
  std::string csvPath;  // export: file, "-" for standard output
  int every = 1;        // export: every N-th step
  std::string oemPath;  // export: the orbit ephemeris message, "-" for standard output
  CalendarEpoch epoch = *ParseCalendarEpoch(kDefaultEpoch);  // export --oem: of the injection
  bool epochGiven = false;
  std::string objectName = "ORVASK PROBE";  // export --oem: the probe's OBJECT_NAME, OBJECT_ID
  std::string objectId = "ORVASK-1";
  bool objectGiven = false;
  SweepGrid grid;               // sweep: --speed and --angle as FROM:TO:STEP
  int jobs = 0;                 // sweep, find-free-return: worker threads, 0 for all cores
  std::optional<Shard> shard;   // sweep: only this part of the grid
  std::string pngPath;          // sweep, sweep-merge: the map
  std::string map = "outcome";  // sweep, sweep-merge: moon, return, final, perigee or outcome
  bool mapGiven = false;        // --map was given (it needs --png)
  bool quiet = false;           // sweep: no progress bar
  std::string resumePath;       // sweep: a partial table whose missing rows to run
  int refine = 0;               // sweep: levels of refinement after the grid
  Corridor corridor;            // summary, sweep, find-free-return: perigee altitudes, km
  std::string animationOut;     // animate: the video or GIF (its format by the extension)
  std::optional<VideoFormat> videoFormat;        // animate: of animationOut
  std::string framesDir;                         // animate: PNG frames
  AnimationView view = AnimationView::Transfer;  // animate
  AnimationPace pace;                            // animate: frames a second and pace
  std::optional<std::pair<int, int>> videoSize;  // animate: --size for .mp4 and .webm
  long double periluneAlt = 150;
  long double perigeeAlt = 40;  // find-free-return: wanted perilune and perigee altitude, km
  bool periluneGiven = false;   // find-correction: --perilune-alt given
  bool perigeeGiven = false;    // find-correction: --perigee-alt given
  std::optional<std::int32_t> correctionAt;  // find-correction: --at as the step time, s
  long double maxDeltaV = 1;       // find-correction: km/s, the largest |Δv| of the correction
  std::vector<std::string> parts;  // sweep-merge: the part files
  bool help = false;               // print the usage (of `command` when given) and stop
  bool version = false;            // print kVersion and stop, like help
  std::vector<std::string> notes;  // values the window's rules clamped, one line each
};

// Parses the arguments after the program name: one command and the options of its table
// (command_table.hpp), each at most once but --burn; after "--" only operands. The parameter
// options take
// '.' or ',' as decimal separator and default to the window's default texts. Every mistake
// throws UsageError: an option of another command naming the command, a parameter text that is
// not a valid number with the window field's message, quoting the text as typed (escaped), a
// braking time that cannot be rounded to seconds with the window's floating-point message,
// both after the option's name.
Options ParseOptions(const std::vector<std::string>& args);

// `text` in single quotes, whole: backslash, quote and control characters (NUL included) as
// C escapes, so that a message shows exactly what was typed.
std::string QuotedText(std::string_view text);

// "orvask-cli VERSION" and a newline; the version is the project's.
extern const char* const kVersion;

}  // namespace orvask::cli
