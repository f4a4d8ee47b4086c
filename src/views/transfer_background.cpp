#include "views/transfer_background.hpp"

#include <stdexcept>
#include <string>

#include "geometry/palette.hpp"
#include "geometry/view_geometry.hpp"

namespace orvask {
namespace {

// A quarter circle round the barycentre pixel, drawn as 361 small circles a quarter of a
// degree apart with the current pen.
void DrawQuarterArc(DrawingSurface& s, long double rho) {
  for (int i = 0; i <= 360; ++i) {
    const Pixel p = TransferPolar(DegToRad(static_cast<long double>(i) / 4), rho);
    Circle(s, p, 1);
  }
}

void DrawGrid(DrawingSurface& s) {
  for (int i = 1; i <= 8; ++i) {
    // The first pair are the axes through the barycentre.
    s.SetPenWidth(i == 1 ? 2 : 1);
    s.SetPenColour(i == 1 ? palette::kOlive : palette::kGrey);
    s.MoveTo(100 * i, 800);
    s.LineTo(100 * i, 0);
    s.MoveTo(0, 800 - 100 * i);
    s.LineTo(800, 800 - 100 * i);
    if (i < 8) {
      const std::string earthRadii = std::to_string(10 * (i - 1));
      s.TextOut(100 * i - 15, 768, earthRadii);
      s.TextOut(7, 785 - 100 * i, earthRadii);
    }
  }
}

// One mark per day of the Moon's turn on the orbit quadrant.
void DrawDayMarks(DrawingSurface& s) {
  constexpr long double kOrbitRadius = 596;  // px
  const long double perDay = (kPi * 2) / kSiderealMonth;
  int n = 1;
  long double angle = perDay;
  while (RadToDeg(angle) < 90) {
    const Pixel p = TransferPolar(angle, kOrbitRadius);
    Circle(s, p, 6);
    s.TextOut(p.x + 8, p.y - 25, n == 1 ? std::string("1.Tag") : std::to_string(n));
    n = n + 1;
    angle = perDay * static_cast<long double>(n);
  }
}

}  // namespace

void DrawTransferBackground(DrawingSurface& s, const PhysicalConstants& c) {
  s.SetBrushColour(palette::kNavy);
  s.Rectangle(2, 2, 798, 798);

  s.SetFontSize(14);
  s.SetFontColour(palette::kLime);
  s.TextOut(105, 80, "Mondbahn");
  s.SetFontColour(palette::kLavender);
  s.TextOut(105, 135, "Gravitations-");
  s.TextOut(105, 155, "Equlibrium");  // the picture's own spelling, kept
  s.SetFontColour(palette::kOffWhite);
  s.SetFontSize(16);
  s.TextOut(510, 5, "X/Y - MONDBAHNEBENE");
  s.SetFontSize(14);

  DrawGrid(s);
  s.TextOut(370, 740, "Erdradien");
  s.TextOut(770, 665, "X");
  s.TextOut(80, 10, "Y");

  // Equilibrium arc, then the Moon orbit; the pen stays 2 wide from here on.
  s.SetPenWidth(2);
  s.SetPenColour(palette::kLavender);
  DrawQuarterArc(s, c.equilibrium * 10);
  s.SetPenColour(palette::kLime);
  DrawQuarterArc(s, 596);

  s.SetPenColour(palette::kLime);
  s.SetFontColour(palette::kLime);
  s.SetFontSize(16);
  s.SetFontBold(true);
  DrawDayMarks(s);

  // Moon at the start, outlined by the lime pen of the day marks.
  const std::int32_t moonX = RoundToPixel(c.moonDistance * 10 / kEarthRadius + 100);
  s.SetBrushColour(palette::kGreen);
  Circle(s, {moonX, 700}, 6);
  s.SetBrushColour(palette::kNavy);
  s.SetFontColour(palette::kGreen);
  s.SetFontSize(14);
  s.TextOut(650, 710, "Mond beim");
  s.TextOut(650, 735, "Start (TLI)");

  const std::int32_t earthX = RoundToPixel(c.earthDistance * (-10) / kEarthRadius + 100);
  s.SetPenColour(palette::kPaleBlue);
  s.SetBrushColour(palette::kLightBlue);
  Circle(s, {earthX, 700}, 10);
  s.SetBrushColour(palette::kNavy);

  // Caption of the speed the replay writes at (140, 220), narrowed so that its "= " ends left
  // of the number's cell.
  s.SetFontColour(palette::kOffWhite);
  s.SetFontSize(18);
  s.SetFontStretch(kSpeedCaptionStretch);
  s.TextOut(20, 220, "V [km/s] = ");
  s.SetFontStretch(kNormalFontStretch);
}

ClipboardSink::~ClipboardSink() = default;

void BackgroundStore::Store(const DrawingSurface& transfer, ClipboardSink* clipboard) {
  picture_ = transfer.image().copy();
  if (clipboard != nullptr) {
    clipboard->PutPicture(*picture_);
  }
}

void BackgroundStore::Restore(DrawingSurface& transfer) const {
  if (!picture_) {
    throw std::runtime_error("Invalid clipboard format");
  }
  transfer.Reset(*picture_);
}

}  // namespace orvask
