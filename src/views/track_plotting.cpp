#include "views/track_plotting.hpp"

#include "flight/constants.hpp"
#include "run/number_text.hpp"
#include "views/vicinity_views.hpp"

namespace orvask {
namespace {

// Fonts of the marks' labels: day labels on the transfer view, hour labels on the Moon view.
constexpr int kDayLabelPoints = 16;
constexpr bool kDayLabelBold = true;
constexpr int kHourLabelPoints = 12;
constexpr bool kHourLabelBold = false;  // the Moon view's texts are never bold
constexpr int kLabelledDays = 7;        // days 0 to 6 get a label

}  // namespace

void TrackPlotting::BeforeStep(const Simulation& sim) {
  if (sim.probe.X - sim.bodies.xE < 5 * kEarthRadius) {
    DrawProbeNearEarth(views_.earth, sim.probe.X, sim.probe.Y, sim.earthViewScale);
  }
}

void TrackPlotting::AfterStep(const Simulation&, std::int32_t, const TrackEntry& entry,
                              const StepEvents& events) {
  DrawingSurface& transfer = views_.transfer;
  const Pixel t = entry.probeTransfer;
  transfer.SetPixel(t.x, t.y, palette::kYellow);
  transfer.SetFontSize(kDayLabelPoints);
  transfer.SetFontBold(kDayLabelBold);
  if (events.dayTick) {
    transfer.SetPenColour(palette::kYellow);
    transfer.SetPenWidth(2);
    transfer.SetFontColour(palette::kYellow);
    Circle(transfer, t, 6);
    if (events.day < kLabelledDays) {
      // Unlabelled marks keep whatever brush the surface has.
      transfer.SetBrushColour(palette::kNavy);
      transfer.TextOut(PixelOffset(t.x, 5), PixelOffset(t.y, -5), FormatInteger(events.day));
      if (events.day == 1)
        transfer.TextOut(PixelOffset(t.x, 15), PixelOffset(t.y, -5), ".Tag");
    }
  }

  DrawingSurface& moon = views_.moon;
  const Pixel m = entry.probeMoon;
  if (events.VelocityChanges())  // braking or a burn
    DrawBrakingMark(transfer, t);
  moon.SetPixel(m.x, m.y, palette::kTrackGreen);
  moon.SetPenColour(palette::kOffWhite);
  moon.SetFontSize(kHourLabelPoints);
  if (events.twoHourTick) {
    // The rings take the Moon view's navy brush and blank the path inside them.
    Circle(moon, m, 5);
    Circle(moon, m, 3);
    moon.TextOut(PixelOffset(m.x, -5), PixelOffset(m.y, -30), FormatInteger(events.hourLabel));
  }
  // After the hour rings, which would blank it when both fall on the same step.
  if (events.VelocityChanges())
    DrawBrakingMark(moon, m);
}

void PrepareRunTexts(ViewSurfaces& views) {
  for (int day = 0; day < kLabelledDays; ++day)
    views.transfer.PrepareText(FormatInteger(day), kDayLabelPoints, kDayLabelBold);
  views.transfer.PrepareText(".Tag", kDayLabelPoints, kDayLabelBold);
  for (std::int32_t t = 0; t < kHourMarksEnd; t += kTwoHours)
    views.moon.PrepareText(FormatInteger(HourLabel(t)), kHourLabelPoints, kHourLabelBold);
}

void DrawBrakingMark(DrawingSurface& s, Pixel p) {
  const Colour pen = s.penColour();
  const int width = s.penWidth();
  const Colour brush = s.brushColour();
  const BrushStyle style = s.brushStyle();
  s.SetPenColour(palette::kRed);
  s.SetPenWidth(1);
  s.SetBrushColour(palette::kRed);
  Circle(s, p, 3);
  s.SetPenColour(pen);
  s.SetPenWidth(width);
  s.SetBrushColour(brush);
  s.SetBrushStyle(style);
}

void DrawEndMarkers(DrawingSurface& transfer, const EarthMoonState& bodies) {
  transfer.SetPenColour(palette::kLime);
  transfer.SetBrushColour(palette::kLime);
  Circle(transfer, TransferPoint(bodies.xM, bodies.yM), 4);
  transfer.SetPenColour(palette::kBlueOutline);
  transfer.SetBrushColour(palette::kBlue);
  Circle(transfer, TransferPoint(bodies.xE, bodies.yE), 10);
}

}  // namespace orvask
