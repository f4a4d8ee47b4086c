#include "views/transfer_background.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/palette.hpp"
#include "geometry/view_geometry.hpp"
#include "surface_expectations.hpp"

namespace orvask {
namespace {

using namespace palette;

class TransferBackgroundTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    surface_ = new DrawingSurface(kTransferViewSize, kTransferViewSize);
    DrawTransferBackground(*surface_, InitConstants());
  }
  static void TearDownTestSuite() {
    delete surface_;
    surface_ = nullptr;
  }
  static const DrawingSurface& s() { return *surface_; }

  static void ExpectColours(const std::vector<PixelColour>& cases) {
    orvask::ExpectColours(s(), cases);
  }

  static bool AnyOf(Colour colour, int left, int top, int right, int bottom) {
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        if (s().PixelAt(x, y) == colour) {
          return true;
        }
      }
    }
    return false;
  }

 private:
  static DrawingSurface* surface_;
};

DrawingSurface* TransferBackgroundTest::surface_ = nullptr;

TEST_F(TransferBackgroundTest, MoonStartDiscIsCentredAt696And700) {
  // Box 690..701 × 694..705, lime outline two pixels wide, green inside.
  ExpectColours({{696, 700, kGreen},
                 {695, 699, kGreen},
                 {691, 700, kGreen},
                 {700, 700, kGreen},
                 {690, 700, kLime},
                 {689, 700, kLime},
                 {701, 700, kLime},
                 {702, 700, kLime},
                 {696, 694, kLime},
                 {696, 693, kLime},
                 {696, 705, kLime},
                 {696, 706, kLime},
                 {696, 708, kNavy}});
}

TEST_F(TransferBackgroundTest, EarthStartDiscIsCentredAt93And700) {
  // Box 83..102 × 690..709, pale blue outline, light blue inside, on the olive axis rows.
  ExpectColours({{93, 700, kLightBlue},
                 {92, 699, kLightBlue},
                 {84, 700, kLightBlue},
                 {83, 700, kPaleBlue},
                 {82, 700, kPaleBlue},
                 {81, 700, kOlive},
                 {103, 700, kPaleBlue},
                 {104, 700, kOlive},
                 {93, 689, kPaleBlue},
                 {93, 710, kPaleBlue},
                 {93, 711, kNavy}});
}

TEST_F(TransferBackgroundTest, SixDayMarksOnTheOrbit) {
  const long double perDay = (kPi * 2) / kSiderealMonth;
  const std::vector<double> degrees = {13.18, 26.35, 39.53, 52.71, 65.88, 79.06};
  for (int n = 1; n <= 6; ++n) {
    const long double angle = perDay * n;
    EXPECT_NEAR(static_cast<double>(RadToDeg(angle)), degrees[static_cast<std::size_t>(n - 1)],
                0.005)
        << n;
    const Pixel p = TransferPolar(angle, 596);
    // Navy inside the ring (the orbit arc and grid are covered), lime ring around it.
    ExpectColours({{p.x, p.y, kNavy},
                   {p.x - 1, p.y - 1, kNavy},
                   {p.x - 5, p.y - 1, kNavy},
                   {p.x - 6, p.y, kLime},
                   {p.x - 7, p.y, kLime},
                   {p.x + 5, p.y, kLime},
                   {p.x + 6, p.y, kLime},
                   {p.x, p.y - 7, kLime},
                   {p.x, p.y + 6, kLime}});
    // Its label, lime, above right; only day 1 carries ".Tag", so only its ink reaches far.
    EXPECT_TRUE(AnyOf(kLime, p.x + 8, p.y - 25, p.x + 20, p.y - 5)) << n;
    EXPECT_EQ(AnyOf(kLime, p.x + 8 + 25, p.y - 25, p.x + 8 + 60, p.y - 5), n == 1) << n;
  }
  // The seventh day would lie at 92.2°, beyond the quadrant: no mark there.
  const Pixel seventh = TransferPolar(perDay * 7, 596);
  EXPECT_FALSE(AnyOf(kLime, seventh.x - 7, seventh.y - 7, seventh.x + 7, seventh.y + 7));
}

