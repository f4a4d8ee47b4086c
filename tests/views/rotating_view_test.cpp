#include "views/rotating_view.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/encounter_observer.hpp"
#include "analysis/jacobi.hpp"
#include "analysis/lagrange_points.hpp"
#include "analysis/pass_figures.hpp"
#include "analysis/rotating_track.hpp"
#include "converged/converged_flight.hpp"
#include "flight/earth_moon.hpp"
#include "run/observer_list.hpp"
#include "run/run_flight.hpp"

namespace orvask {
namespace {

using namespace palette;

// The probe and the Moon's phase at every step start.
class StepStarts : public RunObserver {
 public:
  struct Start {
    long double X, Y, theta;
  };
  void BeforeStep(const Simulation& sim) override {
    starts.push_back({sim.probe.X, sim.probe.Y, sim.bodies.theta});
  }
  void AfterStep(const Simulation&, std::int32_t, const TrackEntry&, const StepEvents&) override {}
  std::vector<Start> starts;
};

struct Flight {
  Simulation sim;
  EncounterObserver encounters;
  RotatingTrack track;
  StepStarts steps;
  DrawingSurface picture{kRotatingViewWidth, kRotatingViewHeight};
};

void Fly(Flight& f, const char* angle, const char* days) {
  ParameterTexts texts = DefaultParameterTexts(".");
  texts[Index(Field::StartWinkel)] = angle;
  texts[Index(Field::Flugdauer)] = days;
  ObserverList all{&f.encounters, &f.track, &f.steps};
  RunFlight(f.sim, texts, ".", all);
  DrawRotatingView(f.picture, f.sim.constants, f.track, f.encounters.results());
}

int CountPixels(const DrawingSurface& s, Colour c) {
  int n = 0;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      n += s.PixelAt(x, y) == c;
  return n;
}

TEST(RotatingView, PixelOfEarthRadii) {
  const struct {
    double u, v;
    Pixel expected;
  } cases[] = {
      {0, 0, {96, 300}}, {10, 5, {216, 240}}, {-8, -25, {0, 600}}, {60.5, 0.04, {822, 300}}};
  for (const auto& c : cases)
    EXPECT_EQ(RotatingViewPixel(c.u, c.v), c.expected) << c.u << ", " << c.v;
  // km from the barycentre: the Earth's centre at −d_E.
  const PhysicalConstants k = InitConstants();
  EXPECT_EQ(RotatingViewPixel(FramePoint{static_cast<double>(-k.earthDistance), 0}, k),
            (Pixel{96, 300}));
}

TEST(RotatingView, FrameTurnsWithTheMoon) {
  const PhysicalConstants c = InitConstants();
  // The Moon itself, at any time, lands on the x axis at d_M.
  for (const long double t : {0.0L, 86400.0L, 400000.0L}) {
    const EarthMoonState b = EarthMoonPosition(c, t);
    const FramePoint m = ToRotatingFrame(b.xM, b.yM, b.theta);
    EXPECT_NEAR(m.x, static_cast<double>(c.moonDistance), 1e-6) << t;
    EXPECT_NEAR(m.y, 0, 1e-6) << t;
  }
  // A quarter turn: what lies ahead of the Moon's line is on the +y axis.
  const FramePoint q = ToRotatingFrame(0, 1000, kPi / 2);
  EXPECT_NEAR(q.x, 1000, 1e-9);
  EXPECT_NEAR(q.y, 0, 1e-9);
  // An encounter 2000 km beyond the Moon along its line at a quarter of a month.
  const long double t = kPi / 2 / c.omega;
  const Encounter e{t, 2000, 0, 2000};
  const FramePoint p = EncounterInFrame(e, Body::Moon, c);
  EXPECT_NEAR(p.x, static_cast<double>(c.moonDistance) + 2000, 1e-6);
  EXPECT_NEAR(p.y, 0, 1e-6);
}

TEST(RotatingView, BodiesTrackAndDayTicks) {
  Flight f;
  Fly(f, "226.0", "5.57");
  const DrawingSurface& s = f.picture;
  ASSERT_EQ(s.width(), 900);
  ASSERT_EQ(s.height(), 600);
  EXPECT_EQ(s.PixelAt(2, 2), kNavy);
  EXPECT_EQ(s.PixelAt(96, 300), kBlue);  // the Earth's centre
  // Radius 12 px, one Earth radius; beyond it the x axis.
  EXPECT_EQ(s.PixelAt(96 + 11, 300), kBlueOutline);
  EXPECT_EQ(s.PixelAt(96 + 12, 300), kOlive);
  const PhysicalConstants& c = f.sim.constants;
  const Pixel moon = RotatingViewPixel(FramePoint{static_cast<double>(c.moonDistance), 0}, c);
  EXPECT_EQ(moon, (Pixel{820, 300}));

  // The start of a step, turned by −θ about the barycentre, is on the track.
  const std::vector<StepStarts::Start>& starts = f.steps.starts;
  ASSERT_EQ(f.track.points().size(), starts.size() + 1);
  for (const std::size_t k : {std::size_t{3000}, std::size_t{12000}, std::size_t{20000}}) {
    const StepStarts::Start& a = starts[k];
    const double x = static_cast<double>(std::cos(a.theta) * a.X + std::sin(a.theta) * a.Y);
    const double y = static_cast<double>(std::cos(a.theta) * a.Y - std::sin(a.theta) * a.X);
    EXPECT_NEAR(f.track.points()[k].x, x, 1e-6) << k;
    EXPECT_NEAR(f.track.points()[k].y, y, 1e-6) << k;
    const Pixel p = RotatingViewPixel(FramePoint{x, y}, c);
    EXPECT_EQ(s.PixelAt(p.x, p.y), kYellow) << k;
  }
  // Days 1 to 5 ticked at the ends of the steps starting on them.
  ASSERT_EQ(f.track.dayTicks().size(), 6u);
  for (const RotatingTrack::DayTick& tick : f.track.dayTicks())
    EXPECT_EQ(starts[tick.point - 1].theta, c.omega * 86400 * tick.day);
}

TEST(RotatingView, ZeroVelocityCurveBoundsTheReachableRegion) {
  Flight f;
  Fly(f, "226.0", "1");
  const PhysicalConstants& c = f.sim.constants;
  EXPECT_EQ(CountPixels(f.picture, kOrange), 0);  // no integral given, no curve
  JacobiObserver jacobi;
  ParameterTexts texts = DefaultParameterTexts(".");
  texts[Index(Field::Flugdauer)] = "0.01";
  RunFlight(f.sim, texts, ".", jacobi);
  const double j = jacobi.results().start;
  DrawingSurface s(kRotatingViewWidth, kRotatingViewHeight);
  DrawRotatingView(s, c, f.track, f.encounters.results(), j);
  // Along the Earth–Moon line, orange exactly where the effective potential crosses J between
  // neighbouring pixels: once on the way out from the Earth, twice round the Moon's bubble.
  const auto forbidden = [&](int px) {
    const double u = (px - 96) / 12.0;
    return EffectivePotential(c, u * 6371 - static_cast<double>(c.earthDistance), 0) > j;
  };
  std::vector<int> crossings;
  std::vector<int> orange;
  for (int px = 110; px < 890; ++px) {
    if (forbidden(px) != forbidden(px - 1))
      crossings.push_back(px);
    if (s.PixelAt(px, 300) == kOrange)
      orange.push_back(px);
  }
  ASSERT_EQ(crossings.size(), 3u);
  EXPECT_EQ(orange, crossings);
  // Below L1's integral the probe cannot pass: the first crossing lies short of L1.
  const Pixel l1 = RotatingViewPixel(FramePoint{LagrangePoints(c)[0].x, 0}, c);
  EXPECT_LT(crossings[0], l1.x);
  EXPECT_GT(crossings[1], l1.x);
  EXPECT_LT(j, JacobiAtL1(c));
}

TEST(RotatingView, LagrangePointsMarkedWithTheIntegral) {
  Flight f;
  Fly(f, "226.0", "1");
  const PhysicalConstants& c = f.sim.constants;
  const auto points = LagrangePoints(c);
  DrawingSurface s(kRotatingViewWidth, kRotatingViewHeight);
  DrawRotatingView(s, c, f.track, f.encounters.results(), JacobiAtL1(c) - 1);
  // L1 inside, a cross in the marks' colour; the others lie beyond the picture. Without an
  // integral the picture has none of them.
  const Pixel l1 = RotatingViewPixel(FramePoint{points[0].x, points[0].y}, c);
  EXPECT_EQ(s.PixelAt(l1.x - 3, l1.y), kOffWhite);
  EXPECT_EQ(s.PixelAt(l1.x, l1.y + 3), kOffWhite);
  EXPECT_NE(f.picture.PixelAt(l1.x - 3, l1.y), kOffWhite);
  EXPECT_NE(f.picture.PixelAt(l1.x, l1.y + 3), kOffWhite);
  for (std::size_t i = 1; i < points.size(); ++i) {
    const Pixel p = RotatingViewPixel(FramePoint{points[i].x, points[i].y}, c);
    EXPECT_TRUE(p.x < 0 || p.x >= kRotatingViewWidth || p.y < 0 || p.y >= kRotatingViewHeight)
        << "L" << i + 1;
  }
}

TEST(RotatingView, MoonDiscToScale) {
  Flight f;
  Fly(f, "226.0", "1");  // nothing is marked near the Moon
  // 1737.4 km at 12 px per Earth radius: radius 3 px round (820, 300).
  EXPECT_EQ(f.picture.PixelAt(820, 300), kLime);
  EXPECT_EQ(f.picture.PixelAt(822, 300), kLime);
  EXPECT_NE(f.picture.PixelAt(824, 300), kLime);
}

TEST(RotatingView, ImpactMarkedOnlyForAHit) {
  const struct {
    const char* angle;
    bool hit;
  } cases[] = {{"225.8", true}, {"226.015", false}};
  for (const auto& k : cases) {
    Flight f;
    Fly(f, k.angle, "5.57");
    const EncounterResults& r = f.encounters.results();
    ASSERT_EQ(r.impact.has_value(), k.hit) << k.angle;
    // Red is the impact's colour alone.
    EXPECT_EQ(CountPixels(f.picture, kRed) > 0, k.hit) << k.angle;
    if (k.hit) {
      const Pixel p = RotatingViewPixel(
          EncounterInFrame(r.impact->point, r.impact->body, f.sim.constants), f.sim.constants);
      EXPECT_EQ(f.picture.PixelAt(p.x, p.y), kRed) << k.angle;
    }
    if (k.hit)
      continue;
    // The closest approach's ring, 5 px round the point.
    const Pixel m = RotatingViewPixel(EncounterInFrame(*r.moonClosest, Body::Moon, f.sim.constants),
                                      f.sim.constants);
    EXPECT_EQ(f.picture.PixelAt(m.x, m.y - 5), kLightBlue) << k.angle;
  }
}

// Labels never cover each other, a mark or a Lagrange point's cross, in either model, with and
// without the Lagrange points and with another flight drawn over the first; a label stands
// beside its point or is joined to it by a line in its colour. There is no cross of the
// equilibrium point: in this frame L1 is the point of balance.
TEST(RotatingView, LabelsCoverNoOtherLabelNorAMark) {
  struct Case {
    const char* angle;
    const char* days;
    const char* brake;
    Model model;
  };
  const Case cases[] = {
      {"226.0", "5.57", "1.0", Model::Designed},  {"226.0", "5.57", "1.0", Model::Converged},
      {"226.01497", "4", "1.0", Model::Designed}, {"224.4", "10", "1.0", Model::Designed},
      {"229.5", "10", "1.0", Model::Converged},   {"226.0", "15", "0.2", Model::Designed},
      {"225.8", "5.57", "1.0", Model::Designed},
  };
  for (const Case& k : cases) {
    const std::string what =
        std::string(k.angle) + " " + k.days + " " + k.brake + " " + std::string(ModelName(k.model));
    Simulation sim;
    ParameterTexts texts = DefaultParameterTexts(".");
    texts[Index(Field::StartWinkel)] = k.angle;
    texts[Index(Field::Flugdauer)] = k.days;
    texts[Index(Field::Brems)] = k.brake;
    texts[Index(Field::BremsLOI)] = "70";
    if (k.model == Model::Converged)
      texts[Index(Field::StartGeschw)] = "3.150";
    EncounterObserver encounters;
    RotatingTrack track;
    JacobiObserver jacobi;
    ObserverList all{&encounters, &track, &jacobi};
    RunModelFlight(k.model, sim, texts, ".", all);
    for (const int variant : {0, 1, 2}) {
      DrawingSurface s(kRotatingViewWidth, kRotatingViewHeight);
      DrawingSurface::DrawnLog log;
      s.SetLog(&log);
      const ComparedFlight other{track, "der andere Flug"};
      DrawRotatingView(s, sim.constants, track, encounters.results(),
                       variant > 0 ? std::optional<double>(jacobi.results().start) : std::nullopt,
                       variant > 0 ? "ein Modell" : "", variant == 2 ? &other : nullptr);
      const auto& t = log.texts;
      for (std::size_t i = 0; i < t.size(); ++i) {
        for (std::size_t j = i + 1; j < t.size(); ++j) {
          EXPECT_FALSE(t[i].first.intersects(t[j].first))
              << what << " " << variant << ": '" << t[i].second << "' and '" << t[j].second << "'";
        }
        for (const QRect& e : log.ellipses)
          EXPECT_FALSE(t[i].first.intersects(e)) << what << ": '" << t[i].second << "' on a mark";
        if (variant > 0) {
          const Pixel l1 =
              RotatingViewPixel(FramePoint{LagrangePoints(sim.constants)[0].x, 0}, sim.constants);
          EXPECT_FALSE(t[i].first.intersects(QRect(l1.x - 3, l1.y - 3, 8, 8)))
              << what << ": '" << t[i].second << "' on L1";
        }
      }
      EXPECT_EQ(CountPixels(s, kLavender), 0) << what;
      // The closest Moon approach's label: beside its ring or joined to it.
      const Pixel m = RotatingViewPixel(
          EncounterInFrame(*encounters.results().moonClosest, Body::Moon, sim.constants),
          sim.constants);
      const auto label = std::find_if(t.begin(), t.end(), [](const auto& e) {
        return e.second.rfind("Größte Mondnähe", 0) == 0;
      });
      if (label == t.end()) {  // nothing after an impact
        EXPECT_TRUE(AfterImpact(encounters.results(), encounters.results().moonClosest->t)) << what;
        continue;
      }
      QRect box = label->first;
      if (label + 1 != t.end() && (label + 1)->second.rfind("Periselen", 0) == 0)
        box = box.united((label + 1)->first);  // with its second line
      const Pixel nearest{std::clamp(m.x, box.left(), box.right()),
                          std::clamp(m.y, box.top(), box.bottom())};
      const double away = std::hypot(nearest.x - m.x, nearest.y - m.y);
      if (away > 5 + 4 + 2) {
        const Pixel half{(nearest.x + m.x) / 2, (nearest.y + m.y) / 2};
        bool line = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            line = line || s.PixelAt(half.x + dx, half.y + dy) == kLightBlue;
        EXPECT_TRUE(line) << what << ": " << away << " px from its point without a line";
      }
    }
  }
}

// After an impact nothing of the flight is marked (the model goes on inside the body): the
// impact's label says when it came.
TEST(RotatingView, NothingMarkedAfterAnImpact) {
  EXPECT_EQ(ImpactLabel({Body::Earth, {115.6839L * 3600, 6371, 0, 0}}),
            "Einschlag Erde nach 115,7 h");
  EXPECT_EQ(ImpactLabel({Body::Moon, {67.0304L * 3600, 1737.4L, 0, 0}}, "."),
            "Einschlag Mond nach 67.0 h");
  Flight f;
  Fly(f, "226.0", "5.57");  // into the Moon; the closest approach lies inside it
  const EncounterResults& r = f.encounters.results();
  ASSERT_EQ(r.impact->body, Body::Moon);
  ASSERT_GT(r.moonClosest->t, r.impact->point.t);
  const Pixel m = RotatingViewPixel(EncounterInFrame(*r.moonClosest, Body::Moon, f.sim.constants),
                                    f.sim.constants);
  EXPECT_NE(f.picture.PixelAt(m.x, m.y - 5), kLightBlue);  // no ring of the closest approach
  // Its picture holds no ink of the closest approach's labels: only the Earth's name is light
  // blue, as on the picture of a flight that never comes near the Moon.
  Flight near;
  Fly(near, "226.0", "0");
  EXPECT_EQ(CountPixels(f.picture, kLightBlue), CountPixels(near.picture, kLightBlue));
}

}  // namespace
}  // namespace orvask
