// The outcome classes and the side of the pass on real flights of 10 days.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "flight/constants.hpp"
#include "run/number_text.hpp"
#include "run/start_parameters.hpp"
#include "sweep/sweep_outcome.hpp"
#include "sweep/sweep_runner.hpp"

namespace orvask {
namespace {

struct FlightCase {
  const char* what;
  const char* speed;
  const char* angle;
  OutcomeClass expected;
  std::optional<MoonSide> side;  // none: no lunar pass
  bool leaves = false;           // no Earth minimum, far out at the end
  friend void PrintTo(const FlightCase& c, std::ostream* os) { *os << c.what; }
};

class FlightClassTest : public testing::TestWithParam<FlightCase> {
 protected:
  static std::shared_ptr<EarthMoonMemo> Memo() {
    static const std::shared_ptr<EarthMoonMemo> memo = FilledMemo();
    return memo;
  }
};

TEST_P(FlightClassTest, ClassAndSide) {
  const FlightCase& c = GetParam();
  SweepSettings settings;
  settings.fixed = FixedOptionsWith({{Field::Flugdauer, "10"}});
  Simulation sim;
  sim.memo = Memo();
  const SweepRow row = RunSweepPoint(
      sim, settings, {0, {ParseReal(c.speed, "."), ParseReal(c.angle, ".")}, c.speed, c.angle});
  EXPECT_EQ(OutcomeName(row.outcome), OutcomeName(c.expected));
  const PassFigures f = FiguresOf(row.encounters);
  EXPECT_EQ(f.side, c.side);
  // Every return whose minimum lies below the entry interface, into the Earth too, has its
  // entry, one just under it too.
  const EncounterResults& r = row.encounters;
  if (c.expected != OutcomeClass::MoonImpact) {  // after which nothing enters
    const bool below = r.earthReturn && !r.earthReturnAtEnd &&
                       r.earthReturn->distance - kEarthRadius < kEntryAltitude;
    EXPECT_EQ(below, f.entry.has_value());
  }
  // No perilune or perigee at or after an impact: the flight ended there.
  if (r.impact) {
    EXPECT_FALSE(f.perigee);
    EXPECT_EQ(f.perilune.has_value(), r.impact->body == Body::Earth);
  }
  if (c.expected == OutcomeClass::FreeReturn) {
    ASSERT_TRUE(f.perigee && f.entry);
    // What the field knows of a return from the Moon: about 11 km/s, some 6° below the horizon.
    EXPECT_NEAR(f.entry->speed, 11.0, 0.2);
    EXPECT_LT(f.entry->flightPathAngle, -5.0);
    EXPECT_GT(f.entry->flightPathAngle, -7.5);
  }
  if (c.leaves) {
    EXPECT_FALSE(row.encounters.earthReturn);
    EXPECT_GT(row.earthEndRadii, 100);  // it leaves
  }
}

INSTANTIATE_TEST_SUITE_P(
    Flights, FlightClassTest,
    testing::Values(
        // The targeter's answer for 150 km and 40 km.
        FlightCase{"circumlunar, in the corridor", "3.10378766066476961642",
                   "224.362605714990191785", OutcomeClass::FreeReturn, MoonSide::Far},
        FlightCase{"round the Moon, into the Earth", "3.07", "232", OutcomeClass::SteepReturn,
                   MoonSide::Far},
        FlightCase{"round the Moon, 3947 km up", "3.080", "227.5", OutcomeClass::HighReturn,
                   MoonSide::Far},
        FlightCase{"round the Moon, 1 m under the entry interface", "3.10386924670678823008",
                   "224.356237673722085799", OutcomeClass::HighReturn, MoonSide::Far},
        FlightCase{"in front of the Moon, back high", "3.05", "218", OutcomeClass::HighReturn,
                   MoonSide::Near},
        FlightCase{"across the line in front of the Moon, not back", "3.05", "226",
                   OutcomeClass::NoReturn, MoonSide::Near},
        FlightCase{"into the Moon", "3.088", "226", OutcomeClass::MoonImpact, MoonSide::Far},
        FlightCase{"an Earth orbit that falls back", "3.01", "215", OutcomeClass::NoLunarPass,
                   std::nullopt},
        FlightCase{"round the Moon and away", "3.09", "224", OutcomeClass::NoReturn, MoonSide::Far,
                   true}));

}  // namespace
}  // namespace orvask
