/*
 * Draws the Earth and Moon close-up views onto fresh surfaces and checks chosen pixels against
 * positions worked out by hand. Background functions come first, then the Earth's outline, then
 * the probe's ring, since each draws over what is there. Pen, brush and font live on the surface
 * and pass from one call to the next, so the tests also check the state a function leaves behind.
 * The parameterised test at the end draws a background twice to find out which pixels a repaint
 * spares.
 */
#include "views/vicinity_views.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <vector>

#include "flight/earth_moon.hpp"
#include "geometry/view_geometry.hpp"
#include "surface_expectations.hpp"

namespace orvask {
namespace {

using namespace palette;

TEST(EarthViewTest, EarthOutlineAtTimeZero) {
  const EarthMoonState bodies = EarthMoonPosition(InitConstants(), 0);
  // The pixels below follow from this value, so the test stops here if it is off. One Earth radius
  // of 6371 km is 62.5 pixels: -4670.68 / 6371 * 62.5 is about -45.8, which puts the centre at 250
  // - 45.8, rounded to 204.
  ASSERT_NEAR(static_cast<double>(bodies.xE), -4670.68, 0.01);
  DrawingSurface s(kEarthViewSize, kEarthViewSize);
  DrawEarthBackground(s);
  DrawEarthDisc(s, bodies.xE, bodies.yE, kEarthViewScale);

  // Centre (204, 250), radius 62: box 142..265 × 188..311, clear inside.
  ExpectColours(s, {{142, 250, kOffWhite},
                    {265, 250, kOffWhite},
                    {141, 250, kGrey},
                    {143, 250, kGrey},
                    {266, 250, kGrey},
                    {204, 188, kOffWhite},
                    {203, 188, kOffWhite},
                    {204, 187, kNavy},
                    {204, 189, kNavy},
                    {204, 311, kOffWhite},
                    {204, 312, kNavy},
                    {204, 300, kNavy}});
  // The clear brush is why the grid line on row 250 still shows inside the outline, at (143, 250).
  EXPECT_EQ(s.brushStyle(), BrushStyle::Clear);
  EXPECT_EQ(s.penColour(), kOffWhite);
  EXPECT_EQ(s.penWidth(), 1);
}

TEST(EarthViewTest, BackgroundGridDotAndFrame) {
  DrawingSurface s(kEarthViewSize, kEarthViewSize);
  s.SetPenColour(kRed);  // the frame and the dot take the pen left on the view
  DrawEarthBackground(s);
  // The dot lies under the grid lines crossing at (250, 250).
  ExpectColours(s, {{248, 248, kOffWhite},
                    {245, 248, kRed},
                    {254, 248, kRed},
                    {244, 248, kNavy},
                    {250, 250, kGrey},
                    {100, 125, kGrey},
                    {100, 375, kGrey},
                    {375, 100, kGrey},
                    {0, 125, kGrey},
                    {499, 375, kGrey},
                    {125, 0, kGrey},
                    {2, 100, kRed},
                    {497, 100, kRed},
                    {3, 100, kNavy},
                    {1, 100, kWhite}});
  // The grid's pen is what remains, not the red one set before the call, so a caller that wants
  // another colour must set it afterwards.
  EXPECT_EQ(s.penColour(), kGrey);
  EXPECT_EQ(s.penWidth(), 1);
  EXPECT_EQ(s.brushColour(), kNavy);
  EXPECT_EQ(s.fontSize(), 12);
  EXPECT_EQ(s.fontColour(), kOffWhite);
}

TEST(EarthViewTest, ProbeMarkUsesTheHeldPenAndBrushAndClips) {
  DrawingSurface s(kEarthViewSize, kEarthViewSize);
  DrawEarthBackground(s);
  DrawEarthDisc(s, 0, 0, kEarthViewScale);
  // Set after the disc, because DrawEarthDisc leaves its own off-white pen on the surface.
  s.SetPenColour(kYellow);
  // (1.5, 0.5) Earth radii: pixel (343.75, 218.75) → (344, 219); a ring of radius 2.
  DrawProbeNearEarth(s, 6371 * 1.5L, 6371 * 0.5L, kEarthViewScale);
  ExpectColours(s, {{342, 219, kYellow},
                    {345, 219, kYellow},
                    {344, 217, kYellow},
                    {343, 219, kNavy},
                    {344, 218, kNavy},
                    {341, 219, kNavy}});
  // Beyond four Earth radii: clipped, nothing changes.
  s.TakeDirtyRect();
  // The image alone could stay equal if pixels were repainted in their old colours; the empty
  // dirty rectangle below rules that out as well.
  const QImage before = s.image();
  DrawProbeNearEarth(s, 6371 * 4.1L, 0, kEarthViewScale);
  // At 62.5 pixels per radius this lies 62.5 million pixels off the view, against about 256 from
  // the centre for the call before, whose ring just misses the right edge.
  DrawProbeNearEarth(s, -6371 * 1e6L, 6371 * 1e6L, kEarthViewScale);
  EXPECT_EQ(s.image(), before);
  EXPECT_TRUE(s.TakeDirtyRect().isEmpty());
}

TEST(MoonViewTest, BackgroundDiscsGridAndState) {
  DrawingSurface s(kMoonViewSize, kMoonViewSize);
  DrawMoonBackground(s);
  ExpectColours(s, {// The Moon at the centre, white outline.
                    {350, 350, kLightGrey},
                    {341, 350, kWhite},
                    {342, 350, kLightGrey},
                    {340, 350, kGrey},
                    // Earth-size disc 70 px across.
                    {40, 40, kMidGrey},
                    {5, 40, kWhite},
                    {74, 40, kWhite},
                    {6, 40, kMidGrey},
                    {4, 40, kNavy},
                    // Grid at 175, 350, 525.
                    {100, 175, kGrey},
                    {100, 525, kGrey},
                    {175, 100, kGrey},
                    {525, 600, kGrey},
                    {100, 176, kNavy},
                    // Black frame on a new surface.
                    {2, 100, kBlack},
                    {697, 100, kBlack},
                    {1, 100, kWhite}});
  // The state that later drawing on the Moon view starts from; unlike the Earth view, the pen ends
  // up white and the font size is 10.
  EXPECT_EQ(s.brushColour(), kNavy);
  EXPECT_EQ(s.brushStyle(), BrushStyle::Solid);
  EXPECT_EQ(s.penColour(), kWhite);
  EXPECT_EQ(s.penWidth(), 1);
  EXPECT_EQ(s.fontColour(), kWhite);
  EXPECT_EQ(s.fontSize(), 10);
  EXPECT_FALSE(s.fontBold());
}

// One background function with the side length of its square view, so that both views run through
// the same test.
struct RepaintCase {
  const char* name;
  int size;
  std::function<void(DrawingSurface&)> draw;
  friend void PrintTo(const RepaintCase& c, std::ostream* os) { *os << c.name; }
};

class RepaintTest : public ::testing::TestWithParam<RepaintCase> {};

TEST_P(RepaintTest, MarksInTheOutermostTwoRowsAndColumnsSurvive) {
  const RepaintCase& c = GetParam();
  const int last = c.size - 1;
  DrawingSurface s(c.size, c.size);
  c.draw(s);
  // Both outer rows and columns are covered on all four sides. The coordinates keep clear of the
  // grid, because the Earth view's lines run out to the edge, as at (0, 125), and would paint over
  // a mark there.
  const std::vector<QPoint> marks = {{0, 40}, {1, 300},    {last - 1, 60}, {last, 310},
                                     {40, 0}, {300, 1},    {60, last - 1}, {310, last},
                                     {1, 1},  {last, last}};
  for (const QPoint& m : marks) {
    s.SetPixel(m.x(), m.y(), kTrackGreen);
  }
  // This pixel lies on the frame, just inside the spared margin. It must be overwritten, which
  // proves that the second drawing took place and that the margin ends at column 1.
  s.SetPixel(2, 40, kTrackGreen);
  s.SetPenColour(kOffWhite);  // as a run leaves it
  c.draw(s);
  for (const QPoint& m : marks) {
    EXPECT_EQ(s.PixelAt(m.x(), m.y()), kTrackGreen) << m.x() << "," << m.y();
  }
  // The frame takes the pen held at the time of the call, hence off-white now; the next column is
  // navy again, so the frame is one pixel wide.
  EXPECT_EQ(s.PixelAt(2, 40), kOffWhite);
  EXPECT_EQ(s.PixelAt(3, 40), kNavy);
}

INSTANTIATE_TEST_SUITE_P(Views, RepaintTest,
                         ::testing::Values(RepaintCase{"Earth", kEarthViewSize,
                                                       DrawEarthBackground},
                                           RepaintCase{"Moon", kMoonViewSize, DrawMoonBackground}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
}  // namespace orvask
