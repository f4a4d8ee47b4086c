/*
 * Looks names and views up in the one table kAnimationViews, so a new row there serves both
 * directions.
 */
#include "animation/animation_view.hpp"

#include <algorithm>

namespace orvask {

std::optional<AnimationView> AnimationViewFromName(std::string_view name) {
  const auto* row = std::find_if(kAnimationViews.begin(), kAnimationViews.end(),
                                 [&](const AnimationViewRow& r) { return r.name == name; });
  if (row == kAnimationViews.end())
    return std::nullopt;
  return row->view;
}

std::string_view AnimationViewName(AnimationView view) {
  for (const AnimationViewRow& r : kAnimationViews) {
    if (r.view == view)
      return r.name;
  }
  // Reached only by a value without a row, which gets an empty name.
  return {};
}

}  // namespace orvask
