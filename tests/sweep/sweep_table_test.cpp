#include "sweep/sweep_table.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <stdexcept>
#include <string>

namespace orvask {
namespace {

SweepHeader Header() {
  return {{ParseGridAxis("--speed", "3.0:3.1:0.05", 2.7L, 3.3L),
           ParseGridAxis("--angle", "220:221:1", 0, 360)},
          "days=5.57 brake=1.0 brake_hours=66.0 step=16 return_re=2"};
}

// Rows made up for the table: the class cycles, figures from the index.
std::vector<SweepRow> Rows(const SweepHeader& h, IndexRange range) {
  std::vector<SweepRow> rows;
  for (std::int64_t i = range.begin; i < range.end; ++i) {
    SweepRow r;
    r.point = h.grid.Point(i);
    r.outcome = static_cast<OutcomeClass>(i % kOutcomeClasses);
    r.steps = 100 + static_cast<std::int32_t>(i);
    if (r.outcome == OutcomeClass::Fault) {
      r.fault = "Floating point overflow at step 7";
    } else {
      r.encounters.moonClosest =
          Encounter{3600.0L * static_cast<long double>(i), 2000.0L + i, 0, 0};
      r.earthEndRadii = 1.5L + i;
      r.jacobi = {-1.863 - static_cast<double>(i) * 1e-3, std::nullopt, 1.2e-11};
    }
    rows.push_back(r);
  }
  return rows;
}

TEST(SweepTable, TextReadsBackAsWritten) {
  const SweepHeader h = Header();
  const std::string text = SweepCsvText(MakeSweepTable(h, std::nullopt, Rows(h, {0, 6})));
  EXPECT_EQ(text.substr(0, text.find('\n') + 1),
            "# sweep speed=3.00:3.10:0.05 angle=220:221:1 days=5.57 brake=1.0 brake_hours=66.0 "
            "step=16 return_re=2 runs=6\n");
  EXPECT_NE(text.find("\n4,3.10,220,fault,,,,,,,,,104,Floating point overflow at step 7,,\n"),
            std::string::npos);
  EXPECT_NE(text.find("\n1,3.00,221,moon-impact,2001.0,1.0000,,,,none,,2.500,101,,-1.864000000,"
                      "0.000000000012\n"),
            std::string::npos);
  const SweepTable back = ParseSweepCsv(text, "t.csv");
  EXPECT_EQ(SweepCsvText(back), text);
  ASSERT_EQ(back.rows.size(), 6u);
  EXPECT_EQ(back.rows[1].moonKm, 2001.0);
  EXPECT_EQ(back.rows[4].outcome, OutcomeClass::Fault);
}

std::string Part(int k, int n) {
  const SweepHeader h = Header();
  return SweepCsvText(MakeSweepTable(h, Shard{k, n}, Rows(h, ShardRange(h.grid.size(), k, n))));
}

TEST(SweepTable, PartsMergeIntoTheWhole) {
  const SweepHeader h = Header();
  const std::string whole = SweepCsvText(MakeSweepTable(h, std::nullopt, Rows(h, {0, 6})));
  EXPECT_EQ(
      SweepCsvText(MergeSweepParts({ParseSweepCsv(Part(3, 4), "c"), ParseSweepCsv(Part(1, 4), "a"),
                                    ParseSweepCsv(Part(2, 4), "b"), ParseSweepCsv(Part(4, 4), "d")},
                                   {"c", "a", "b", "d"})),
      whole);
}

struct MergeCase {
  std::vector<std::pair<int, int>> parts;
  const char* message;
  friend void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.message; }
};

class BadMergeTest : public testing::TestWithParam<MergeCase> {};

TEST_P(BadMergeTest, Refused) {
  std::vector<SweepTable> tables;
  std::vector<std::string> names;
  for (const auto& [k, n] : GetParam().parts) {
    names.push_back("p" + std::to_string(k) + "of" + std::to_string(n) + ".csv");
    tables.push_back(ParseSweepCsv(Part(k, n), names.back()));
  }
  try {
    MergeSweepParts(tables, names);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadMergeTest,
    testing::Values(
        MergeCase{{{1, 3}, {3, 3}}, "part 2/3 missing (rows 2 to 3)"},
        MergeCase{{{1, 2}, {2, 2}, {2, 2}}, "part 2/2 given twice: in p2of2.csv and p2of2.csv"},
        MergeCase{{{1, 2}, {1, 3}, {2, 2}}, "row 0 given twice: in p1of2.csv and p1of3.csv"}));

TEST(SweepTable, ForeignOrBrokenTextsAreRefused) {
  const std::string part = Part(1, 2);
  std::string other = part;
  other.replace(other.find("days=5.57"), 9, "days=6.00");
  EXPECT_THROW(MergeSweepParts({ParseSweepCsv(part, "a"), ParseSweepCsv(other, "b")}, {"a", "b"}),
               std::invalid_argument);
  for (const std::string& broken :
       {part.substr(0, part.size() - 1), part.substr(0, part.rfind('\n', part.size() - 2) + 1),
        std::string("index,speed\n"), part + "9,3.10,221,free-return,,,,,,,,,1,\n"}) {
    EXPECT_THROW(ParseSweepCsv(broken, "x"), std::invalid_argument) << broken;
  }
}

}  // namespace
}  // namespace orvask
