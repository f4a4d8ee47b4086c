// Draws the explanatory diagram of the transfer geometry and writes it as a baseline JFIF
// JPEG (300 dpi), or with --icon draws the 32 x 32 application icon as PNG, or with
// --icon-sizes the icon at every size of kIconSizes as DIR/NxN/orvask.png for the desktop's
// icon theme.
//
//   orvask-diagram-generator diagram.jpg
//   orvask-diagram-generator --icon orvask.png
//   orvask-diagram-generator --icon-sizes icons
//
// The outputs are checked in; the build embeds them and does not run this program.

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QString>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string_view>

#include <jpeglib.h>

namespace {

constexpr int kWidth = 500;
constexpr int kHeight = 411;
constexpr int kJpegQuality = 90;
// This goes into the JFIF header and scales no pixels; 500 x 411 pixels at 300 dpi print at about
// 42 x 35 mm.
constexpr UINT16 kDotsPerInch = 300;

// Scene layout in pixels. The barycentre is the origin; the Earth's centre sits a little to
// its left, so the origin lies inside the Earth's disc.
constexpr QPointF kOrigin{170.0, 270.0};
constexpr QPointF kEarth{161.0, 270.0};
constexpr double kEarthRadius = 28.0;
// Measured from kEarth, like kStartArcRadius, while kMoonOrbitRadius is measured from kOrigin.
// Pass the matching centre to Polar and Square, or shapes shift by 9 pixels.
constexpr double kParkingRadius = 44.0;
constexpr double kStartArcRadius = 60.0;
constexpr double kMoonOrbitRadius = 250.0;
constexpr double kMoonRadius = 14.0;
// Measured at the Earth's centre, counter-clockwise from the X axis. The dotted line, the angle
// arc, the injection dot and the start of the transfer path all derive from it; here that start is
// about (130.4, 301.7).
constexpr double kLaunchAngleDeg = 226.0;
constexpr double kMoonAdvanceDeg = 40.0;
constexpr double kMoonOrbitEndDeg = 122.0;

const QColor kBackground{10, 26, 82};
const QColor kGrid{48, 72, 140};
const QColor kWhite{255, 255, 255};
const QColor kEarthBlue{40, 110, 230};
const QColor kEarthRim{120, 180, 255};
const QColor kOrbitRed{255, 50, 50};
const QColor kPathYellow{255, 240, 150};
const QColor kMoonGrey{170, 170, 170};
const QColor kMoonGreen{60, 210, 90};
const QColor kLabel{235, 235, 235};

double Radians(double degrees) {
  return degrees * std::numbers::pi / 180.0;
}

// Point at a mathematical angle (counter-clockwise, y up) on a circle round `centre`.
QPointF Polar(QPointF centre, double radius, double degrees) {
  const double a = Radians(degrees);
  // The sine is subtracted because the painter's y grows downwards, so 90 degrees lands above the
  // centre.
  return {centre.x() + radius * std::cos(a), centre.y() - radius * std::sin(a)};
}

// Unit direction of travel at `degrees` on a circle run counter-clockwise.
QPointF CounterClockwiseTangent(double degrees) {
  const double a = Radians(degrees);
  // This is the derivative of Polar by the angle for radius 1: at 0 degrees it gives (0, -1),
  // which is up on the screen.
  return {-std::sin(a), -std::cos(a)};
}

QRectF Square(QPointF centre, double radius) {
  return {centre.x() - radius, centre.y() - radius, 2.0 * radius, 2.0 * radius};
}

// Filled arrowhead with its tip at `tip`, pointing along `direction`.
void Arrowhead(QPainter& p, QPointF tip, QPointF direction, const QColor& colour,
               double length = 9.0, double half_width = 4.0) {
  // Callers may pass a direction of any length except zero, which would make the division below
  // meaningless.
  const double norm = std::hypot(direction.x(), direction.y());
  const QPointF d = direction / norm;
  const QPointF n{-d.y(), d.x()};
  // Worked example: tip (494, 270), direction (1, 0), length 11 and half width 4.5 give the base
  // (483, 270) and corners at y 274.5 and 265.5.
  const QPointF base = tip - d * length;
  const QPointF head[] = {tip, base + n * half_width, base - n * half_width};
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPolygon(head, 3);
  p.restore();
}

void Label(QPainter& p, QPointF top_left, const QString& text,
           Qt::Alignment align = Qt::AlignLeft) {
  p.save();
  p.setPen(kLabel);
  const QRectF box{top_left, QSizeF{120.0, 60.0}};
  QRectF placed = box;
  // The x of top_left is the anchor: left edge, centre or right edge of the text, depending on the
  // alignment. Right-aligned at x = 157, the box spans 37 to 157.
  if (align & Qt::AlignHCenter) {
    placed.moveLeft(top_left.x() - box.width() / 2.0);
  } else if (align & Qt::AlignRight) {
    placed.moveLeft(top_left.x() - box.width());
  }
  p.drawText(placed, static_cast<int>(align | Qt::AlignTop), text);
  p.restore();
}

void LeaderLine(QPainter& p, QPointF from, QPointF to) {
  p.save();
  p.setPen(QPen(kLabel, 1.0));
  p.drawLine(from, to);
  p.restore();
}

void DrawGrid(QPainter& p) {
  constexpr int kSpacing = 25;
  p.save();
  p.setPen(QPen(kGrid, 1.0, Qt::DotLine));
  // Starting at the remainder makes a grid line pass through the origin: 170 % 25 = 20, and 20 + 6
  // * 25 = 170. The same holds for y with 270.
  const int x0 = static_cast<int>(kOrigin.x()) % kSpacing;
  const int y0 = static_cast<int>(kOrigin.y()) % kSpacing;
  for (int x = x0; x < kWidth; x += kSpacing) {
    // The half pixel centres the one-pixel line on a pixel column; on a whole coordinate
    // antialiasing would smear it over two.
    p.drawLine(QPointF(x + 0.5, 0.0), QPointF(x + 0.5, kHeight));
  }
  for (int y = y0; y < kHeight; y += kSpacing) {
    p.drawLine(QPointF(0.0, y + 0.5), QPointF(kWidth, y + 0.5));
  }
  p.restore();
}

void DrawAxes(QPainter& p) {
  p.save();
  p.setPen(QPen(kWhite, 1.5));
  const QPointF x_tip{kWidth - 6.0, kOrigin.y()};
  const QPointF y_tip{kOrigin.x(), 6.0};
  // The shaft stops 6 pixels short of the tip, inside the 11-pixel arrowhead, so that its blunt
  // end does not stick out beyond the point.
  p.drawLine(QPointF(8.0, kOrigin.y()), x_tip - QPointF(6.0, 0.0));
  p.drawLine(QPointF(kOrigin.x(), kHeight - 8.0), y_tip + QPointF(0.0, 6.0));
  Arrowhead(p, x_tip, {1.0, 0.0}, kWhite, 11.0, 4.5);
  Arrowhead(p, y_tip, {0.0, -1.0}, kWhite, 11.0, 4.5);
  p.restore();
  Label(p, x_tip + QPointF(-10.0, -22.0), QStringLiteral("X"));
  Label(p, y_tip + QPointF(8.0, -2.0), QStringLiteral("Y"));
}

void DrawMoonOrbit(QPainter& p) {
  p.save();
  p.setPen(QPen(kMoonGreen, 2.0));
  p.setBrush(Qt::NoBrush);
  QPainterPath arc;
  // A new path stands at (0, 0), and arcTo joins the current position to the arc with a straight
  // line. Moving to the arc's start first avoids that line. Qt's arc angles run counter-clockwise
  // like those of Polar.
  arc.arcMoveTo(Square(kOrigin, kMoonOrbitRadius), 0.0);
  arc.arcTo(Square(kOrigin, kMoonOrbitRadius), 0.0, kMoonOrbitEndDeg);
  p.drawPath(arc);
  p.restore();
  for (const double deg : {75.0, kMoonOrbitEndDeg}) {
    Arrowhead(p, Polar(kOrigin, kMoonOrbitRadius, deg), CounterClockwiseTangent(deg), kMoonGreen,
              12.0, 5.0);
  }
  Label(p, Polar(kOrigin, kMoonOrbitRadius - 14.0, 96.0) + QPointF(6.0, 0.0),
        QStringLiteral("Mondbahn"));
}

void DrawMoon(QPainter& p, QPointF centre) {
  p.save();
  p.setPen(QPen(QColor(210, 210, 210), 1.0));
  p.setBrush(kMoonGrey);
  p.drawEllipse(Square(centre, kMoonRadius));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(135, 135, 135));
  // Both dark spots stay inside the disc: the farther one reaches about 8.9 pixels from the
  // centre, against a radius of 14.
  p.drawEllipse(Square(centre + QPointF(-4.0, -3.0), 3.5));
  p.drawEllipse(Square(centre + QPointF(5.0, 4.0), 2.5));
  p.restore();
}

