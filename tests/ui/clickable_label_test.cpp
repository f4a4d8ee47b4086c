/*
 * Checks that ClickableLabel emits clicked() for a left-button press and release over the label.
 * Each ClickCase holds the button, both positions and the expected signal count; one parameterised
 * body replays it on a 100 by 40 label while a QSignalSpy counts.
 */
#include "ui/clickable_label.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <QSignalSpy>
#include <QTest>

namespace orvask {
namespace {

struct ClickCase {
  const char* name;
  Qt::MouseButton button;
  QPoint press;
  QPoint release;
  int clicks;
  friend void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }
};

class ClickableLabelTest : public testing::TestWithParam<ClickCase> {};

TEST_P(ClickableLabelTest, ClicksOnLeftReleaseInside) {
  const ClickCase& c = GetParam();
  ClickableLabel label;
  label.resize(100, 40);
  label.show();
  QSignalSpy clicked(&label, &ClickableLabel::clicked);
  QTest::mousePress(&label, c.button, Qt::NoModifier, c.press);
  QTest::mouseRelease(&label, c.button, Qt::NoModifier, c.release);
  EXPECT_EQ(clicked.count(), c.clicks);
}

// The inside case releases at (90, 30), well away from its press at (10, 10); x = 150 lies beyond
// the width of 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClickableLabelTest,
    testing::Values(ClickCase{"LeftInside", Qt::LeftButton, {10, 10}, {90, 30}, 1},
                    ClickCase{"LeftReleasedOutside", Qt::LeftButton, {10, 10}, {150, 10}, 0},
                    ClickCase{"RightInside", Qt::RightButton, {10, 10}, {10, 10}, 0}),
    [](const testing::TestParamInfo<ClickCase>& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace orvask
