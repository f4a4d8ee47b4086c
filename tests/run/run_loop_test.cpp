#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "flight/constants.hpp"
#include "flight/fp_fault.hpp"
#include "flight/rk4_step.hpp"
#include "run/run_flight.hpp"
#include "run/run_loop.hpp"
#include "run/start_parameters.hpp"

namespace orvask {
namespace {

// Records what the loop reports.
class Recorder : public RunObserver {
 public:
  void BeforeStep(const Simulation& sim) override {
    const long double d = std::hypot(sim.probe.X - sim.bodies.xM, sim.probe.Y - sim.bodies.yM);
    if (d < moonMin) {
      moonMin = d;
      moonMinT = sim.counters.t;
    }
    ++before;
  }
  void AfterStep(const Simulation& sim, std::int32_t index, const TrackEntry& entry,
                 const StepEvents& e) override {
    EXPECT_EQ(index, after);
    if (e.dayTick)
      dayTicks.push_back({sim.counters.t, e.day});
    if (e.twoHourTick)
      hourTicks.push_back({sim.counters.t, e.hourLabel});
    if (e.braking)
      brakingTimes.push_back(sim.counters.t);
    if (index == 13086)
      qBefore = e.q;
    if (index == 13104)
      qAfter = e.q;
    if (e.fault)
      faults.push_back(*e.fault);
    last = entry;
    ++after;
  }
  struct Tick {
    std::int32_t t, value;
    bool operator==(const Tick&) const = default;
  };
  std::vector<Tick> dayTicks, hourTicks;
  std::vector<std::int32_t> brakingTimes;
  std::vector<FloatingPointError::Kind> faults;
  long double qBefore = 0, qAfter = 0;  // the unlogged neighbours of the logged steps
  long double moonMin = 1e30L;
  std::int32_t moonMinT = -1;
  int before = 0, after = 0;
  TrackEntry last;
};

// A simulation ready to run with the given texts (',' separator).
void Prepare(Simulation& sim, const char* days, const char* brake = "1,0",
             const char* step = "16") {
  ParameterTexts texts = DefaultParameterTexts(",");
  texts[Index(Field::Flugdauer)] = days;
  texts[Index(Field::Brems)] = brake;
  texts[Index(Field::Step)] = step;
  ReadParametersAndStartState(sim, texts, ",");
  ResetRun(sim);
}

class DefaultRun : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    sim = new Simulation;
    Prepare(*sim, "5,57");
    RunLoop(*sim, rec);
  }
  static void TearDownTestSuite() { delete sim; }
  static Simulation* sim;
  static Recorder rec;
};
Simulation* DefaultRun::sim = nullptr;
Recorder DefaultRun::rec;

TEST_F(DefaultRun, StepsAndLastStepTime) {
  EXPECT_EQ(sim->counters.steps, 30078);
  EXPECT_EQ(sim->track.count(), 30078);
  EXPECT_EQ(sim->counters.t - 16, 481232);  // start of the last step
  EXPECT_EQ(rec.before, 30078);
  EXPECT_EQ(rec.after, 30078);
  // The bodies are left at the last step's start time.
  const EarthMoonState last = EarthMoonPosition(sim->constants, 481232);
  EXPECT_EQ(sim->bodies.xM, last.xM);
  EXPECT_EQ(sim->probe.Z, 0);
  EXPECT_EQ(sim->probe.VZ, 0);
}

TEST_F(DefaultRun, Ticks) {
  std::vector<Recorder::Tick> days;
  for (std::int32_t d = 0; d <= 5; ++d)
    days.push_back({d * 86400, d});
  EXPECT_EQ(rec.dayTicks, days);
  ASSERT_EQ(rec.hourTicks.size(), 40u);
  EXPECT_EQ(rec.hourTicks.front(), (Recorder::Tick{0, 0}));
  EXPECT_EQ(rec.hourTicks.back(), (Recorder::Tick{280800, 78}));
  EXPECT_EQ(rec.brakingTimes, std::vector<std::int32_t>{237600});
}

TEST_F(DefaultRun, StepControlLog) {
  const auto& lines = sim->log.lines;
  ASSERT_EQ(lines.size(), 17u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].index, 13087 + static_cast<std::int32_t>(i));
    EXPECT_EQ(lines[i].t, 209392 + 16 * static_cast<std::int32_t>(i));
    EXPECT_EQ(lines[i].dt, 16);
  }
  const auto peak = std::max_element(lines.begin(), lines.end(),
                                     [](const auto& a, const auto& b) { return a.q < b.q; });
  EXPECT_EQ(peak->index, 13095);
  EXPECT_NEAR(peak->q, 4.474L, 0.0005L);
  EXPECT_NEAR(rec.qBefore, 0.039L, 0.001L);
  EXPECT_NEAR(rec.qAfter, 0.039L, 0.001L);
  const std::vector<std::string> texts = LogTexts(sim->log, ",");
  ASSERT_EQ(texts.size(), 19u);
  EXPECT_EQ(texts[0], "q : Schrittweitensteuerung");
  EXPECT_EQ(texts[1], "   i         q          dt     t(h)   t(d)");
  EXPECT_EQ(texts[2].substr(0, 8), "13087   ");
  EXPECT_EQ(texts[2].substr(texts[2].size() - 19), "   16   58,2   2,42");
}

