/*
 * Writes a table of states as a CCSDS orbit ephemeris message with two segments, the probe's and
 * the Moon's, both relative to the Earth and on the same times. Every time printed is the header's
 * epoch plus a row's seconds, carried over day and year ends through a day count. Parsing an epoch
 * uses the same day count to reject dates that do not exist.
 */
#include "analysis/orbit_ephemeris.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "run/number_text.hpp"

namespace orvask {
namespace {

constexpr std::int64_t kDaySeconds = 86400;

// Days from 2000-01-01 to the civil date (proleptic Gregorian), and back: the era algorithm,
// March-based years so that the leap day ends a year.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // January and February count to the year before. 2000-01-01 becomes year 1999, day 306 from 1
  // March: era 4, yoe 399, doe 146037, and 4·146097 + 146037 − 730425 = 0.
  y -= m <= 2;
  // Integer division truncates towards zero; the shift by 399 makes it round down for negative
  // years, so yoe stays within 0 to 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // From March on the month lengths repeat as 31, 30, 31, 30, 31, which 153 days per 5 months
  // reproduces in integers.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) -
         730425;  // 730425: 0000-03-01 to 2000-01-01
}

struct Civil {
  std::int64_t y;
  unsigned m, d;
};

Civil CivilFromDays(std::int64_t z) {
  z += 730425;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // The corrections take out the leap days before dividing by 365. The last one matters only on
  // the era's final day, 29 February: doe 146096 gives 145999 / 365 = 399, where without it the
  // result would be 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

// The digits of text[from, from + n) as a number; nothing if any is not a digit.
std::optional<unsigned> Digits(std::string_view text, std::size_t from, std::size_t n) {
  // The caller must have checked that the range lies inside the text. Up to 9 digits fit in 32
  // bits, and no caller asks for more.
  unsigned v = 0;
  for (std::size_t i = from; i < from + n; ++i) {
    if (text[i] < '0' || text[i] > '9')
      return std::nullopt;
    v = v * 10 + static_cast<unsigned>(text[i] - '0');
  }
  return v;
}

// Holds for 0 to 99 only: 7 gives "07".
std::string TwoDigits(std::int64_t v) {
  return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10);
}

// 16 significant digits in exponent form, "-9.221391576781234e+03".
std::string Real(long double v) {
  std::array<char, 40> buffer{};
  // Precision 15 counts the digits after the point. The longest result, with sign and three-digit
  // exponent, has 23 characters, so the buffer suffices. Unlike printf, to_chars ignores the
  // locale.
  const auto r = std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<double>(v),
                               std::chars_format::scientific, 15);
  return {buffer.data(), r.ptr};
}

struct Body {
  long double x, y, vx, vy;  // km, km/s, geocentric
};

std::string DataLine(const EphemerisHeader& h, std::int32_t t, const Body& b) {
  return CalendarEpochText(h.epoch, t) + ' ' + Real(b.x) + ' ' + Real(b.y) + ' ' + Real(0) + ' ' +
         Real(b.vx) + ' ' + Real(b.vy) + ' ' + Real(0) + '\n';
}

// One META block and its data lines, for the Moon if `moon` is set, else for the probe. `rows`
// must not be empty, since the start and stop times come from its first and last row.
std::string Segment(const std::vector<StateRow>& rows, const EphemerisHeader& h,
                    const std::string& name, const std::string& id,
                    const std::vector<std::string>& comments, const PhysicalConstants& c,
                    bool moon) {
  std::string text = "META_START\n";
  for (const std::string& line : comments)
    text += "COMMENT " + line + '\n';
  // A Hermite polynomial through n states matches n positions and n velocities, hence degree 2n −
  // 1 at most: 2 rows give 3, and from 4 rows on it stays at 7.
  text += "OBJECT_NAME = " + name + "\nOBJECT_ID = " + id +
          "\nCENTER_NAME = EARTH\nREF_FRAME = ICRF\nTIME_SYSTEM = TDB\nSTART_TIME = " +
          CalendarEpochText(h.epoch, rows.front().t) +
          "\nSTOP_TIME = " + CalendarEpochText(h.epoch, rows.back().t) +
          "\nINTERPOLATION = HERMITE\nINTERPOLATION_DEGREE = " +
          FormatInteger(std::min<std::int64_t>(7, 2 * static_cast<std::int64_t>(rows.size()) - 1)) +
          "\nMETA_STOP\n\n";
  for (const StateRow& r : rows) {
    const EarthMoonState& e = r.bodies;
    // The bodies turn uniformly about the barycentre: velocity ω × position.
    const long double vxE = -c.omega * e.yE;
    const long double vyE = c.omega * e.xE;
    // The states are barycentric, but the segment declares the Earth as centre, so the Earth's
    // velocity must come off as well as its position.
    const Body b =
        moon ? Body{e.xM - e.xE, e.yM - e.yE, -c.omega * e.yM - vxE, c.omega * e.xM - vyE}
             : Body{r.probe.X - e.xE, r.probe.Y - e.yE, r.probe.VX - vxE, r.probe.VY - vyE};
    text += DataLine(h, r.t, b);
  }
  return text;
}

}  // namespace

