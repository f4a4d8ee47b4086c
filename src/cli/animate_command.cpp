/*
 * Runs one flight, replays it as frames and gives the encoded results to WriteOutputs as one set.
 * The encoder is checked before the flight is run, and the frame count and the frames folder
 * before anything is encoded, so that a bad request fails early. The encoded bytes stay in memory
 * until that last call, so a fault, a refusal or a signal during encoding ends the command before
 * WriteOutputs is reached.
 */
#include "cli/animate_command.hpp"

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "animation/animation_encoding.hpp"
#include "cli/file_outputs.hpp"
#include "cli/gui_session.hpp"
#include "cli/interruption.hpp"

namespace orvask::cli {
namespace {

// A folder holding frames of another, longer animation would mix the two.
void RefuseOtherFrames(const std::string& folder, std::int64_t count) {
  // With `ec` a folder that does not exist yet gives an empty loop instead of an exception.
  std::error_code ec;
  const std::regex frame("frame-([0-9]{5})\\.png");
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::smatch m;
    const std::string name = entry.path().filename().string();
    // With a count of 120, frame-00119.png is let through and frame-00120.png is refused.
    if (std::regex_match(name, m, frame) && std::stoll(m[1].str()) >= count) {
      throw std::runtime_error("--frames: " + folder + " holds " + name +
                               " of another animation; give an empty folder");
    }
  }
}

}  // namespace

AnimatedFlight AnimatedFlightOf(const Options& o) {
  AnimatedFlight flight;
  flight.model = o.model;
  ParameterTexts texts = o.texts;
  ReadStartParameters(texts, ".", flight.parameters);
  flight.parameters.burns = o.burns;
  return flight;
}

std::optional<FloatingPointError> AnimateFlight(const Options& o, int& argc, char** argv) {
  if (o.videoFormat)
    CheckEncoder(*o.videoFormat);
  const GuiSession gui(argc, argv);
  const InterruptCatcher catcher;

  FlightPicture flight;
  try {
    // The replay's speed with '.', as render --replay writes it.
    flight = AnimationOfFlight(AnimatedFlightOf(o), o.view, ".");
  } catch (const FloatingPointError& e) {
    return e;
  }
  const FramePlan plan = PlanFrames(flight.picture->ticks(), o.pace);
  CheckFrameCount(plan, o.pace);
  if (!o.framesDir.empty())
    RefuseOtherFrames(o.framesDir, plan.frames);

  // The picture is moved away here, so its ticks had to be read for the plan first.
  AnimationFrames frames(std::move(flight.picture), plan, flight.stepSeconds);
  AnimationTargets targets;
  targets.video = o.videoFormat;
  if (o.videoSize)
    targets.size = QSize(o.videoSize->first, o.videoSize->second);
  targets.pngFrames = !o.framesDir.empty();
  EncodedAnimation encoded;
  try {
    // The encoder asks this between steps; false after a signal ends it with AnimationCancelled,
    // which becomes Interrupted.
    encoded = EncodeAnimation(frames, targets, o.pace.fps,
                              [&](std::int64_t, std::int64_t) { return !catcher.Interrupted(); });
  } catch (const AnimationCancelled&) {
    throw Interrupted(CaughtSignal());
  }

  std::vector<PathOutput> outputs;
  if (!o.animationOut.empty())
    outputs.push_back({o.animationOut, std::move(encoded.video), "--out"});
  for (FrameFile& f : encoded.frames) {
    outputs.push_back({(std::filesystem::path(o.framesDir) / f.name).string(), std::move(f.bytes),
                       "--frames", true});
  }
  WriteOutputs(outputs);
  return std::nullopt;
}

}  // namespace orvask::cli