TEST_F(DefaultRun, MoonPassageAndReturn) {
  EXPECT_NEAR(rec.moonMinT / 3600.0, 67, 1.5);
  EXPECT_NEAR(rec.moonMin, 1700, 150);
  const EarthMoonState end = EarthMoonPosition(sim->constants, sim->counters.t);
  const long double r = std::hypot(sim->probe.X - end.xE, sim->probe.Y - end.yE);
  EXPECT_NEAR(r / kEarthRadius, 2.1L, 0.1L);
  // Still approaching the Earth.
  EXPECT_LT((sim->probe.X - end.xE) * sim->probe.VX + (sim->probe.Y - end.yE) * sim->probe.VY, 0);
}

TEST(RunLoop, ZeroDurationTakesNoStep) {
  Simulation sim;
  Prepare(sim, "0");
  Recorder rec;
  RunLoop(sim, rec);
  EXPECT_EQ(sim.counters.steps, 0);
  EXPECT_EQ(sim.track.count(), 0);
  EXPECT_TRUE(sim.log.lines.empty());
  EXPECT_EQ(LogTexts(sim.log, ",").size(), 2u);
  EXPECT_EQ(sim.bodies.xM, EarthMoonPosition(sim.constants, 0).xM);
}

TEST(RunLoop, BrakingFactorZeroStopsTheProbe) {
  Simulation sim;
  Prepare(sim, "5,57", "0");
  struct Watch : NullObserver {
    void AfterStep(const Simulation& s, std::int32_t, const TrackEntry& e,
                   const StepEvents& ev) override {
      if (!ev.braking)
        return;
      speedEntry = e.speed;
      vx = s.probe.VX;
      vy = s.probe.VY;
    }
    long double speedEntry = 0, vx = 1, vy = 1;
  } watch;
  RunLoop(sim, watch);
  EXPECT_EQ(watch.vx, 0);
  EXPECT_EQ(watch.vy, 0);
  EXPECT_GT(watch.speedEntry, 0.1L);  // recorded before the braking
  EXPECT_EQ(sim.track.Entry(237600 / 16).speed, watch.speedEntry);
  // Falling freely afterwards: the next step picks up speed from rest.
  const long double next = sim.track.Entry(237600 / 16 + 1).speed;
  EXPECT_GT(next, 0);
  EXPECT_LT(next, 0.01L);
}

TEST(RunLoop, OnlyRatiosAboveTheLimitAreLogged) {
  EXPECT_FALSE(StepIsLogged(0.04L));
  EXPECT_TRUE(StepIsLogged(std::nextafter(0.04L, 1.0L)));
  EXPECT_FALSE(StepIsLogged(0.039L));  // the default run's unlogged neighbours
  EXPECT_TRUE(StepIsLogged(4.474L));
}

TEST(RunLoop, CapacityCases) {
  const struct {
    const char* days;
    std::int32_t steps, recorded;
  } cases[] = {{"11,11", 59994, 59994}, {"11,12", 60048, 60001}, {"15", 81000, 60001}};
  for (const auto& c : cases) {
    Simulation sim;
    Prepare(sim, c.days);
    Recorder rec;
    RunLoop(sim, rec);
    EXPECT_EQ(sim.counters.steps, c.steps) << c.days;
    EXPECT_EQ(sim.track.count(), c.recorded) << c.days;
    // What the commands without track report as recorded.
    EXPECT_EQ(RecordedEntries(sim.counters.steps), c.recorded) << c.days;
    EXPECT_EQ(rec.after, c.steps) << c.days;
    // The observer still sees where the probe is at the last step.
    EXPECT_EQ(rec.last.probeTransfer, TransferPoint(sim.probe.X, sim.probe.Y)) << c.days;
  }
}

TEST(RunLoop, AFaultEndsTheRunWithTheStepsSoFar) {
  Simulation sim;
  Prepare(sim, "1");
  // The second stage position P + h·u1 is exactly the Earth's centre at t = 0 (all the values
  // involved are exact in extended precision).
  sim.probe.X = sim.bodies.xE - 8;
  sim.probe.Y = sim.bodies.yE;
  sim.probe.VX = 1;
  sim.probe.VY = 0;
  Recorder rec;
  try {
    RunLoop(sim, rec);
    FAIL() << "no fault";
  } catch (const FloatingPointError& e) {
    EXPECT_STREQ(e.what(), "Floating point division by zero");
  }
  EXPECT_EQ(rec.before, 1);
  EXPECT_EQ(rec.after, 0);
  EXPECT_EQ(sim.counters.steps, 0);
  EXPECT_EQ(sim.track.count(), 0);
  EXPECT_EQ(RecordedEntries(sim.counters.steps), 0);
  // The flags are clear again: the next run is not affected.
  Prepare(sim, "0,1");
  EXPECT_NO_THROW(RunLoop(sim, rec));
  EXPECT_EQ(sim.counters.steps, 540);
}

