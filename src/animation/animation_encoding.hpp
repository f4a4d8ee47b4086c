#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "animation/animation_frames.hpp"
#include "animation/video_encoder.hpp"

// An animation's frames drawn and encoded: one video or GIF, or PNG frames on all cores.

namespace orvask {

// Told after each frame how many are done of how many; returns false to stop.
using AnimationProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// The progress callback stopped the animation.
class AnimationCancelled : public std::runtime_error {
 public:
  AnimationCancelled() : std::runtime_error("animation cancelled") {}
};

struct FrameFile {
  std::string name;  // frame-00000.png, …
  std::string bytes;
};

// What to make of the frames: one video or GIF, PNG files, or both.
struct AnimationTargets {
  std::optional<VideoFormat> video;
  std::optional<QSize> size;  // of an MP4 or WebM, as VideoSettings takes it
  bool pngFrames = false;
  int threads = 0;  // that encode the PNG files; 0: every core
};

struct EncodedAnimation {
  std::string video;  // the file's bytes
  std::vector<FrameFile> frames;
};

// Draws every frame once and encodes it for each target.
EncodedAnimation EncodeAnimation(AnimationFrames& frames, const AnimationTargets& targets, int fps,
                                 const AnimationProgress& progress = {});

}  // namespace orvask