// The length is tested first, so the fixed positions read after it exist.
std::optional<CalendarEpoch> ParseCalendarEpoch(std::string_view text) {
  // YYYY-MM-DDThh:mm:ss
  if (text.size() < 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':')
    return std::nullopt;
  const auto y = Digits(text, 0, 4), mo = Digits(text, 5, 2), d = Digits(text, 8, 2);
  const auto h = Digits(text, 11, 2), mi = Digits(text, 14, 2), s = Digits(text, 17, 2);
  if (!y || !mo || !d || !h || !mi || !s || *y < 1 || *mo < 1 || *mo > 12 || *d < 1 || *h > 23 ||
      *mi > 59 || *s > 59)
    return std::nullopt;
  CalendarEpoch e;
  // Days 29 to 31 are not checked against the month beforehand; a day too many spills into the
  // next month, so 31 April comes back as 1 May and differs.
  e.days = DaysFromCivil(*y, *mo, *d);
  const Civil back = CivilFromDays(e.days);
  if (back.m != *mo || back.d != *d)  // 31 April, 29 February of a common year
    return std::nullopt;
  e.second = static_cast<std::int32_t>(*h * 3600 + *mi * 60 + *s);
  // An optional fraction has 1 to 9 digits; any other ending, a "Z" included, is refused.
  if (text.size() > 19) {
    if (text[19] != '.' || text.size() == 20 || text.size() > 29 ||
        !Digits(text, 20, text.size() - 20))
      return std::nullopt;
    // Kept as text without its point: times advance by whole seconds, so it is printed back
    // unchanged.
    e.fraction = std::string(text.substr(20));
  }
  return e;
}

std::string CalendarEpochText(const CalendarEpoch& epoch, std::int64_t seconds) {
  const std::int64_t total = epoch.second + seconds;
  // Rounds down for times before the epoch's day too: total −1 gives day −1 and second 86399,
  // 23:59:59; total −86400 gives day −1 and second 0.
  const std::int64_t days =
      epoch.days + (total >= 0 ? total / kDaySeconds : -((kDaySeconds - 1 - total) / kDaySeconds));
  const std::int64_t second = total - (days - epoch.days) * kDaySeconds;
  const Civil c = CivilFromDays(days);
  // Keeps the year within four digits, which the zero padding below relies on.
  if (c.y < 1 || c.y > 9999)
    throw std::out_of_range("the epoch leaves the years 1 to 9999");
  std::string year = FormatInteger(c.y);
  year.insert(0, 4 - year.size(), '0');
  return year + '-' + TwoDigits(c.m) + '-' + TwoDigits(c.d) + 'T' + TwoDigits(second / 3600) + ':' +
         TwoDigits(second / 60 % 60) + ':' + TwoDigits(second % 60) +
         (epoch.fraction.empty() ? "" : '.' + epoch.fraction);
}

// `rows` must hold at least one state, as both segments read its first and last.
std::string OrbitEphemerisText(const std::vector<StateRow>& rows, const EphemerisHeader& h,
                               const PhysicalConstants& c) {
  std::string text =
      "CCSDS_OEM_VERS = 2.0\nCOMMENT Orvask's planar Earth-Moon model\nCREATION_DATE = " +
      h.creation + "\nORIGINATOR = ORVASK\n\n";
  const std::vector<std::string> model{
      "The model is planar: its plane lies on the frame's x-y plane (z = 0), its x axis on",
      "the frame's x axis at the injection (START_TIME), where the Moon then lies; Earth and",
      "Moon move uniformly on circles round their barycentre. Constants:",
      "GM_EARTH = " + ShortestDecimal(kEarthGm) +
          " km**3/s**2, GM_MOON = " + ShortestDecimal(kMoonGm) +
          " km**3/s**2, EARTH_MOON_DISTANCE = " + ShortestDecimal(kEarthMoonDistance) + " km,",
      "SIDEREAL_MONTH = " + ShortestDecimal(kSiderealMonth) +
          " d, EARTH_RADIUS = " + ShortestDecimal(kEarthRadius) + " km."};
  // The header's own comments go to the probe's segment only; the Moon's carries just the model.
  std::vector<std::string> probe = model;
  probe.insert(probe.end(), h.comments.begin(), h.comments.end());
  text += Segment(rows, h, h.objectName, h.objectId, probe, c, false) + '\n';
  text += Segment(rows, h, "MOON", "MOON", model, c, true);
  return text;
}

}  // namespace orvask