TEST_F(TransferBackgroundTest, ArcsAreQuarterCirclesRoundTheBarycentre) {
  // Towards 0° and at 90°, one pixel short of the centre of the radius-1 circle (its box is
  // p − 1 .. p + 1); beyond 90° nothing.
  const long double equilibrium = InitConstants().equilibrium * 10;
  for (const auto& [rho, colour] :
       std::vector<std::pair<long double, Colour>>{{equilibrium, kLavender}, {596, kLime}}) {
    const Pixel start = TransferPolar(DegToRad(10), rho);
    const Pixel end = TransferPolar(DegToRad(90), rho);
    const Pixel middle = TransferPolar(DegToRad(45), rho);
    EXPECT_EQ(s().PixelAt(start.x - 1, start.y - 1), colour);
    EXPECT_EQ(s().PixelAt(end.x - 1, end.y - 1), colour);
    EXPECT_EQ(s().PixelAt(middle.x, middle.y), colour);
    EXPECT_FALSE(AnyOf(colour, end.x - 12, end.y - 3, end.x - 4, end.y + 3));
  }
}

TEST_F(TransferBackgroundTest, GridAxesAndFrame) {
  ExpectColours({
      // Olive axes, two pixels wide: x = 99..100, y = 699..700.
      {99, 450, kOlive},
      {100, 450, kOlive},
      {98, 450, kNavy},
      {101, 450, kNavy},
      {450, 699, kOlive},
      {450, 700, kOlive},
      {450, 701, kNavy},
      // Grey lines one pixel wide, reaching across the white margin.
      {300, 450, kGrey},
      {301, 450, kNavy},
      {300, 799, kGrey},
      {799, 300, kGrey},
      {1, 300, kGrey},
      // A vertical line stops short of its end point on row 0...
      {300, 1, kGrey},
      // ...but the i = 8 pair leaves only its horizontal line, along row 0.
      {0, 0, kGrey},
      {450, 0, kGrey},
      {799, 0, kGrey},
      {799, 50, kWhite},
      {799, 750, kWhite},
      {798, 50, kWhite},
      // The frame's outline takes the pen the surface held: black on a new surface.
      {2, 50, kBlack},
      {50, 797, kBlack},
      {797, 50, kBlack},
      {1, 50, kWhite},
      {3, 50, kNavy},
  });
}

TEST_F(TransferBackgroundTest, CaptionsAreWrittenInTheirColours) {
  EXPECT_TRUE(AnyOf(kLime, 105, 80, 200, 100));       // "Mondbahn"
  EXPECT_TRUE(AnyOf(kLavender, 105, 135, 200, 175));  // "Gravitations-", "Equlibrium"
  EXPECT_TRUE(AnyOf(kOffWhite, 510, 5, 700, 26));     // "X/Y - MONDBAHNEBENE"
  EXPECT_TRUE(AnyOf(kGreen, 650, 710, 750, 755));     // "Mond beim", "Start (TLI)"
  EXPECT_TRUE(AnyOf(kOffWhite, 20, 220, 120, 244));   // "V [km/s] = "
  EXPECT_TRUE(AnyOf(kOffWhite, 370, 740, 450, 758));  // "Erdradien"
}

// The caption "V [km/s] = " ends left of x = 140, where the replay's number and its navy cell
// start, and its last glyph is the "=": two separate bars in the rightmost column of ink.
TEST_F(TransferBackgroundTest, SpeedCaptionEndsLeftOfTheNumberCell) {
  int right = -1;
  for (int y = 215; y < 255; ++y) {
    for (int x = 15; x < 300; ++x) {
      if (s().PixelAt(x, y) == kOffWhite)
        right = std::max(right, x);
    }
  }
  EXPECT_GT(right, 100);
  EXPECT_LT(right, 140);
  int bars = 0;
  bool inBar = false;
  for (int y = 215; y < 255; ++y) {
    const bool ink = s().PixelAt(right, y) == kOffWhite;
    bars += ink && !inBar ? 1 : 0;
    inBar = ink;
  }
  EXPECT_EQ(bars, 2);
}

