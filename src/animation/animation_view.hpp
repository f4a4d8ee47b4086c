#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace orvask {

// What an animation shows: one of the window's views, the three side by side as the window
// holds them, or the flight in the rotating frame (one model, or both) with a moving marker.
enum class AnimationView { Transfer, Moon, Earth, Window, Rotating, Models };

struct AnimationViewRow {
  AnimationView view;
  std::string_view name;     // on the command line
  std::string_view caption;  // in the windows
};

inline constexpr std::array<AnimationViewRow, 6> kAnimationViews{{
    {AnimationView::Transfer, "transfer", "Bahngrafik"},
    {AnimationView::Moon, "moon", "Mondnähe"},
    {AnimationView::Earth, "earth", "Erdnähe"},
    {AnimationView::Window, "window", "alle drei Ansichten"},
    {AnimationView::Rotating, "rotating", "mitrotierend"},
    {AnimationView::Models, "models", "beide Modelle mitrotierend"},
}};

std::optional<AnimationView> AnimationViewFromName(std::string_view name);
std::string_view AnimationViewName(AnimationView view);

}  // namespace orvask