void DrawEarth(QPainter& p) {
  p.save();
  p.setPen(QPen(kEarthRim, 1.0));
  p.setBrush(kEarthBlue);
  p.drawEllipse(Square(kEarth, kEarthRadius));
  p.restore();
}

void DrawParkingOrbit(QPainter& p) {
  p.save();
  p.setPen(QPen(kOrbitRed, 2.0));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(Square(kEarth, kParkingRadius));
  p.restore();
  // A negative angle lies below the X axis, so the leader starts at the lower right of the orbit,
  // near (201.8, 286.5), facing the text.
  const QPointF anchor = Polar(kEarth, kParkingRadius, -22.0);
  const QPointF text{222.0, 284.0};
  LeaderLine(p, anchor, text + QPointF(-2.0, 7.0));
  Label(p, text, QStringLiteral("Erdorbit\nHohe=200km"));
}

// The Earth moves on its small circle opposite to the Moon: at the start it is heading down.
void DrawEarthMotionArrow(QPainter& p) {
  const QPointF from = kEarth + QPointF(-12.0, 4.0);
  const QPointF tip = kEarth + QPointF(-12.0, 22.0);
  p.save();
  p.setPen(QPen(kMoonGreen, 2.0));
  // The arrow lies on the Earth's disc, its tip about 25 pixels from the centre with a radius of
  // 28, so DrawEarth has to run before this.
  p.drawLine(from, tip - QPointF(0.0, 5.0));
  p.restore();
  Arrowhead(p, tip, {0.0, 1.0}, kMoonGreen, 7.0, 3.5);
}

