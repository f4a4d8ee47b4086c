/*
 * Tests sweep tables as a CSV text with a JSON description: what is written reads back to the same
 * bytes, parts merge into the whole, and damaged, foreign or partial tables are refused with a set
 * message. Made-up rows of a small grid pass through MakeSweepTable, SweepCsvText and
 * SweepSidecarText, then back through ReadSweepTable and, for parts, MergeSweepParts. It works on
 * strings in memory. The expected texts and the damages search for exact figures that Rows gives,
 * so a change to the grid or to a made-up figure must be carried into them.
 */
#include "sweep/sweep_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "run/number_text.hpp"
#include "sweep/sha256.hpp"
#include "sweep/sweep_sidecar.hpp"

namespace orvask {
namespace {

// Three speeds (3.00, 3.05, 3.10) times two angles (220, 221) give six runs, the angle changing
// fastest: index 1 is 3.00 and 221, index 2 is 3.05 and 220. The speed step has two decimals, so
// 3.0 is written as 3.00. The fixed options stand in the order and form the reader expects; other
// forms are refused further down.
SweepHeader Header() {
  return {{ParseGridAxis("--speed", "3.0:3.1:0.05", Field::StartGeschw),
           ParseGridAxis("--angle", "220:221:1", Field::StartWinkel)},
          "days=5.57 brake=1.0 brake_hours=66.0 step=16 corridor=10:60.5 model=designed"};
}

// The description's member of a format.
std::string Format(int format) {
  return "\"urn:orvask:format\": " + std::to_string(format);
}

// Rows made up for the table: the class cycles, figures from the index that give the class.
std::vector<SweepRow> Rows(const SweepHeader& h, IndexRange range) {
  std::vector<SweepRow> rows;
  for (std::int64_t i = range.begin; i < range.end; ++i) {
    SweepRow r;
    r.point = h.grid.Point(i);
    constexpr OutcomeClass kCycle[] = {OutcomeClass::FreeReturn,  OutcomeClass::MoonImpact,
                                       OutcomeClass::SteepReturn, OutcomeClass::NoReturn,
                                       OutcomeClass::Fault,       OutcomeClass::HighReturn};
    // The class hangs on the grid index, not on the place within the range, so a part starting at
    // index 3 makes the same rows as the whole table does there. Without that the merge test could
    // not compare the two.
    r.outcome = kCycle[i % 6];
    // Step counts differ from row to row, so a search for ",101," finds row 1 alone.
    r.steps = 100 + static_cast<std::int32_t>(i);
    // A faulted run has a step count and a message but no figures; the reader refuses figures in
    // such a row.
    if (r.outcome == OutcomeClass::Fault) {
      r.fault = "Floating point overflow at step " + std::to_string(r.steps);
      rows.push_back(r);
      continue;
    }
    // Seconds, one hour for each index: row 2 has its closest Moon approach at 7200 s, written as
    // 2.0000 hours.
    const auto t = 3600.0L * static_cast<long double>(i);
    // Distance from the Moon's centre in km. Row 1 has 2001.0, from which the table derives a
    // perilune altitude of 2001.0 - 1737.4 = 263.600 km.
    r.encounters.moonClosest = Encounter{t, 2000.0L + i, 0, 0};
    r.earthEndRadii = 1.5L + i;
    r.jacobi = {-1.863 - static_cast<double>(i) * 1e-3, std::nullopt, 1.2e-11, {}};
    if (r.outcome == OutcomeClass::FreeReturn) {  // 40 km up, through the entry interface
      r.encounters.earthReturn = Encounter{t + 3600, 6411.0L, 0, 0};
      // The entry at 6493 km comes 600 s before the minimum at 6411 km, as a path must cross the
      // interface on its way down. The velocity parts -1 and 11 give a speed of sqrt(122) =
      // 11.0454 km/s and an angle of atan(-1/11) = -5.194 degrees.
      r.encounters.entry = RelativeState{t + 3000, 6493, 0, -1, 11};
    }
    // 7000 km is 629 km above a surface at 6371 km, far over the corridor's top of 60.5 km, so the
    // figures agree with a high return.
    if (r.outcome == OutcomeClass::HighReturn)
      r.encounters.earthReturn = Encounter{t + 3600, 7000.0L, 0, 0};
    // The impact lies two hours after the closest Moon approach, so the pass still counts: in row
    // 2 the approach is at 2 h and the impact at 4 h. The body struck is what separates the two
    // classes.
    if (r.outcome == OutcomeClass::MoonImpact || r.outcome == OutcomeClass::SteepReturn) {
      const Body body = r.outcome == OutcomeClass::MoonImpact ? Body::Moon : Body::Earth;
      r.encounters.impact = Impact{body, Encounter{t + 7200, 1000.0L, 0, 0}};
    }
    rows.push_back(r);
  }
  return rows;
}

// A table as sweep writes it: the CSV and its description.
struct Written {
  std::string csv;
  std::string sidecar;
  friend bool operator==(const Written&, const Written&) = default;
};

Written Write(const SweepTable& table, const std::string& name = "t.csv") {
  // The description is made from this very text, whose checksum it holds, so the two must be
  // produced together.
  const std::string csv = SweepCsvText(table);
  return {csv, SweepSidecarText(table, name, csv)};
}

Written Part(int k, int n) {
  // The rows come from the same ShardRange that the reader checks a part against. Part 1/2 holds
  // indices 0 to 2 and part 2/2 holds 3 to 5. The program name is set because the merge compares
  // it between parts.
  const SweepHeader h = Header();
  SweepTable t = MakeSweepTable(h, Shard{k, n}, Rows(h, ShardRange(h.grid.size(), k, n)));
  t.program = "orvask-cli 9.9";
  return Write(t, "p.csv");
}

// The name serves the messages and need not be the file name inside the description: parts written
// as p.csv are read here under other names.
SweepTable Read(const Written& w, const std::string& name) {
  return ReadSweepTable(w.csv, w.sidecar, name, name + ".json");
}

TEST(SweepTable, PlainCsvAndItsDescriptionReadBack) {
  const SweepHeader h = Header();
  SweepTable table = MakeSweepTable(h, std::nullopt, Rows(h, {0, 6}));
  table.program = "orvask-cli 9.9";
  const Written w = Write(table);
  // The column line is compared whole, with its line end, since a changed name or order would make
  // tables already written unreadable.
  EXPECT_EQ(w.csv.substr(0, w.csv.find('\n') + 1),
            "index,speed_km_s,angle_deg,outcome,moon_closest_km,moon_closest_h,earth_return_km,"
            "earth_return_h,earth_return_at_end,impact,impact_h,earth_end_re,steps,fault,"
            "perilune_alt_km,perilune_h,lunar_pass,moon_side,perigee_alt_km,perigee_h,"
            "entry_speed_km_s,entry_angle_deg,jacobi_km2_s2,jacobi_drift_km2_s2\n");
  // Row 4 is the fault: after the class come eight empty columns, then the steps and the message,
  // then ten more empty ones, which makes 24 in all.
  EXPECT_NE(
      w.csv.find("\n4,3.10,220,fault,,,,,,,,,104,Floating point overflow at step 104,,,,,,,,,,\n"),
      std::string::npos);
  // Row 1 struck the Moon: the return, perigee and entry columns stay empty, while the perilune is
  // given because the approach at 1 h lies before the impact at 3 h.
  EXPECT_NE(w.csv.find("\n1,3.00,221,moon-impact,2001.0,1.0000,,,,moon,3.0000,2.500,101,,263.600,"
                       "1.0000,yes,near,,,,,-1.864000000,1.20e-11\n"),
            std::string::npos);
  // Searched for one by one, so that a failure names the member that is missing or differs.
  for (const std::string& member : std::vector<std::string>{
           "\"url\": \"t.csv\"", "\"urn:orvask:speed\": \"3.00:3.10:0.05\"",
           "\"urn:orvask:angle\": \"220:221:1\"", "\"urn:orvask:days\": \"5.57\"",
           "\"urn:orvask:brake_hours\": \"66.0\"", "\"urn:orvask:corridor\": \"10:60.5\"",
           "\"urn:orvask:model\": \"designed\"", "\"urn:orvask:runs\": 6", Format(kSweepFormat),
           "\"urn:orvask:program\": \"orvask-cli 9.9\"", "\"urn:orvask:complete\": true",
           "\"urn:orvask:rows\": 6", "\"urn:orvask:sha256\": \"" + Sha256Hex(w.csv) + "\"",
           "{\"name\": \"moon_closest_km\", \"titles\": \"moon_closest_km\", \"datatype\": "
           "\"decimal\", \"schema:unitText\": \"km\",",
           "{\"name\": \"perigee_alt_km\", \"titles\": \"perigee_alt_km\", \"datatype\": "
           "\"decimal\", \"schema:unitText\": \"km\", \"dc:description\": \"the return's "
           "perigee",
           "{\"name\": \"jacobi_drift_km2_s2\", \"titles\": \"jacobi_drift_km2_s2\", \"datatype\": "
           "\"double\", \"schema:unitText\": \"km2/s2\","}) {
    EXPECT_NE(w.sidecar.find(member), std::string::npos) << member;
  }
  const SweepTable back = Read(w, "t.csv");
  // Writing the table again must give the same bytes in both texts, which shows that reading loses
  // nothing that is written.
  EXPECT_EQ(Write(back), w);
  // An assertion that ends the test, because the lines below index into the rows.
  ASSERT_EQ(back.rows.size(), 6u);
  EXPECT_EQ(back.rows[1].moonKm, 2001.0);
  EXPECT_EQ(back.rows[4].outcome, OutcomeClass::Fault);
  // 6411 km from the Earth's centre less 6371 km is the altitude of 40 km.
  EXPECT_EQ(back.rows[0].perigeeAltitude, 40.0);
  // The corridor is no column of the CSV; it is read back from the description's option 10:60.5.
  EXPECT_EQ(back.corridor, (Corridor{10, 60.5L}));
  EXPECT_EQ(IdentityText(back), IdentityText(table));
}

// Every field but the fault's message is a number or a word; the message is quoted as RFC 4180
// wants where it would break the row.
TEST(SweepTable, NoFieldBreaksTheCsv) {
  const SweepHeader h = Header();
  // Index 4 is the fault in the cycle of classes, the one kind of row with free text. The new
  // message holds a comma, quotes and a line break, so the field must be put in quotes and its
  // inner quotes doubled.
  SweepRow row = Rows(h, {4, 5})[0];
  row.fault = "Odd, \"quoted\"\r\nfault at step 104";
  EXPECT_EQ(
      SweepCsvRow(row),
      "4,3.10,220,fault,,,,,,,,,104,\"Odd, \"\"quoted\"\"\r\nfault at step 104\",,,,,,,,,,\n");
  for (const SweepRow& r : Rows(h, {0, 6})) {
    const std::string text = SweepCsvRow(r);
    EXPECT_EQ(text.find_first_of("\"\r"), std::string::npos) << text;
    // 23 commas separate 24 columns. The count also shows that empty fields keep their comma and
    // that the plain fault message is left unquoted.
    EXPECT_EQ(std::count(text.begin(), text.end(), ','), 23) << text;
  }
}

TEST(SweepTable, Sha256IsTheStandardOne) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // One million bytes are exactly 15625 blocks of 64, so the padding needs a block of its own;
  // "abc" by contrast fits into one block with its padding.
  EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(SweepTable, PartsMergeIntoTheWhole) {
  const SweepHeader h = Header();
  // The program name is left unset here, since only the CSV texts are compared and they do not
  // hold it.
  const std::string whole = SweepCsvText(MakeSweepTable(h, std::nullopt, Rows(h, {0, 6})));
  // The parts are given out of order, and six rows do not divide evenly by four, so the merge has
  // to sort parts of unequal size. The names stand in the same order as the tables, because
  // messages pair them by position.
  EXPECT_EQ(SweepCsvText(MergeSweepParts({Read(Part(3, 4), "c"), Read(Part(1, 4), "a"),
                                          Read(Part(2, 4), "b"), Read(Part(4, 4), "d")},
                                         {"c", "a", "b", "d"})),
            whole);
}

struct MergeCase {
  std::vector<std::pair<int, int>> parts;
  const char* message;
  // GoogleTest finds this by argument-dependent lookup and prints the message as the parameter
  // instead of the object's raw bytes.
  friend void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.message; }
};

class BadMergeTest : public testing::TestWithParam<MergeCase> {};

// Each listed part is written and read back as valid by itself, so the refusal can come only from
// the merge. The cases are a gap, the same part twice, and parts of different splits: 1/2 holds
// rows 0 to 2 and 1/3 rows 0 to 1, so row 0 is the first they share.
TEST_P(BadMergeTest, Refused) {
  std::vector<SweepTable> tables;
  std::vector<std::string> names;
  for (const auto& [k, n] : GetParam().parts) {
    names.push_back("p" + std::to_string(k) + "of" + std::to_string(n) + ".csv");
    tables.push_back(Read(Part(k, n), names.back()));
  }
  try {
    MergeSweepParts(tables, names);
    // Reached only when the merge accepted the parts.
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

// Changes the first occurrence only, so the text searched for must be unique or its first place
// must be the one meant. If it is absent, the result is a note in place of the text; a damage case
// then fails with another message instead of passing with nothing damaged.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  return at == std::string::npos ? "(not found: " + from + ")" : text.replace(at, from.size(), to);
}

// A part with its description, damaged: each is refused with a message naming the file and,
// where the damage is in a row, its line. Part 1/2 holds rows 0 to 2:
//   0,3.00,220,free-return,2000.0,0.0000,6411.0,1.0000,no,none,,1.500,100,,
//     262.600,0.0000,yes,near,40.000,1.0000,11.0454,-5.194,-1.863000000,1.20e-11
//   1,3.00,221,moon-impact,2001.0,1.0000,,,,moon,3.0000,2.500,101,,263.600,1.0000,yes,near,,,,,
//     -1.864000000,1.20e-11
//   2,3.05,220,steep-return,2002.0,2.0000,,,,earth,4.0000,3.500,102,,264.600,2.0000,yes,near,,,,,
//     -1.865000000,1.20e-11
struct Damage {
  const char* what;
  std::function<Written(Written)> damage;
  // Only the start is compared, so an entry may stop before details that are not its concern.
  std::string message;  // the start of the message
};

const Damage kDamages[] = {
    {"truncated row",
     [](Written w) {
       // Removes just the last line end. The row still looks whole, but a cut inside its last
       // number could look the same, so the missing line end alone must be enough to refuse it.
       w.csv.pop_back();
       return w;
     },
     "p.csv: incomplete, the last line has no end"},
    {"row missing",
     [](Written w) {
       // The search starts one before the final line end and so finds the end of the row before;
       // what follows is the last row. The remaining text ends properly, hence the message is
       // about the rows and not about a cut line.
       w.csv.erase(w.csv.rfind('\n', w.csv.size() - 2) + 1);
       return w;
     },
     "p.csv: part 1/2 does not hold its rows 0 to 2 completely"},
    {"empty",
     [](Written w) {
       w.csv.clear();
       return w;
     },
     "p.csv line 1: not the sweep's column"},
    {"no header",
     [](Written w) {
       w.csv.erase(0, w.csv.find('\n') + 1);
       return w;
     },
     "p.csv line 1: not the sweep's column header"},
    {"outcome edited",
     [](Written w) {
       // The CSV no longer fits its checksum either, yet the message expected is the row's own.
       // Row checks therefore have to come before the checksum, as in the other edits of a row
       // below.
       w.csv = Replaced(w.csv, "moon-impact", "free-return");
       return w;
     },
     "p.csv line 3: outcome free-return is not what the row's figures give (moon-impact)"},
    {"impact edited",
     [](Written w) {
       w.csv = Replaced(w.csv, ",moon,3.0000", ",earth,3.0000");
       return w;
     },
     "p.csv line 3: outcome moon-impact is not what the row's figures give (steep-return)"},
    {"impact mars",
     [](Written w) {
       w.csv = Replaced(w.csv, ",moon,3", ",mars,3");
       return w;
     },
     "p.csv line 3: impact 'mars' is not none, earth or moon"},
    {"steps lots",
     [](Written w) {
       w.csv = Replaced(w.csv, ",101,", ",lots,");
       return w;
     },
     "p.csv line 3: steps 'lots' is not a step count"},
    {"NUL in a row",
     [](Written w) {
       // The length is given because a string built from the literal alone would end at the NUL.
       // The seven characters put the NUL into the fault column, which then is not empty.
       w.csv = Replaced(w.csv, ",101,,", std::string(",101,\0,", 7));
       return w;
     },
     "p.csv line 3: a fault's message in a run that did not fault"},
    {"index +1",
     [](Written w) {
       // A plus sign, a leading blank and a leading zero are forms that strtol would take. The
       // index must be in the one form the writer uses.
       w.csv = Replaced(w.csv, "\n1,", "\n+1,");
       return w;
     },
     "p.csv line 3: '+1' is not a row index"},
    {"index blank",
     [](Written w) {
       w.csv = Replaced(w.csv, "\n1,", "\n 1,");
       return w;
     },
     "p.csv line 3: ' 1' is not a row index"},
    {"index 01",
     [](Written w) {
       w.csv = Replaced(w.csv, "\n1,", "\n01,");
       return w;
     },
     "p.csv line 3: '01' is not a row index"},
    {"index outside",
     [](Written w) {
       w.csv = Replaced(w.csv, "\n1,", "\n99,");
       return w;
     },
     "p.csv line 3: '99' is not a row index"},
    {"index the run count",
     [](Written w) {
       // Indices run from 0 to 5 for six runs, so 6 is the first one outside.
       w.csv = Replaced(w.csv, "\n1,", "\n6,");
       return w;
     },
     "p.csv line 3: '6' is not a row index"},
    {"rows of another part",
     [](Written w) {
       // The rows are valid ones of the same sweep, but the description still says part 1/2,
       // complete.
       w.csv = Part(2, 2).csv;
       return w;
     },
     "p.csv: part 1/2 does not hold its rows 0 to 2 completely"},
    {"partial with rows of another part",
     [](Written w) {
       // With the description marked as partial, missing rows are allowed and the completeness
       // check no longer catches this. The check that a row belongs to the part has to: row 3 is
       // not among rows 0 to 2.
       w.csv = Part(2, 2).csv;
       w.sidecar =
           Replaced(w.sidecar, "\"urn:orvask:complete\": true", "\"urn:orvask:complete\": false");
       return w;
     },
     "p.csv: row 3 is not one of part 1/2"},
    {"moon 1e4000",
     [](Written w) {
       // 1e4000 is beyond a double but within an 80-bit long double, so being finite in the wider
       // type is not enough.
       w.csv = Replaced(w.csv, "2001.0", "1e4000");
       return w;
     },
     "p.csv line 3: a distance that is not one of km"},
    {"end 1e309",
     [](Written w) {
       // Just beyond the largest double, about 1.8e308.
       w.csv = Replaced(w.csv, "2.500", "1e309");
       return w;
     },
     "p.csv line 3: the Earth distance at the end is not one"},
    {"return 1e4000",
     [](Written w) {
       w.csv = Replaced(w.csv, "6411.0", "1e4000");
       return w;
     },
     "p.csv line 2: a distance that is not one of km"},
    {"return beyond 1e22",
     [](Written w) {
       // Written with one decimal like a proper distance, so its form is right and only its size,
       // 1e23, is refused. 1e22 is the largest power of ten that a double holds exactly.
       w.csv = Replaced(w.csv, "6411.0", "1" + std::string(23, '0') + ".0");
       return w;
     },
     "p.csv line 2: a distance that is not one of km"},
    {"two decimals",
     [](Written w) {
       w.csv = Replaced(w.csv, "2001.0", "2001.00");
       return w;
     },
     "p.csv line 3: a distance that is not one of km"},
    {"negative",
     [](Written w) {
       w.csv = Replaced(w.csv, "2001.0", "-2001.0");
       return w;
     },
     "p.csv line 3: a distance that is not one of km"},
    {"hours beyond the flight",
     [](Written w) {
       w.csv = Replaced(w.csv, "1.0000,,,,moon", "400.0000,,,,moon");
       return w;
     },
     "p.csv line 3: a time that is not one within the flight"},
    {"free return above the corridor",
     [](Written w) {
       // The return and the perigee are changed together, 6432 - 6371 = 61 km, so that they agree
       // and only the class is left to refuse.
       w.csv = Replaced(w.csv, "6411.0", "6432.0");
       w.csv = Replaced(w.csv, "40.000", "61.000");
       return w;
     },
     "p.csv line 2: outcome free-return is not what the row's figures give (high-return)"},
    {"free return at the corridor's top",
     [](Written w) {
       // 6431.5 - 6371 = 60.5 km is the corridor's top itself. The row passes its own check, and
       // the checksum is what refuses the table.
       w.csv = Replaced(w.csv, "6411.0", "6431.5");
       w.csv = Replaced(w.csv, "40.000", "60.500");
       return w;
     },
     "p.csv: not the table its description"},  // in the corridor or above it: either is read
    {"pass outside the sphere",
     [](Written w) {
       // 70000 - 1737.4 = 68262.6 km, so approach and perilune agree; the row still says yes to a
       // pass that now lies outside the Moon's sphere.
       w.csv = Replaced(w.csv, "2000.0", "70000.0");
       w.csv = Replaced(w.csv, "262.600", "68262.600");
       return w;
     },
     "p.csv line 2: lunar_pass is not whether the closest Moon approach lies inside the sphere"},
    {"free return without a pass",
     [](Written w) {
       w.csv = Replaced(w.csv, "2000.0", "70000.0");
       w.csv = Replaced(w.csv, "262.600", "68262.600");
       // Now the pass columns agree with the far approach as well, which leaves the class as the
       // one thing wrong.
       w.csv = Replaced(w.csv, ",yes,near,", ",no,,");
       return w;
     },
     "p.csv line 2: outcome free-return is not what the row's figures give (no-lunar-pass)"},
    {"side of a pass",
     [](Written w) {
       w.csv = Replaced(w.csv, ",yes,near,", ",yes,behind,");
       return w;
     },
     "p.csv line 2: moon_side is not far or near"},
    {"perilune not the approach",
     [](Written w) {
       w.csv = Replaced(w.csv, "262.600", "262.700");
       return w;
     },
     "p.csv line 2: the perilune is not the closest Moon approach's altitude"},
    {"perigee not the return",
     [](Written w) {
       w.csv = Replaced(w.csv, "40.000", "41.000");
       return w;
     },
     "p.csv line 2: the perigee is not the Earth return's altitude"},
    {"entry above the interface",
     [](Written w) {
       // 6501 km is higher than the 6493 km of the entry state, so a path with this minimum would
       // never have reached the interface.
       w.csv = Replaced(w.csv, "6411.0", "6501.0");
       w.csv = Replaced(w.csv, "40.000", "130.000");
       return w;
     },
     "p.csv line 2: an entry without a return's minimum below the entry interface"},
    {"impact before the pass",
     [](Written w) {
       // In row 2 the impact moves to 1 h, before the approach at 2 h, and the perilune is emptied
       // to match. A pass that comes after the impact does not count, so the class becomes
       // no-lunar-pass.
       w.csv = Replaced(w.csv, "earth,4.0000", "earth,1.0000");
       w.csv = Replaced(w.csv, ",264.600,2.0000,", ",,,");
       return w;
     },
     "p.csv line 4: outcome steep-return is not what the row's figures give (no-lunar-pass)"},
    // Nothing of the pass or the return at or after an impact, nothing below the surface; and
    // what lies before an impact and above the surface is there.
    {"perilune after the impact",
     [](Written w) {
       w.csv = Replaced(w.csv, "earth,4.0000", "earth,1.0000");
       return w;
     },
     "p.csv line 4: a perilune after the impact"},
    {"perigee after the impact",
     [](Written w) {
       // Gives row 0 an impact at 0.5 h, after its perilune at 0 h and before its perigee at 1 h,
       // so that only the perigee is out of place.
       w.csv = Replaced(w.csv, ",no,none,,1.500,", ",no,earth,0.5000,1.500,");
       return w;
     },
     "p.csv line 2: a perigee after the impact"},
    {"perilune inside the Moon",
     [](Written w) {
       // The altitude is right as a sum, 1000.0 - 1737.4 = -737.4, but a perilune below the
       // surface is refused all the same.
       w.csv = Replaced(w.csv, "2001.0", "1000.0");
       w.csv = Replaced(w.csv, "263.600", "-737.400");
       return w;
     },
     "p.csv line 3: the perilune is not the closest Moon approach's altitude"},
    {"perilune missing",
     [](Written w) {
       w.csv = Replaced(w.csv, ",262.600,0.0000,", ",,,");
       return w;
     },
     "p.csv line 2: no perilune for a closest Moon approach above the surface and before any "
     "impact"},
    {"perigee missing",
     [](Written w) {
       w.csv = Replaced(w.csv, ",40.000,1.0000,", ",,,");
       return w;
     },
     "p.csv line 2: no perigee for an Earth return above the surface and before any impact"},
    {"figure edited",
     [](Written w) {
       // Each field is well formed and the class still fits, so only the checksum can tell.
       w.csv = Replaced(w.csv, "2.500", "2.600");
       return w;
     },
     "p.csv: not the table its description p.csv.json was written for"},
    {"CRLF",
     [](Written w) {
       // The first line is refused already, since its carriage return becomes part of the last
       // column's name.
       std::string crlf;
       for (const char c : w.csv)
         crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
       w.csv = crlf;
       return w;
     },
     "p.csv line 1: not the sweep's column header"},
    {"row doubled",
     [](Written w) {
       const std::size_t row = w.csv.find("\n1,") + 1;
       w.csv.insert(row, w.csv.substr(row, w.csv.find('\n', row) + 1 - row));
       return w;
     },
     "p.csv line 4: rows not in grid order"},
    {"extra column",
     [](Written w) {
       // The drift is the same in the rows that have one, so the start of the next row is part of
       // the search and ties the edit to row 1.
       w.csv = Replaced(w.csv, "1.20e-11\n2,", "1.20e-11,\n2,");
       return w;
     },
     "p.csv line 3: not a row of 24 columns"},
    {"jacobi short",
     [](Written w) {
       w.csv = Replaced(w.csv, "-1.864000000", "-1.864");
       return w;
     },
     "p.csv line 3: the Jacobi integral is not one in km2/s2 with nine decimals"},
    {"jacobi plus",
     [](Written w) {
       w.csv = Replaced(w.csv, "-1.864000000", "+1.864000000");
       return w;
     },
     "p.csv line 3: the Jacobi integral is not one"},
    {"jacobi missing",
     [](Written w) {
       w.csv = Replaced(w.csv, ",-1.864000000,", ",,");
       return w;
     },
     "p.csv line 3: the Jacobi integral is not one"},
    {"drift negative",
     [](Written w) {
       w.csv = Replaced(w.csv, "1.20e-11\n2,", "-1.20e-11\n2,");
       return w;
     },
     "p.csv line 3: the Jacobi drift is not one in km2/s2 with three digits"},
    {"drift four digits",
     [](Written w) {
       w.csv = Replaced(w.csv, "1.20e-11\n2,", "1.200e-11\n2,");
       return w;
     },
     "p.csv line 3: the Jacobi drift is not one"},
    {"drift not normalised",
     [](Written w) {
       // 12.0e-12 is the same value as 1.20e-11, also in three digits; it is refused for its form.
       w.csv = Replaced(w.csv, "1.20e-11\n2,", "12.0e-12\n2,");
       return w;
     },
     "p.csv line 3: the Jacobi drift is not one"},
    {"drift exponent padded",
     [](Written w) {
       w.csv = Replaced(w.csv, "1.20e-11\n2,", "1.20e-011\n2,");
       return w;
     },
     "p.csv line 3: the Jacobi drift is not one"},
    {"model unknown",
     [](Written w) {
       w.sidecar = Replaced(w.sidecar, "\"urn:orvask:model\": \"designed\"",
                            "\"urn:orvask:model\": \"exact\"");
       return w;
     },
     "p.csv.json: 'exact' is not a model (designed or converged-double)"},
    {"converged model of the extended arithmetic",
     [](Written w) {
       w.sidecar = Replaced(w.sidecar, "\"urn:orvask:model\": \"designed\"",
                            "\"urn:orvask:model\": \"converged\"");
       return w;
     },
     "p.csv.json: a sweep of the converged model in extended arithmetic"},
    {"speed of another index",
     [](Written w) {
       w.csv = Replaced(w.csv, "\n1,3.00,", "\n1,3.05,");
       return w;
     },
     "p.csv line 3: speed and angle are not those of the row's index"},
    {"fault text without its step",
     [](Written w) {
       w.csv = Replaced(w.csv, "moon-impact", "fault");
       return w;
     },
     "p.csv line 3: a faulted run has no figures"},
    {"runs huge",
     [](Written w) {
       // 2160603601 is more than a signed 32-bit integer holds, 2147483647, and must be refused as
       // a number rather than wrap.
       w.sidecar = Replaced(w.sidecar, "\"urn:orvask:runs\": 6", "\"urn:orvask:runs\": 2160603601");
       return w;
     },
     "p.csv.json: runs is not the grid's size"},
    {"runs with a fraction",
     [](Written w) {
       w.sidecar = Replaced(w.sidecar, "\"urn:orvask:runs\": 6", "\"urn:orvask:runs\": 6.0");
       return w;
     },
     "p.csv.json: runs is not the grid's size"},
    {"runs with a leading zero",
     [](Written w) {
       w.sidecar = Replaced(w.sidecar, "\"urn:orvask:runs\": 6", "\"urn:orvask:runs\": 06");
       return w;
     },
     "p.csv.json: not JSON at byte"},
    {"grid huge",
     [](Written w) {
       // 601 speeds times 360001 angles are about 216 million runs. The limit has to act on the
       // product, before any work of that size is begun.
       w.sidecar = Replaced(w.sidecar, "\"3.00:3.10:0.05\"", "\"2.700:3.300:0.001\"");
       w.sidecar = Replaced(w.sidecar, "\"220:221:1\"", "\"0:360:0.001\"");
       return w;
     },
     "p.csv.json: more than 1000000 runs"},
    {"grid overflow",
     [](Written w) {
       // Nine decimals in the step mean a factor of 10^9. The number is 2^55 + 360, and times 10^9
       // it would wrap in 64 bits to exactly 360 * 10^9, so a check of the result alone would see
       // a plausible angle.
       w.sidecar = Replaced(w.sidecar, "\"220:221:1\"", "\"0:36028797018964328:10.000000000\"");
       return w;
     },
     "p.csv.json: angle: '36028797018964328'"},
    {"extra option",
     [](Written w) {
       w.sidecar = Replaced(w.sidecar, "\"urn:orvask:days\"",
                            "\"urn:orvask:x\": \"1\",\n    \"urn:orvask:days\"");
       return w;
     },
     "p.csv.json: 'x' is not a sweep option here"},
    {"option missing",
     [](Written w) {
       // The options are read in a fixed order, so the gap shows as the next one, corridor,
       // standing where step belongs.
       w.sidecar = Replaced(w.sidecar, "\"urn:orvask:step\": \"16\",\n    ", "");
       return w;
     },
     "p.csv.json: 'corridor' is not a sweep option here"},
    {"corridor not as written",
     [](Written w) {
       w.sidecar = Replaced(w.sidecar, "\"10:60.5\"", "\"10.0:60.5\"");
       return w;
     },
     "p.csv.json: the corridor '10.0:60.5' is not LOW:HIGH as the program writes it"},
    {"format before the corridor",
     [](Written w) {
       // Takes out the whole line with its comma, so the rest is still JSON and the missing format
       // is what is reported.
       w.sidecar = Replaced(w.sidecar, "  " + Format(kSweepFormat) + ",\n", "");
       return w;
     },
     "p.csv.json: a sweep table of the old format (before format 2, with other outcome classes "
     "and columns); run its sweep again"},
    {"format 2, whose own properties had a prefix of their own",
     [](Written w) {
       w.sidecar = Replaced(w.sidecar, Format(kSweepFormat), "\"orvask:format\": 2");
       return w;
     },
     "p.csv.json: a sweep table of format 2, not " + std::to_string(kSweepFormat) +
         "; run its sweep again with this version"},
    {"format of a later version",
     [](Written w) {
       w.sidecar = Replaced(w.sidecar, Format(kSweepFormat), Format(kSweepFormat + 1));
       return w;
     },
     "p.csv.json: a sweep table of format " + std::to_string(kSweepFormat + 1) + ", not " +
         std::to_string(kSweepFormat) + "; run its sweep again"},
    {"format of figures after an impact",
     [](Written w) {
       w.sidecar = Replaced(w.sidecar, Format(kSweepFormat), Format(kSweepFormat - 1));
       return w;
     },
     "p.csv.json: a sweep table of format " + std::to_string(kSweepFormat - 1) + ", not " +
         std::to_string(kSweepFormat) + "; run its sweep again"},
    {"days the window clamps",
     [](Written w) {
       w.sidecar =
           Replaced(w.sidecar, "\"urn:orvask:days\": \"5.57\"", "\"urn:orvask:days\": \"99\"");
       return w;
     },
     "p.csv.json: the sweep's options are not values sweep writes"},
    {"brake hours beyond seconds",
     [](Written w) {
       w.sidecar = Replaced(w.sidecar, "\"urn:orvask:brake_hours\": \"66.0\"",
                            "\"urn:orvask:brake_hours\": \"1e30\"");
       return w;
     },
     "p.csv.json: the sweep's options are not values sweep writes"},
    {"checksum",
     [](Written w) {
       // Makes the checksum one digit longer than the 64 of a SHA-256 in hex.
       w.sidecar = Replaced(w.sidecar, "\"urn:orvask:sha256\": \"", "\"urn:orvask:sha256\": \"0");
       return w;
     },
     "p.csv: not the table its description p.csv.json was written for"},
    {"row count",
     [](Written w) {
       w.sidecar = Replaced(w.sidecar, "\"urn:orvask:rows\": 3", "\"urn:orvask:rows\": 4");
       return w;
     },
     "p.csv.json: its row count is not that of p.csv"},
    {"not JSON",
     [](Written w) {
       w.sidecar = "# sweep speed=3.00\n";
       return w;
     },
     "p.csv.json: not JSON at byte 0"},
    {"deeply nested",
     [](Written w) {
       // The depth limit stops the parser at byte 33, long before the 100000 levels could use up
       // the stack of a recursive one.
       w.sidecar = std::string(100000, '[');
       return w;
     },
     "p.csv.json: not JSON at byte 33: nested too deep"},
    {"blanks changed",
     [](Written w) {
       // Still JSON with the same values, but the description is accepted only in the exact text
       // the writer gives.
       w.sidecar = Replaced(w.sidecar, "\"url\": ", "\"url\":  ");
       return w;
     },
     "p.csv.json: not the description sweep writes (edited?)"},
    {"part 0/2",
     [](Written w) {
       w.sidecar = Replaced(w.sidecar, "\"1/2\"", "\"0/2\"");
       return w;
     },
     "p.csv.json: not a part K/N"},
    {"part 01/2",
     [](Written w) {
       w.sidecar = Replaced(w.sidecar, "\"1/2\"", "\"01/2\"");
       return w;
     },
     "p.csv.json: not a part K/N"},
    {"part of another count",
     [](Written w) {
       // Part 1/3 would hold rows 0 to 1, while the CSV has rows 0 to 2.
       w.sidecar = Replaced(w.sidecar, "\"1/2\"", "\"1/3\"");
       return w;
     },
     "p.csv: part 1/3 does not hold its rows 0 to 1 completely"},
};

class DamagedPartTest : public testing::TestWithParam<Damage> {};

// Starts from a valid part 1/2 each time, so the one damage is the only cause of a refusal. An
// exception of another type is not caught here and fails the test as well.
TEST_P(DamagedPartTest, Refused) {
  const Written w = GetParam().damage(Part(1, 2));
  try {
    Read(w, "p.csv");
    FAIL() << "accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with(GetParam().message))
        << e.what() << " (" << GetParam().what << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedPartTest, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& param) {
                           // GoogleTest takes only letters, digits and underscores in a
                           // parameter's name, and the names must be unique. Two descriptions that
                           // differ only in signs, such as "index +1" and "index -1", would
                           // collide. The cast keeps a negative char from reaching isalnum.
                           std::string name;
                           for (const char c : std::string(param.param.what))
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// A refined table's description gives its levels, from 1 to the most --refine takes; any other
// count is refused as such.
TEST(SweepTable, RefinedLevelsReadBackWithinTheirRange) {
  const SweepHeader h = Header();
  SweepTable table = MakeSweepTable(h, std::nullopt, Rows(h, {0, 6}));
  table.program = "orvask-cli 9.9";
  table.refine = 1;  // a level that split nothing: no refined rows
  const Written w = Write(table);
  const struct {
    const char* levels;
    int read;  // 0: refused
  } cases[] = {{"1", 1}, {"30", 30}, {"0", 0}, {"31", 0}, {"-1", 0}, {"1.0", 0}};
  for (const auto& c : cases) {
    Written edited = w;
    // The comma belongs to the search, so that the whole number is replaced and not the first
    // digit of a longer one.
    edited.sidecar = Replaced(w.sidecar, "\"urn:orvask:levels\": 1,",
                              std::string("\"urn:orvask:levels\": ") + c.levels + ",");
    try {
      EXPECT_EQ(Read(edited, "t.csv").refine, c.read) << c.levels;
    } catch (const std::invalid_argument& e) {
      // Fails when a count within the range is refused, since its expected value is not 0.
      EXPECT_EQ(c.read, 0) << c.levels << ": " << e.what();
      EXPECT_EQ(std::string(e.what()), "t.csv.json: not a refined sweep's levels") << c.levels;
    }
  }
}

// The description names its CSV by a relative URL, so any file name reads back; a URL that
// the writer would not have written is refused.
TEST(SweepTable, FileNameIsAUrlInTheDescription) {
  const SweepHeader h = Header();
  SweepTable table = MakeSweepTable(h, std::nullopt, Rows(h, {0, 6}));
  table.program = "orvask-cli 9.9";
  const struct {
    // Bytes outside the plain set are escaped one by one with capital hex digits: the two UTF-8
    // bytes c3 bc become %C3%BC, and the percent sign itself %25. The literal with \xff is split
    // because the b after it would be read as another hex digit.
    std::string name, url;
  } names[] = {{"t.csv", "t.csv"},
               {"my sweep.csv", "my%20sweep.csv"},
               {"a\xff"
                "b.csv",
                "a%FFb.csv"},
               {"\xc3\xbc%.csv", "%C3%BC%25.csv"}};
  for (const auto& [name, url] : names) {
    const Written w = Write(table, name);
    EXPECT_NE(w.sidecar.find("\"url\": \"" + url + "\""), std::string::npos) << url;
    // Read under a different name on purpose: the URL is not held against the name given, and
    // writing again under the first name restores both texts.
    EXPECT_EQ(Write(Read(w, "x.csv"), name), w) << url;
  }
  const Written w = Write(table, "a.csv");
  // Escapes of letters or dots that need none, escapes cut short, and one whose digits are not
  // hex.
  for (const std::string edited : {"%61.csv", "%61", "a%2Ecsv", "a.csv%", "a.csv%2", "a%ZZ.csv"}) {
    const Written bad{w.csv,
                      Replaced(w.sidecar, "\"url\": \"a.csv\"", "\"url\": \"" + edited + "\"")};
    EXPECT_THROW(Read(bad, "a.csv"), std::invalid_argument) << edited;
  }
}

// Tables that are whole but not parts of one sweep.
TEST(SweepTable, ForeignAndPartialTablesAreNotMerged) {
  const Written part = Part(1, 2);
  const Written other = Part(2, 2);
  const struct {
    std::function<void(SweepTable&)> change;
    const char* message;
  } cases[] = {
      {[](SweepTable& t) {
         t.header.fixedOptions = Replaced(t.header.fixedOptions, "days=5.57", "days=6.00");
       },
       "b is not a part of the same sweep as a"},
      {[](SweepTable& t) {
         t.header.fixedOptions =
             Replaced(t.header.fixedOptions, "model=designed", "model=converged-double");
       },
       "b is not a part of the same sweep as a"},
      {[](SweepTable& t) { t.program = "orvask-cli 0.1"; },
       "b is not a part of the same sweep as a"},
      {[](SweepTable& t) { t.partial = true; }, "b is a partial table of an interrupted sweep"},
  };
  for (const auto& c : cases) {
    // The second part is read as valid and then changed in memory, so only the merge's own
    // comparison is tested. The last case keeps its rows in full and is refused for its partial
    // mark alone.
    SweepTable b = Read(other, "b");
    c.change(b);
    try {
      MergeSweepParts({Read(part, "a"), b}, {"a", "b"});
      ADD_FAILURE() << c.message;
    } catch (const std::invalid_argument& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with(c.message)) << e.what();
    }
  }
}

// The fixed options in one form for one flight, and different ones for different flights.
TEST(SweepTable, FixedOptionsAreCanonical) {
  // Speed and angle are passed to FixedOptions but do not show in the text, as they vary over the
  // grid.
  const auto text = [](const char* brake, const char* hours, long double low = 10) {
    SweepSettings s;
    s.fixed = FixedOptions({"3.088", "226.0", "5.57", brake, hours, "16"});
    s.corridor = {low, 60};
    return FixedOptionsText(s);
  };
  EXPECT_EQ(text("1.0", "66.0"),
            "days=5.57 brake=1.0 brake_hours=66.0 step=16 corridor=10:60 model=designed");
  SweepSettings converged;
  converged.fixed = FixedOptions({"3.088", "226.0", "5.57", "1.0", "66.0", "16"});
  converged.corridor = {10, 60};
  converged.model = Model::Converged;
  EXPECT_EQ(FixedOptionsText(converged),
            "days=5.57 brake=1.0 brake_hours=66.0 step=16 corridor=10:60 model=converged-double");
  // The brake value 5 gives the same text as 1, and a plus sign or extra zeros do not make another
  // flight. Parts started with differently typed options can thus still merge.
  EXPECT_EQ(text("5", "+66"), text("1", "66.00"));  // clamped as the run clamps it
  EXPECT_EQ(text("0.20", "70.25"),
            "days=5.57 brake=0.2 brake_hours=70.25 step=16 corridor=10:60 model=designed");
  EXPECT_EQ(text("1", "66.001"), text("1", "66"));  // the same second
  EXPECT_NE(text("1", "66.01"), text("1", "66"));   // 36 s later
  EXPECT_EQ(text("1", "66", ParseReal("10.0004", ".")),
            "days=5.57 brake=1.0 brake_hours=66.0 step=16 corridor=10.0004:60 model=designed");
  // -6371 km is the altitude of the Earth's centre; a negative lower bound is written with its
  // sign.
  EXPECT_EQ(text("1", "66", -6371),
            "days=5.57 brake=1.0 brake_hours=66.0 step=16 corridor=-6371:60 model=designed");
}

// A run of no step (0 days) has no closest Moon approach, hence no pass: its row reads back.
TEST(SweepTable, RunOfNoStepReadsBack) {
  // Axes of a single value give a grid of one run, index 0.
  const SweepHeader h{{ParseGridAxis("--speed", "3.088", Field::StartGeschw),
                       ParseGridAxis("--angle", "226", Field::StartWinkel)},
                      "days=0.00 brake=1.0 brake_hours=66.0 step=16 corridor=10:60 model=designed"};
  SweepRow r;
  r.point = h.grid.Point(0);
  r.outcome = OutcomeClass::NoLunarPass;
  r.earthEndRadii = 1.028L;
  const Written w = Write(MakeSweepTable(h, std::nullopt, {r}));
  // The pass column is empty, neither yes nor no, because there is no closest approach to judge it
  // by.
  EXPECT_TRUE(w.csv.ends_with(
      "\n0,3.088,226,no-lunar-pass,,,,,,none,,1.028,0,,,,,,,,,,0.000000000,0.00e+00\n"))
      << w.csv;
  EXPECT_EQ(Read(w, "t.csv").rows.size(), 1u);
  Written free = w;
  // Only the class is changed. With no approach in the row, a free return cannot follow from its
  // figures.
  free.csv = Replaced(free.csv, "no-lunar-pass", "free-return");
  try {
    Read(free, "t.csv");
    ADD_FAILURE() << "a free return without a pass read";
  } catch (const std::invalid_argument& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with(
        "t.csv line 2: outcome free-return is not what the row's figures give (no-lunar-pass)"))
        << e.what();
  }
}

// The pass and the return at the end of a row: perilune and perigee altitudes with their
// hours, the sphere and side of the pass, the state at the entry interface.
TEST(SweepTable, RowEndsWithThePassAndTheReturn) {
  SweepRow r;
  r.point = Header().grid.Point(0);
  r.outcome = OutcomeClass::FreeReturn;
  r.encounters.moonClosest = Encounter{3600, 1887.4L, 0, 0};
  // This flag makes the side "far"; the rows from Rows leave it unset and read "near".
  r.encounters.farSideCrossing = true;
  r.encounters.earthReturn = Encounter{7200, 6411, 0, 0};
  r.encounters.entry = RelativeState{7100, 6493, 0, -1, 11};
  // The perilune is 1887.4 - 1737.4 = 150 km at 3600 s, the perigee 6411 - 6371 = 40 km at 7200 s,
  // both times in hours. The Jacobi columns show zeros since the row sets none.
  EXPECT_TRUE(SweepCsvRow(r).ends_with(
      ",150.000,1.0000,yes,far,40.000,2.0000,11.0454,-5.194,0.000000000,0.00e+00\n"))
      << SweepCsvRow(r);
  const SweepTable t = MakeSweepTable(Header(), std::nullopt, {r});
  // A table made from rows holds the same derived altitude as one read from its CSV.
  EXPECT_EQ(t.rows[0].perigeeAltitude, 40.0);
}

}  // namespace
}  // namespace orvask