TEST(RunLoop, AFaultOfTheRatioEndsTheRunWithoutTheStep) {
  Simulation sim;
  Prepare(sim, "1");
  // Half step 0: u2 = u3 = v, so q = 0 / 0, while the step itself is fine.
  sim.parameters.dt = 1;
  sim.parameters.h = 0;
  Recorder rec;
  try {
    RunLoop(sim, rec);
    FAIL() << "no fault";
  } catch (const FloatingPointError& e) {
    EXPECT_STREQ(e.what(), "Invalid floating point operation");
  }
  // The observer saw the step with its fault; the step is not counted or kept.
  EXPECT_EQ(rec.after, 1);
  EXPECT_EQ(rec.faults, std::vector{FloatingPointError::Kind::Invalid});
  EXPECT_EQ(sim.counters.steps, 0);
  EXPECT_EQ(sim.track.count(), 0);
  EXPECT_TRUE(sim.log.lines.empty());
}

struct FarOutCase {
  const char* name;
  long double x;  // km, the probe at rest there
  bool faults;
  friend void PrintTo(const FarOutCase& c, std::ostream* os) { *os << c.name; }
};

class FarOutTest : public testing::TestWithParam<FarOutCase> {};

// The loop without track still maps the pixels where they may fault: it ends where the
// recording loop ends, with the same steps, observer calls and fault.
TEST_P(FarOutTest, TheLoopWithoutTrackEndsWhereTheRecordingOneDoes) {
  struct End {
    bool faulted = false;
    std::int32_t steps = 0;
    int after = 0;
    bool operator==(const End&) const = default;
  };
  const auto run = [](void (*loop)(Simulation&, RunObserver&)) {
    Simulation sim;
    Prepare(sim, "0,1");
    sim.probe = {};
    sim.probe.X = GetParam().x;
    Recorder rec;
    End end;
    try {
      loop(sim, rec);
    } catch (const FloatingPointError& e) {
      EXPECT_STREQ(e.what(), "Invalid floating point operation");
      end.faulted = true;
    }
    end.steps = sim.counters.steps;
    end.after = rec.after;
    return end;
  };
  const End recorded = run(RunLoop);
  EXPECT_EQ(recorded.faulted, GetParam().faults);
  EXPECT_TRUE(run(RunLoopWithoutTrack) == recorded);
}

INSTANTIATE_TEST_SUITE_P(Table, FarOutTest,
                         testing::Values(FarOutCase{"Mappable", 1e20L, false},
                                         FarOutCase{"TransferViewCannotRound", 1e22L, true},
                                         FarOutCase{"OnlyTheMoonViewCannotRound", 3e21L, true}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(RunLoop, ALoggedStepSetsTheStepBackTo16) {
  Simulation sim;
  Prepare(sim, "5,57", "1,0", "20");
  NullObserver none;
  RunLoop(sim, none);
  const auto& lines = sim.log.lines;
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.front().dt, 20);
  for (std::size_t i = 1; i < lines.size(); ++i)
    EXPECT_EQ(lines[i].dt, 16) << i;
  // The logged step itself already advances by 16 s, and so do all after it.
  const std::int32_t first = lines.front().t;
  EXPECT_EQ(first % 20, 0);
  EXPECT_EQ((sim.counters.t - first) % 16, 0);
  for (const StepLine& line : lines)
    EXPECT_EQ((line.t - first) % 16, 0) << line.index;
}

}  // namespace
}  // namespace orvask

namespace orvask {
namespace {

TEST(TrackRecord, ClearTrackZeroesWhatEarlierRunsWrote) {
  TrackRecord track;
  for (std::int32_t i = 0; i < 100; ++i) {
    track.AppendEntry({{i + 1, 2}, {3, 4}, {5, 6}, 7.5L});
  }
  track.DropLastEntry();  // its data stays
  track.ClearTrack();
  EXPECT_EQ(track.count(), 0);
  for (std::int32_t i = 0; i < 100; ++i) {
    const TrackEntry e = track.Entry(i);
    EXPECT_TRUE(e.probeTransfer == Pixel{} && e.moonTransfer == Pixel{} && e.probeMoon == Pixel{} &&
                e.speed == 0)
        << i;
  }
  // Full capacity, then nothing more is taken.
  for (std::int32_t i = 0; i < TrackRecord::kCapacity; ++i)
    track.AppendEntry({});
  EXPECT_FALSE(track.AppendEntry({{1, 1}, {1, 1}, {1, 1}, 1}));
  EXPECT_EQ(track.count(), TrackRecord::kCapacity);
}

}  // namespace
}  // namespace orvask