void DrawLaunchGeometry(QPainter& p) {
  p.save();
  // Earth's centre through the injection point.
  p.setPen(QPen(kWhite, 1.5, Qt::DotLine));
  // The line ends 40 pixels outside the parking orbit, at the point from which DrawInjectionPoint
  // places its label; change both together.
  p.drawLine(kEarth, Polar(kEarth, kParkingRadius + 40.0, kLaunchAngleDeg));
  // Start angle from the Earth-Moon line, counter-clockwise.
  p.setPen(QPen(kWhite, 1.5, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  QPainterPath arc;
  arc.arcMoveTo(Square(kEarth, kStartArcRadius), 0.0);
  // The arc ends 4 degrees early, about 4 pixels at this radius, so that the 10-pixel arrowhead
  // covers its end and its tip marks the exact angle.
  arc.arcTo(Square(kEarth, kStartArcRadius), 0.0, kLaunchAngleDeg - 4.0);
  p.drawPath(arc);
  p.restore();
  Arrowhead(p, Polar(kEarth, kStartArcRadius, kLaunchAngleDeg),
            CounterClockwiseTangent(kLaunchAngleDeg), kWhite, 10.0, 4.5);
  Label(p, QPointF(kEarth.x() - 4.0, kEarth.y() - kStartArcRadius - 20.0),
        QStringLiteral("Startwinkel"), Qt::AlignRight);
}

// Builds one continuous open curve, so that DrawTransfer can place the rocket by its fraction of
// the length. Several control points are fixed pixels fitted to the present layout; they do not
// follow when the origin, the Moon's angle or the radii change and then need adjusting by hand.
QPainterPath TransferPath() {
  const QPointF start = Polar(kEarth, kParkingRadius, kLaunchAngleDeg);
  const QPointF t0 = CounterClockwiseTangent(kLaunchAngleDeg);
  const QPointF moon = Polar(kOrigin, kMoonOrbitRadius, kMoonAdvanceDeg);
  constexpr double kLoop = kMoonRadius + 13.0;
  constexpr double kLoopEndDeg = 240.0;  // the loop runs clockwise from 180 degrees to here
  // This is the loop's point at 180 degrees. The outward leg must end exactly here, or arcTo would
  // add a straight connecting line.
  const QPointF near_side = moon - QPointF(kLoop, 0.0);
  const QPointF loop_end = Polar(moon, kLoop, kLoopEndDeg);
  // The clockwise tangent, the negative of CounterClockwiseTangent: at 240 degrees about (-0.87,
  // -0.5), so the path leaves the loop to the left and upwards.
  const QPointF loop_exit{std::sin(Radians(kLoopEndDeg)), std::cos(Radians(kLoopEndDeg))};

  QPainterPath path(start);
  // Outward leg: along the parking orbit's direction below the Earth, then up to the Moon.
  path.cubicTo(start + t0 * 45.0, QPointF(200.0, 352.0), QPointF(245.0, 350.0));
  // The last control point lies straight below near_side, so the leg arrives heading up, which is
  // the clockwise direction at 180 degrees, and joins the loop without a kink.
  path.cubicTo(QPointF(300.0, 350.0), near_side + QPointF(0.0, 110.0), near_side);
  // Round the far side of the Moon, crossing the outward leg.
  path.arcTo(Square(moon, kLoop), 180.0, -(180.0 + 360.0 - kLoopEndDeg));
  // Return leg: a wide arc above the Earth to the left edge.
  path.cubicTo(loop_end + loop_exit * 70.0, QPointF(66.0, 112.0), QPointF(0.0, 200.0));
  return path;
}

void DrawRocket(QPainter& p, QPointF at, double angle_deg) {
  p.save();
  p.translate(at);
  // The rocket is modelled pointing along +x around (0, 0). QPainter turns clockwise for positive
  // angles while QPainterPath reports counter-clockwise ones, hence the minus. Translation has to
  // come first, so that rotation and scaling act about `at`.
  p.rotate(-angle_deg);
  p.scale(1.25, 1.25);
  // Exhaust cloud behind the nozzle.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(80, 220, 90, 150));
  p.drawEllipse(Square(QPointF(-14.0, 0.0), 5.0));
  p.drawEllipse(Square(QPointF(-20.0, -3.0), 4.0));
  p.drawEllipse(Square(QPointF(-21.0, 3.5), 3.5));
  p.drawEllipse(Square(QPointF(-26.0, 0.0), 3.0));
  // Body with fins and a red nose.
  p.setBrush(QColor(230, 230, 235));
  p.setPen(QPen(QColor(90, 90, 110), 0.8));
  const QPointF body[] = {{-9.0, -3.0}, {5.0, -3.0}, {10.0, 0.0}, {5.0, 3.0}, {-9.0, 3.0}};
  p.drawPolygon(body, 5);
  p.setBrush(kOrbitRed);
  // These are the front three corners of the body, painted over in red; a change to the body's tip
  // must be repeated here.
  const QPointF nose[] = {{5.0, -3.0}, {10.0, 0.0}, {5.0, 3.0}};
  p.drawPolygon(nose, 3);
  const QPointF fin_up[] = {{-9.0, -3.0}, {-5.0, -3.0}, {-10.0, -7.0}};
  const QPointF fin_down[] = {{-9.0, 3.0}, {-5.0, 3.0}, {-10.0, 7.0}};
  // The fins take the red brush still set for the nose.
  p.drawPolygon(fin_up, 3);
  p.drawPolygon(fin_down, 3);
  p.restore();
}

void DrawTransfer(QPainter& p) {
  const QPainterPath path = TransferPath();
  p.save();
  p.setPen(QPen(kPathYellow, 2.0));
  p.setBrush(Qt::NoBrush);
  p.drawPath(path);
  p.restore();
  // Despite their names, the two path functions take a fraction from 0 to 1, so this is 17 percent
  // of the length. Both need the same value for the rocket to lie along the curve.
  constexpr double kRocketAt = 0.17;
  DrawRocket(p, path.pointAtPercent(kRocketAt), path.angleAtPercent(kRocketAt));
  Label(p, {292.0, 356.0}, QStringLiteral("Translunare\nBahn"));
}

void DrawInjectionPoint(QPainter& p) {
  // The same point as the start of TransferPath. The dot is drawn after the path and covers its
  // beginning.
  const QPointF tli = Polar(kEarth, kParkingRadius, kLaunchAngleDeg);
  p.save();
  p.setPen(QPen(kWhite, 1.0));
  p.setBrush(kOrbitRed);
  p.drawEllipse(Square(tli, 4.5));
  p.restore();
  Label(p, Polar(kEarth, kParkingRadius + 40.0, kLaunchAngleDeg) + QPointF(-6.0, 4.0),
        QStringLiteral("TLI\nTrans Lunar\nInjection"), Qt::AlignRight);
}

void DrawBarycentre(QPainter& p) {
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(kWhite);
  p.drawEllipse(Square(kOrigin, 3.0));
  p.restore();
  const QPointF text{214.0, 196.0};
  LeaderLine(p, kOrigin, text + QPointF(-2.0, 16.0));
  Label(p, text, QStringLiteral("Gemeinsamer\nSchwerpunkt"));
}

void DrawMoons(QPainter& p) {
  const QPointF at_start = Polar(kOrigin, kMoonOrbitRadius, 0.0);
  const QPointF at_arrival = Polar(kOrigin, kMoonOrbitRadius, kMoonAdvanceDeg);
  // This Moon sits on the X axis at (420, 270) and the other at about (361.5, 109.3); drawn after
  // the axes and the orbit, the discs cover the lines beneath them.
  DrawMoon(p, at_start);
  DrawMoon(p, at_arrival);
  Label(p, at_start + QPointF(0.0, kMoonRadius + 6.0), QStringLiteral("Mond beim\nStart"),
        Qt::AlignHCenter);
  Label(p, at_arrival + QPointF(36.0, -6.0), QStringLiteral("Mond bei\nAnkunft"));
}

QImage DrawDiagram() {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  // A new QImage has undefined pixels, so the fill must come before any drawing.
  image.fill(kBackground);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  QFont font(QStringLiteral("DejaVu Sans"));
  // A size in pixels keeps the text in proportion to the pixel layout whatever the resolution. If
  // the family is not installed Qt substitutes another, and the labels change shape.
  font.setPixelSize(12);
  p.setFont(font);

  // Later calls paint over earlier ones: the grid lies at the bottom, and markers and Moons go
  // over the curves they sit on. Each helper restores the painter's state, so reordering changes
  // the overlaps but not the pens.
  DrawGrid(p);
  DrawMoonOrbit(p);
  DrawEarth(p);
  DrawParkingOrbit(p);
  DrawLaunchGeometry(p);
  DrawTransfer(p);
  DrawAxes(p);
  DrawEarthMotionArrow(p);
  DrawBarycentre(p);
  DrawInjectionPoint(p);
  DrawMoons(p);
  Label(p, kEarth + QPointF(-26.0, -kEarthRadius + 4.0), QStringLiteral("Erde"));
  return image;
}

// The sizes of the icon theme's fixed-size folders that desktops ask for.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// Earth at the lower left, Moon at the upper right and a transfer path between them, designed
// on a 32 × 32 grid and scaled to `size`.
QImage DrawIcon(int size) {
  // The alpha channel keeps the corners outside the rounded square transparent.
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  if (size != 32)
    p.scale(size / 32.0, size / 32.0);
  p.setPen(Qt::NoPen);
  p.setBrush(kBackground);
  p.drawRoundedRect(QRectF(0.5, 0.5, 31.0, 31.0), 5.0, 5.0);

  // The path starts just inside the Earth's disc, about 6.3 from its centre with a radius of 6.5,
  // so the disc painted afterwards hides the line's end.
  QPainterPath path(QPointF(12.0, 28.5));
  path.cubicTo(QPointF(22.0, 28.5), QPointF(28.5, 18.0), QPointF(28.5, 10.0));
  path.cubicTo(QPointF(28.5, 5.5), QPointF(25.5, 3.0), QPointF(22.0, 3.0));
  path.cubicTo(QPointF(14.0, 3.0), QPointF(6.0, 8.0), QPointF(1.5, 15.0));
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kPathYellow, 1.5));
  p.drawPath(path);

  p.setPen(Qt::NoPen);
  p.setBrush(kEarthBlue);
  p.drawEllipse(Square({9.0, 23.0}, 6.5));
  p.setBrush(kMoonGreen);
  p.drawEllipse(Square({7.0, 21.0}, 2.0));
  p.drawEllipse(Square({11.0, 25.5}, 1.5));
  p.setBrush(kMoonGrey);
  p.drawEllipse(Square({22.0, 9.5}, 3.5));
  return image;
}