TEST_F(TransferBackgroundTest, LeavesTheDrawingStateForTheRun) {
  EXPECT_EQ(s().penColour(), kPaleBlue);
  EXPECT_EQ(s().penWidth(), 2);
  EXPECT_EQ(s().brushColour(), kNavy);
  EXPECT_EQ(s().brushStyle(), BrushStyle::Solid);
  EXPECT_EQ(s().fontColour(), kOffWhite);
  EXPECT_EQ(s().fontSize(), 18);
  EXPECT_TRUE(s().fontBold());
  EXPECT_EQ(s().fontStretch(), kNormalFontStretch);
}

// A stand-in for the system clipboard that the user may overwrite.
class FakeClipboard : public ClipboardSink {
 public:
  void PutPicture(const QImage& picture) override { picture_ = picture; }
  QImage picture_;
};

class ThrowingClipboard : public ClipboardSink {
 public:
  void PutPicture(const QImage&) override { throw std::runtime_error("Cannot open clipboard"); }
};

DrawingSurface SmallBackground() {
  DrawingSurface s(10, 10);
  s.SetBrushColour(kNavy);
  s.Rectangle(1, 1, 9, 9);
  return s;
}

// What a run and a replay leave on the transfer view.
void DrawOverIt(DrawingSurface& s) {
  s.SetPixel(4, 4, kYellow);
  s.SetPenWidth(2);
  s.SetPenColour(kLime);
  s.SetBrushStyle(BrushStyle::Clear);
  s.SetFontBold(true);
  s.SetFontSize(18);
  s.MoveTo(3, 7);
}

TEST(BackgroundStoreTest, RestoreBeforeStoreFails) {
  const BackgroundStore store;
  DrawingSurface view = SmallBackground();
  EXPECT_FALSE(store.HasBackground());
  try {
    store.Restore(view);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Invalid clipboard format");
  }
  EXPECT_EQ(view.image(), SmallBackground().image());
}

TEST(BackgroundStoreTest, RestoresItsOwnCopyWhateverTheClipboardHolds) {
  BackgroundStore store;
  FakeClipboard clipboard;
  DrawingSurface view = SmallBackground();
  store.Store(view, &clipboard);
  EXPECT_EQ(clipboard.picture_, SmallBackground().image());

  // The user copies another picture; the run draws on the view.
  clipboard.picture_ = QImage(3, 3, QImage::Format_RGB32);
  clipboard.picture_.fill(Qt::red);
  DrawOverIt(view);

  store.Restore(view);
  EXPECT_EQ(view.image(), SmallBackground().image());
  ExpectInitialState(view);
}

TEST(BackgroundStoreTest, FirstCircleOnARestoredSurfaceIsFilledWhite) {
  BackgroundStore store;
  DrawingSurface view = SmallBackground();
  store.Store(view, nullptr);
  DrawOverIt(view);
  store.Restore(view);
  view.SetPenColour(kYellow);
  view.Ellipse(2, 2, 8, 8);
  EXPECT_EQ(view.PixelAt(5, 5), kWhite);
  EXPECT_EQ(view.PixelAt(2, 5), kYellow);
}

TEST(BackgroundStoreTest, AFailingClipboardLeavesTheOwnCopyUsable) {
  BackgroundStore store;
  ThrowingClipboard clipboard;
  DrawingSurface view = SmallBackground();
  EXPECT_THROW(store.Store(view, &clipboard), std::runtime_error);
  EXPECT_TRUE(store.HasBackground());
  DrawOverIt(view);
  store.Restore(view);
  EXPECT_EQ(view.image(), SmallBackground().image());
}

}  // namespace
}  // namespace orvask
