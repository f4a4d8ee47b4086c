/*
 * Checks burns from their text form HOURS:PROGRADE:NORMAL up to their effect in a complete flight.
 * Parsing, writing back and the rules of the burn list are tested without a flight, and ApplyBurn
 * on single velocities. For the flight tests, Parameters builds the start values, RunFlight flies
 * them, and Changes collects the steps in which the velocity changed. Expected times are multiples
 * of 16 seconds, the length of a step.
 */
#include "run/burns.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flight/fp_fault.hpp"
#include "run/run_flight.hpp"
#include "run/start_parameters.hpp"

namespace orvask {
namespace {

// Comma and point both serve as decimal mark, and blanks around a number are accepted. The 10 km/s
// limit holds for the length of the whole velocity change: (6, 8) gives exactly 10 and passes,
// while (8, 6.01) gives about 10.006 and is refused.
TEST(Burns, TextsTheCommandLineTakes) {
  const struct {
    const char* text;
    std::int32_t t;
    long double prograde, normal;
  } good[] = {
      {"20:0.001:0", 72000, 0.001L, 0},
      {"20,5:-0,002:0,0005", 73792, -0.002L, 0.0005L},  // 73800 s down to a multiple of 16
      {"0:0:-1.5", 0, 0, -1.5L},
      {" 66.01 :1e-3: 0 ", 237632, 0.001L, 0},  // 237636 s, truncated
      {"1:6:8", 3600, 6, 8},                    // |Δv| = 10 km/s exactly
  };
  for (const auto& c : good) {
    const Burn b = ParseBurn(c.text);
    EXPECT_EQ(b.t, c.t) << c.text;
    EXPECT_EQ(b.prograde, c.prograde) << c.text;
    EXPECT_EQ(b.normal, c.normal) << c.text;
  }
  const struct {
    const char* text;
    const char* why;
  } bad[] = {
      {"20:0.001", "is not HOURS:PROGRADE:NORMAL"},
      {"20:0.001:0:1", "is not HOURS:PROGRADE:NORMAL"},
      {"", "is not HOURS:PROGRADE:NORMAL"},
      {"x:0:0", "hours 'x' is not a number"},
      {"20::0", "prograde '' is not a number"},
      {"20:0:nan", "normal 'nan' is not a number"},
      {"-0.1:0:0", "the hours are not from 0 to 596000"},
      {"1e9:0:0", "the hours are not from 0 to 596000"},
      {"1:8:6.01", "more than 10 km/s"},
  };
  for (const auto& c : bad) {
    try {
      ParseBurn(c.text);
      // ADD_FAILURE lets the loop go on to the remaining texts, where FAIL would leave the test.
      ADD_FAILURE() << c.text;
    } catch (const BurnError& e) {
      EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << c.text << ": " << e.what();
    }
  }
}

// A burn and the braking typed with the same hours must fall in the same step. 0.0022 h is 7.92 s,
// which is less than a step and so gives 0.
TEST(Burns, TimeIsRoundedAsTheBrakingTime) {
  for (const char* hours : {"66.0", "66.01", "0.0022", "20.00222", "0.5", "123.456789"}) {
    ParameterTexts texts = DefaultParameterTexts(".");
    texts[Index(Field::BremsLOI)] = hours;
    StartParameters p;
    ReadStartParameters(texts, ".", p);
    EXPECT_EQ(ParseBurn(std::string(hours) + ":0:0").t, p.tLOI) << hours;
  }
}

TEST(Burns, OneTextForOneBurn) {
  for (const char* text : {"20:0.001:0", "20.0001:-0.0023:1e-9", "0.001:0:0", "100.5:3:-4"}) {
    const Burn b = ParseBurn(text);
    // The typed hours may change on the way, since the burn keeps only its step: 20.0001 h is
    // 72000.36 s and becomes 72000. The burn itself must survive the round trip, and its text must
    // then stay the same.
    EXPECT_EQ(ParseBurn(BurnText(b)), b) << text << " -> " << BurnText(b);
    EXPECT_EQ(BurnText(ParseBurn(BurnText(b))), BurnText(b)) << text;
  }
  // Typed alike or not, one burn has one text.
  EXPECT_EQ(BurnText(ParseBurn("20,00:1E-3:0")), "20.0:0.001:0");
  const Burns both{ParseBurn("20:0.001:0"), ParseBurn("30.1:0:-0.5")};
  // 30.1 h is 108360 s, held as 108352, yet the text is the short 30.1, which parses back to the
  // same step.
  EXPECT_EQ(BurnsText(both), "20.0:0.001:0,30.1:0:-0.5");
  EXPECT_EQ(ParseBurnsText(BurnsText(both)), both);
}

TEST(Burns, InTimeOrderOnePerStepAtMostEight) {
  Burns burns;
  AppendBurn(burns, ParseBurn("20:0:0"));
  // 20.002 h is 72007.2 s, which goes down to 72000 like 20 h.
  EXPECT_THROW(AppendBurn(burns, ParseBurn("20.002:0:0")), BurnError);  // the same step
  EXPECT_THROW(AppendBurn(burns, ParseBurn("19:0:0")), BurnError);
  for (int h = 21; h < 28; ++h)
    AppendBurn(burns, ParseBurn(std::to_string(h) + ":0:0"));
  // One burn at 20 h and seven from 21 to 27 fill the list, so the two refused ones were not
  // added. The burn at 30 h is in order and fails on the count alone.
  EXPECT_EQ(burns.size(), kMaxBurns);
  EXPECT_THROW(AppendBurn(burns, ParseBurn("30:0:0")), BurnError);
}

// Prograde acts along v/|v| and normal along (-vy, vx)/|v|. For v = (-3, 4) with speed 5, a normal
// part of -5 adds -5 · (-0.8, -0.6) = (4, 3), giving (1, 7).
TEST(Burns, AlongTheVelocityAndCounterClockwiseAcrossIt) {
  const struct {
    long double vx, vy, prograde, normal;
    long double wantVx, wantVy;
  } cases[] = {
      {1, 0, 0.5L, 0, 1.5L, 0}, {1, 0, 0, 0.5L, 1, 0.5L},  // +y is left of +x
      {0, 2, 0, 1, -1, 2},      {0, 2, -3, 0, 0, -1},      // through rest and beyond
      {-3, 4, 5, 0, -6, 8},     {-3, 4, 0, -5, 1, 7},
  };
  for (const auto& c : cases) {
    ProbeState p;
    p.X = 7;
    p.VX = c.vx;
    p.VY = c.vy;
    ASSERT_TRUE(ApplyBurn(p, {0, c.prograde, c.normal}));
    EXPECT_NEAR(static_cast<double>(p.VX), static_cast<double>(c.wantVx), 1e-15) << c.vx << c.vy;
    EXPECT_NEAR(static_cast<double>(p.VY), static_cast<double>(c.wantVy), 1e-15) << c.vx << c.vy;
    EXPECT_EQ(p.X, 7);
  }
  // A probe at rest has no direction to burn along, so ApplyBurn reports false and the velocity
  // stays zero.
  ProbeState rest;
  EXPECT_FALSE(ApplyBurn(rest, {0, 1, 0}));
  EXPECT_EQ(rest.VX, 0);
}

// What the loop reports of the steps that change the velocity.
struct Changes : NullObserver {
  void AfterStep(const Simulation& sim, std::int32_t, const TrackEntry&,
                 const StepEvents& e) override {
    if (!e.VelocityChanges())
      return;
    // The earlier velocity comes from the events, taken before the braking; the probe already
    // holds the result of braking and burn together.
    steps.push_back({sim.counters.t, e.braking, e.burn, e.vxBeforeBraking, e.vyBeforeBraking,
                     sim.probe.VX, sim.probe.VY});
  }
  struct Step {
    std::int32_t t;
    bool braking;
    int burn;
    long double vxBefore, vyBefore, vx, vy;
  };
  // Grows over all flights given the same observer; nothing clears it between runs.
  std::vector<Step> steps;
};

StartParameters Parameters(const char* brake, const char* brakeHours, const Burns& burns) {
  ParameterTexts texts = DefaultParameterTexts(".");
  texts[Index(Field::Brems)] = brake;
  texts[Index(Field::BremsLOI)] = brakeHours;
  StartParameters p;
  ReadStartParameters(texts, ".", p);
  // The burns are set directly, without AppendBurn, so callers must pass them in time order.
  p.burns = burns;
  return p;
}

TEST(Burns, ActAtTheEndOfTheirStepAfterTheBraking) {
  const Burns burns{ParseBurn("20:0.01:0"), ParseBurn("66:0.1:0"), ParseBurn("70:0:-0.02")};
  Simulation sim;
  Changes changes;
  RunFlight(sim, Parameters("0.5", "66", burns), changes, Track::NotRecorded);
  // Three entries and not four, because the braking and the second burn share the step at 66 h,
  // 237600 s.
  ASSERT_EQ(changes.steps.size(), 3u);
  const std::int32_t times[] = {72000, 237600, 252000};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(changes.steps[i].t, times[i]);
    EXPECT_EQ(changes.steps[i].burn, static_cast<int>(i));
    EXPECT_EQ(changes.steps[i].braking, i == 1);
  }
  // The braking halves the velocity, then the burn adds 0.1 km/s along what is left.
  const Changes::Step& both = changes.steps[1];
  const long double before = std::hypot(both.vxBefore, both.vyBefore);
  // This tells the order apart: a burn before the braking would be halved as well and leave 0.5 ·
  // before + 0.05. The cross product below shows that the direction is kept.
  EXPECT_NEAR(static_cast<double>(std::hypot(both.vx, both.vy)),
              static_cast<double>(0.5L * before + 0.1L), 1e-15);
  EXPECT_NEAR(static_cast<double>(both.vx * both.vyBefore - both.vy * both.vxBefore), 0, 1e-15);
}

// A prograde burn of (k − 1)·v is the braking by k: the flights end where each other does.
TEST(Burns, AProgradeBurnIsABrakingFactor) {
  Simulation braked;
  Changes changes;
  RunFlight(braked, Parameters("0.9", "20", {}), changes, Track::NotRecorded);
  ASSERT_EQ(changes.steps.size(), 1u);
  // Both flights are identical up to 20 h, so the speed recorded before the braking also fits the
  // second flight.
  const long double speed = std::hypot(changes.steps[0].vxBefore, changes.steps[0].vyBefore);
  Simulation burnt;
  RunFlight(burnt, Parameters("1", "66", {{72000, -0.1L * speed, 0}}), changes, Track::NotRecorded);
  ASSERT_EQ(changes.steps.size(), 3u);  // the burn at 20 h, the unit braking at 66 h
  EXPECT_EQ(changes.steps[1].t, 72000);
  EXPECT_EQ(burnt.counters.steps, braked.counters.steps);
  // The positions agree closely but not bit for bit, since scaling by 0.9 and adding -0.1 · speed
  // along the velocity round differently.
  EXPECT_LT(std::hypot(burnt.probe.X - braked.probe.X, burnt.probe.Y - braked.probe.Y), 1e-6L);
}

TEST(Burns, ABurnAtRestFaultsItsStep) {
  Simulation sim;
  Changes changes;
  try {
    // Braking by 0 stops the probe, and the burn in the same step then finds no direction. The
    // track argument keeps its default here because the recorded entries are counted below.
    RunFlight(sim, Parameters("0", "66", {{237600, 0.1L, 0}}), changes);
    ADD_FAILURE() << "no fault";
  } catch (const FloatingPointError& e) {
    EXPECT_EQ(e.kind(), FloatingPointError::Kind::Invalid);
  }
  EXPECT_EQ(sim.counters.steps, 237600 / 16);  // the step is not counted
  EXPECT_EQ(sim.track.count(), 237600 / 16);
}

}  // namespace
}  // namespace orvask