bool WriteJpeg(const QImage& picture, const QString& out_path) {
  // Gives three bytes per pixel in the order red, green, blue, as input_components and JCS_RGB
  // below declare; the diagram's own format has four.
  QImage rgb = picture.convertToFormat(QImage::Format_RGB888);

  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  // The error manager must be in place before jpeg_create_compress, which may already report
  // through it. The standard one ends the process on a fatal error, so no libjpeg call below is
  // checked.
  cinfo.err = jpeg_std_error(&jerr);  // a build tool: libjpeg's own message and exit serve
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // With a null buffer libjpeg allocates the memory itself and enlarges it as needed. Buffer and
  // size are valid for use after jpeg_finish_compress.
  jpeg_mem_dest(&cinfo, &buffer, &size);

  cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
  cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set before; they also reset quality and
  // density, so those follow.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, kJpegQuality, TRUE);  // baseline tables
  cinfo.write_JFIF_header = TRUE;
  cinfo.density_unit = 1;  // dots per inch
  cinfo.X_density = kDotsPerInch;
  cinfo.Y_density = kDotsPerInch;

  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // Rows are fetched one by one because QImage pads each to a multiple of four bytes.
    // jpeg_write_scanlines advances next_scanline, which ends the loop.
    JSAMPROW row = rgb.scanLine(static_cast<int>(cinfo.next_scanline));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);

  QFile file(out_path);
  // A write that accepts fewer bytes than asked counts as failure, like a failed open.
  const bool ok = file.open(QIODevice::WriteOnly) &&
                  file.write(reinterpret_cast<const char*>(buffer), static_cast<qint64>(size)) ==
                      static_cast<qint64>(size);
  // jpeg_destroy_compress leaves the output buffer to the caller. It came from malloc, so it needs
  // free, on success and failure alike.
  std::free(buffer);
  return ok;
}

