/*
 * Checks a drawing surface's pixels against a list of expected colours, or its pen, brush and font
 * settings against fixed starting values.
 */
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "views/drawing_surface.hpp"

namespace orvask {

struct PixelColour {
  int x, y;
  Colour colour;
};

inline void ExpectColours(const DrawingSurface& s, const std::vector<PixelColour>& cases) {
  for (const auto& c : cases) {
    // Failures here all report the same source line, so the streamed position tells which entry
    // missed.
    EXPECT_EQ(s.PixelAt(c.x, c.y), c.colour) << "at " << c.x << "," << c.y;
  }
}

// Black pen of width 1, solid white brush, 8-point black regular font, pen at (0, 0).
inline void ExpectInitialState(const DrawingSurface& s) {
  // EXPECT does not stop at a mismatch, so one run shows each setting that differs.
  EXPECT_EQ(s.penColour(), palette::kBlack);
  EXPECT_EQ(s.penWidth(), 1);
  EXPECT_EQ(s.brushColour(), palette::kWhite);
  EXPECT_EQ(s.brushStyle(), BrushStyle::Solid);
  EXPECT_EQ(s.fontSize(), 8);
  EXPECT_EQ(s.fontColour(), palette::kBlack);
  EXPECT_FALSE(s.fontBold());
  EXPECT_EQ(s.penPosition(), QPoint(0, 0));
}

}  // namespace orvask
