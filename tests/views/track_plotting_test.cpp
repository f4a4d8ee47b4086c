#include "views/track_plotting.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "run/simulation.hpp"
#include "views/view_surfaces.hpp"

namespace orvask {
namespace {

// One step's transfer view with the given day tick, drawn onto fresh surfaces.
QImage TransferAfterStep(const Pixel& at, const StepEvents& events) {
  ViewSurfaces views;
  TrackPlotting plotting(views);
  const Simulation sim;
  TrackEntry entry;
  entry.probeTransfer = at;
  plotting.AfterStep(sim, 0, entry, events);
  return views.transfer.image();
}

struct DayMarkCase {
  std::int32_t day;
  bool labelled;
  friend void PrintTo(const DayMarkCase& c, std::ostream* os) { *os << "day " << c.day; }
};

class DayMarkTest : public testing::TestWithParam<DayMarkCase> {};

// A day tick draws the yellow ring round the probe; days 0 to 6 also write their number above
// right of it, later days nothing beyond the ring.
TEST_P(DayMarkTest, RingAndLabelOnlyForTheFirstSevenDays) {
  const Pixel at{300, 300};
  const QImage plain = TransferAfterStep(at, {});
  StepEvents tick;
  tick.dayTick = true;
  tick.day = GetParam().day;
  const QImage marked = TransferAfterStep(at, tick);
  int ring = 0;
  int beyond = 0;  // changed pixels farther from the probe than the ring's outer edge
  for (int y = 0; y < plain.height(); ++y) {
    for (int x = 0; x < plain.width(); ++x) {
      if (plain.pixel(x, y) == marked.pixel(x, y))
        continue;
      const bool inRing = std::abs(x - at.x) <= 7 && std::abs(y - at.y) <= 7;
      ++(inRing ? ring : beyond);
    }
  }
  EXPECT_GT(ring, 0);
  if (GetParam().labelled) {
    EXPECT_GT(beyond, 0);
  } else {
    EXPECT_EQ(beyond, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Days, DayMarkTest,
                         testing::Values(DayMarkCase{0, true}, DayMarkCase{6, true},
                                         DayMarkCase{7, false}, DayMarkCase{8, false},
                                         DayMarkCase{14, false}),
                         [](const auto& caseInfo) {
                           return "day_" + std::to_string(caseInfo.param.day);
                         });

}  // namespace
}  // namespace orvask