int Usage() {
  std::fputs(
      "usage: orvask-diagram-generator OUT.jpg\n"
      "       orvask-diagram-generator --icon OUT.png\n"
      "       orvask-diagram-generator --icon-sizes DIR\n",
      stderr);
  // Exit code 2 marks a wrong command line; 1 is used for output that could not be written.
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Must happen before QGuiApplication is constructed, which picks the platform then. Offscreen
  // lets the program run without a display; a value already set by the user is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QGuiApplication app(argc, argv);
  const QStringList args = QGuiApplication::arguments();

  if (args.size() == 3 && args[1] == QStringLiteral("--icon")) {
    if (!DrawIcon(32).save(args[2], "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(args[2]));
      return 1;
    }
    return 0;
  }
  if (args.size() == 3 && args[1] == QStringLiteral("--icon-sizes")) {
    for (const int size : kIconSizes) {
      // Both %2 take the same number, so DIR and 16 give DIR/16x16.
      const QString folder = QStringLiteral("%1/%2x%2").arg(args[2]).arg(size);
      const QString path = folder + QStringLiteral("/orvask.png");
      // mkpath also succeeds when the folder exists, so a rerun overwrites the icons. The first
      // failure stops the loop and leaves the sizes already written.
      if (!QDir().mkpath(folder) || !DrawIcon(size).save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
      }
    }
    return 0;
  }
  // A leading dash is refused, so a lone --icon or a mistyped option prints the usage instead of
  // becoming a file name.
  if (args.size() != 2 || args[1].startsWith(QLatin1Char('-'))) {
    return Usage();
  }
  if (!WriteJpeg(DrawDiagram(), args[1])) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(args[1]));
    return 1;
  }
  return 0;
}
