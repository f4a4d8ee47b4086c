/*
 * Checks the table of states that a recorder collects during a flight. Numbers must survive the
 * way to text and back without loss, because the second test parses the table's text and compares
 * it exactly with the states seen by a second observer, the final simulation and the track. The
 * last test reads the recorded rows directly, with a row only at every hundredth step.
 */
#include "analysis/state_table.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "run/number_text.hpp"
#include "run/observer_list.hpp"
#include "run/run_flight.hpp"

namespace orvask {
namespace {

TEST(StateTable, NumberTextsReadBackExactly) {
  const long double third = 1.0L / 3;
  const long double values[] = {0.0L,
                                -0.0L,
                                third,
                                -379729.315408099650682L,
                                std::nextafter(6551.0L, 7000.0L),
                                std::nextafter(1.0L, 0.0L),
                                7.78485692847882293414e-16L,
                                LDBL_MIN,
                                LDBL_MAX,
                                1e21L};
  for (const long double v : values) {
    const std::string text = ExactNumberText(v);
    const long double back = ParseReal(text, ".");
    EXPECT_EQ(back, v) << text;
    // Needed beside the equality above, as -0.0 == 0.0 holds and a lost minus sign would pass.
    EXPECT_EQ(std::signbit(back), std::signbit(v)) << text;
  }
  // 21 significant digits, no fewer where they are needed, '.' as the point.
  EXPECT_EQ(ExactNumberText(third), "0.333333333333333333342");
  EXPECT_EQ(ExactNumberText(0.5L), "0.5");
}

// An empty field between two commas is kept, but one after a trailing comma is dropped, so a row
// ending in an empty field would come out one short.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> f;
  std::stringstream in(line);
  std::string item;
  while (std::getline(in, item, ','))
    f.push_back(item);
  return f;
}

// A newline at the end of the table adds no row.
std::vector<std::vector<std::string>> Rows(const std::string& table) {
  std::vector<std::vector<std::string>> rows;
  std::stringstream in(table);
  std::string line;
  while (std::getline(in, line))
    rows.push_back(Fields(line));
  return rows;
}

// Each step's start state as the loop holds it.
class StartStates : public RunObserver {
 public:
  // Copies the probe before the step moves it, so element k is the start of step k, counted from
  // 0; the state after the last step is not among them.
  void BeforeStep(const Simulation& sim) override { probes.push_back(sim.probe); }
  void AfterStep(const Simulation&, std::int32_t, const TrackEntry&, const StepEvents&) override {}
  std::vector<ProbeState> probes;
};

long double Value(const std::string& text) {
  return ParseReal(text, ".");
}

TEST(StateTable, EveryStepEqualsTheStatesAndTheTrack) {
  Simulation sim;
  ParameterTexts texts = DefaultParameterTexts(".");
  std::vector<StateRow> recorded;
  StateTableRecorder recorder(1, recorded);
  StartStates states;
  // Both observers follow the same run, so their states can be compared bit for bit.
  ObserverList both{&recorder, &states};
  RunFlight(sim, texts, ".", both);

  const auto rows = Rows(StateTableText(recorded));
  const std::int32_t steps = sim.counters.steps;
  // Must stop the test on a mismatch, as the loop below indexes rows up to steps + 1.
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(steps) + 2);  // header, starts, final state
  EXPECT_EQ(rows[0].size(), 14u);
  EXPECT_EQ(rows[0][0], "step");
  EXPECT_EQ(rows[0][12], "moon_distance_km");
  EXPECT_EQ(rows[0][13], "jacobi_km2_s2");
  for (std::int32_t k = 0; k <= steps; ++k) {
    const auto& row = rows[static_cast<std::size_t>(k) + 1];
    ASSERT_EQ(row.size(), 14u);
    EXPECT_EQ(ParseInteger(row[0]), k);
    // The row with k == steps has no step starting from it and is held against the state the run
    // left in the simulation.
    const ProbeState& p = k < steps ? states.probes[static_cast<std::size_t>(k)] : sim.probe;
    const long double x = Value(row[2]), y = Value(row[3]);
    ASSERT_EQ(x, p.X) << k;
    ASSERT_EQ(y, p.Y) << k;
    ASSERT_EQ(Value(row[4]), p.VX) << k;
    ASSERT_EQ(Value(row[5]), p.VY) << k;
    // Row 0 is the start of the flight, before any step has ended, so there is no earlier entry to
    // compare with.
    if (k > 0) {
      // The track holds the position and speed the previous step ended with.
      const TrackEntry previous = sim.track.Entry(k - 1);
      ASSERT_EQ(TransferPoint(x, y), previous.probeTransfer) << k;
      ASSERT_EQ(Value(row[6]), previous.speed) << k;
    }
    // Entry k holds the Moon's place at the start of step k; the final row has no such entry, and
    // its bodies are checked after the loop.
    if (k < steps) {
      ASSERT_EQ(TransferPoint(Value(row[7]), Value(row[8])), sim.track.Entry(k).moonTransfer) << k;
    }
  }
  const auto& last = rows.back();
  EXPECT_EQ(ParseInteger(last[1]), sim.counters.t);
  const EarthMoonState end = EarthMoonPosition(sim.constants, sim.counters.t);
  EXPECT_EQ(Value(last[7]), end.xM);
  EXPECT_EQ(Value(last[10]), end.yE);
  EXPECT_NEAR(Value(last[11]) / kEarthRadius, 2.116, 0.0005);
}

TEST(StateTable, EveryHundredthStepAndTheFinalState) {
  Simulation sim;
  ParameterTexts texts = DefaultParameterTexts(".");
  std::vector<StateRow> rows;
  StateTableRecorder recorder(100, rows);
  RunFlight(sim, texts, ".", recorder);
  ASSERT_EQ(sim.counters.steps, 30078);
  // 30078 steps give 301 rows at the multiples of 100 from 0 to 30000; the end, 78 steps later,
  // adds one more.
  ASSERT_EQ(rows.size(), 302u);  // steps 0, 100, …, 30000 and the final state
  // Leaves out the last row, whose step 30078 is no multiple of 100.
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
    EXPECT_EQ(rows[i].step, static_cast<std::int32_t>(100 * i));
    // 100 steps of 16 s each lie between two rows.
    EXPECT_EQ(rows[i].t, static_cast<std::int32_t>(1600 * i));
  }
  EXPECT_EQ(rows.back().step, 30078);
  EXPECT_EQ(rows.back().t, sim.counters.t);
  EXPECT_EQ(rows.back().probe.X, sim.probe.X);
}

}  // namespace
}  // namespace orvask
