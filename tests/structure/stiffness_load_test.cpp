#include "structure/stiffness_load.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/solver.h"
#include "run/run_context.h"
#include "run/stops.h"
#include "support/run_fixture.h"

namespace korven {
namespace {

// A problem with one elastic wall section over the whole wall, read from
// memory: English units, h = 12 in (one station per foot), strip width 12 in.
struct Problem {
  std::unique_ptr<RunContext> owned = std::make_unique<RunContext>();
  RunContext& ctx = *owned;

  explicit Problem(const std::string& records, int n = 30, int units = 1) {
    ctx.input.emplace(records);
    ctx.report.open_memory();
    ControlParameters& c = ctx.control;
    c.unit_system = units;
    c.n = n;
    c.h = units == 1 ? 12.0 : 0.5;
    c.strip_width = units == 1 ? 12.0 : 1.0;
    c.nwsec = 1;
    c.nxsec = 1;
    ctx.labels = labels_for(units);
    const double bottom = units == 1 ? n : n * 0.5;
    ctx.sections.wall_sections = {{0.0, bottom, 1}};
    CrossSection cs;
    cs.ei_top = cs.ei_bottom = 2.9e9;
    ctx.sections.cross_sections = {cs};
    reset_model(ctx.wall, n);
  }

  void read() { read_stiffness_and_load_data(ctx); }
  std::vector<std::string> lines() const { return testing::split_lines(ctx.report.text()); }
  // The report lines from the first that starts with `first`, `count` of them.
  std::vector<std::string> lines_from(const std::string& first, std::size_t count) const {
    const auto all = lines();
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i].rfind(first, 0) == 0) {
        const std::size_t end = std::min(all.size(), i + count);
        return {all.begin() + static_cast<long>(i), all.begin() + static_cast<long>(end)};
      }
    }
    return {};
  }
  double q(int j) const { return ctx.wall.base_q[j]; }
  double s(int j) const { return ctx.wall.base_s[j]; }
};

const std::string kZeros5 = " 0.000E+00 0.000E+00 0.000E+00 0.000E+00 0.000E+00";
const std::string kStars = "      **************************************************";

// The cosine of an angle in degrees as the supports take it: with the
// single-precision value of pi.
double support_cosine(double degrees) {
  return std::cos(degrees * 3.1415998935699463 / 180.0);
}

// A wall with loads, a torque and an axial load, a restraint, two tie backs
// and a strut, and a wale record: the whole echo, line by line.
TEST(StiffnessAndLoadData, EchoOfAWallWithItsSupports) {
  Problem p(
      "2\n"
      "1 0 10 100.0 0 0\n"
      "1 12 12 0 500.0 2000.0\n"
      "1\n"
      "5 7 1 1000.0 0\n"
      "10.04 1.5 29.0E6 20.0 15.0 8.0 50000.0\n"
      "20.0 1.5 29.0E6 24.0 0.0 8.0 0.0\n"
      "5.0 10.0 29.0E6 30.0 0.0 10.0\n"
      "1\n"
      "1 5.0 6.0 7.0\n");
  p.ctx.control.ntb = 2;
  p.ctx.control.nst = 1;
  p.ctx.control.wale_flag = 1;
  p.ctx.control.wale_support_code = 1;
  p.read();

  const std::vector<std::string> expected = {
      "",
      "",
      "",
      kStars,
      "      *        STIFFNESS AND LOAD DATA                 *",
      kStars,
      "",
      "      EI - FLEXURAL RIGIDITY,  Q - TRANSVERSE LOAD,",
      "      S - STIFFNESS OF TRANSVERSE RESISTANCE,",
      "      T - TORQUE,              P - AXIAL LOAD,",
      "      R - STIFFNESS OF TORSIONAL RESISTANCE.",
      "",
      "",
      "     FROM TO CONTD     EI         Q        S        T         R         P",
      std::string(18, ' ') + " LBS-IN**2     LBS     LBS/IN    IN-LBS   IN-LBS     LBS",
      // the wall section: a range from its top station to its bottom station
      "        0      1  2.900E+09" + kZeros5,
      "           30  0  2.900E+09" + kZeros5,
      // stiffness and load records; EI is what the station holds by now
      "        0  10  0  1.450E+09 1.000E+02 0.000E+00 0.000E+00 0.000E+00 0.000E+00",
      "       12  12  0  2.900E+09 0.000E+00 0.000E+00 5.000E+02 0.000E+00 2.000E+03",
      // the restraint, the tie backs and the strut, with S and Q as worked out below
      "        5   7  0  2.900E+09 0.000E+00 1.000E+03 0.000E+00 0.000E+00 0.000E+00",
      "       10  10  0  2.900E+09-6.037E+03 2.188E+04 0.000E+00 0.000E+00 0.000E+00",
      "       20  20  0  2.900E+09 0.000E+00 1.888E+04 0.000E+00 0.000E+00 0.000E+00",
      "        5   5  0  2.900E+09 0.000E+00 8.056E+04 0.000E+00 0.000E+00 0.000E+00",
      "",
      "",
      "",
      kStars,
      "      *                  TIE BACK DATA                 *",
      kStars,
      "",
      "         DEPTH      AREA    ELASTIC   UNBONDED   HORIZ.    ANCHOR  PRESTRESS.",
      "                            MODULUS    LENGTH    ANGLE    SPACING    FORCE",
      "          FT       IN**2   LBS/IN**2     FT       DEG       FT       LBS",
      "       1.004E+01 1.500E+00 2.900E+07 2.000E+01 1.500E+01 8.000E+00 5.000E+04",
      "       2.000E+01 1.500E+00 2.900E+07 2.400E+01 0.000E+00 8.000E+00 0.000E+00",
      "",
      "      * CONSIDER WALES AS SIMPLY SUPPORTED",
      "",
      "",
      "",
      kStars,
      "      *               STRUT/RAKER DATA                 *",
      kStars,
      "",
      "         DEPTH      AREA    ELASTIC   UNBONDED   HORIZ.    ANCHOR  ",
      "                            MODULUS    LENGTH    ANGLE    SPACING  ",
      "          FT       IN**2   LBS/IN**2     FT       DEG       FT",
      "       5.000E+00 1.000E+01 2.900E+07 3.000E+01 0.000E+00 1.000E+01",
      "",
      "      * CONSIDER WALES AS SIMPLY SUPPORTED",
  };
  EXPECT_EQ(p.lines(), expected);
  EXPECT_TRUE(p.ctx.in().at_end()) << "the wale records are read";

  // Loads and springs at the stations. Tie back 1 (15 degrees, 10.04 ft):
  // S = A E c W / (144 Lu s), Q = -W F c / (12 s).
  const double c15 = support_cosine(15.0);
  const double s1 = 1.5 * 29.0e6 * c15 * 12.0 / (144.0 * 20.0 * 8.0);
  const double q1 = -12.0 * 50000.0 * c15 / (12.0 * 8.0);
  EXPECT_DOUBLE_EQ(p.q(0), 50.0);
  EXPECT_DOUBLE_EQ(p.q(9), 100.0);
  EXPECT_DOUBLE_EQ(p.q(10), 50.0 + q1);
  EXPECT_DOUBLE_EQ(p.s(10), s1);
  EXPECT_DOUBLE_EQ(p.s(20), 1.5 * 29.0e6 * 12.0 / (144.0 * 24.0 * 8.0));
  EXPECT_EQ(p.q(20), 0.0);
  EXPECT_DOUBLE_EQ(p.s(5), 500.0 + 10.0 * 29.0e6 * 12.0 / (144.0 * 30.0 * 10.0));
  EXPECT_DOUBLE_EQ(p.s(6), 1000.0);
  EXPECT_DOUBLE_EQ(p.s(7), 500.0);
  EXPECT_EQ(p.ctx.wall.t[12], 500.0);
  EXPECT_EQ(p.ctx.wall.neg_p[12], -2000.0);
  EXPECT_EQ(p.ctx.wall.ei[0], 1.45e9);
  EXPECT_EQ(p.ctx.wall.ei[15], 2.9e9);

  // Tables kept for the results and the pressure envelopes.
  const SupportTable& st = p.ctx.supports;
  ASSERT_EQ(st.entries.size(), 3u);
  EXPECT_EQ(st.tie_backs, 2);
  EXPECT_EQ(st.struts, 1);
  EXPECT_EQ(st.entries[0].station, 10);
  EXPECT_DOUBLE_EQ(st.entries[0].load, q1);
  EXPECT_DOUBLE_EQ(st.entries[0].stiffness, s1);
  EXPECT_EQ(st.entries[2].kind, SupportKind::kStrut);
  EXPECT_EQ(st.entries[2].station, 5);
  EXPECT_EQ(st.entries[2].prestress, 0.0);
  EXPECT_EQ(st.record_total, 6);
  EXPECT_EQ(st.first_support_depth, 0.0);  // neither first record is a single station
  EXPECT_EQ(st.last_support_depth, 60.0);  // the strut, station 5, in inches
  ASSERT_EQ(p.ctx.restraints.entries.size(), 1u);
  EXPECT_EQ(p.ctx.restraints.entries[0].from, 5);
  EXPECT_EQ(p.ctx.restraints.entries[0].to, 7);
  EXPECT_EQ(p.ctx.restraints.entries[0].s, 1000.0);
  ASSERT_EQ(p.ctx.wall.torque_couples.size(), 1u);
  EXPECT_EQ(p.ctx.wall.torque_couples[0].station, 12);
  EXPECT_DOUBLE_EQ(p.ctx.wall.torque_couples[0].force, 500.0 / 24.0);
}

// The distribution rule, through stiffness-and-load records: Q at every station.
TEST(StiffnessAndLoadData, DistributionRule) {
  struct Case {
    const char* name;
    std::string records;
    std::function<double(int)> q;
  };
  const Case cases[] = {
      {"one station", "1\n1 5 5 10 0 0\n", [](int s) { return s == 5 ? 10.0 : 0.0; }},
      {"three stations", "1\n1 5 7 10 0 0\n",
       [](int s) { return s == 6               ? 10.0
                          : (s == 5 || s == 7) ? 5.0
                                               : 0.0; }},
      {"two adjacent ranges", "2\n1 0 10 10 0 0\n1 10 20 10 0 0\n",
       [](int s) { return (s == 0 || s == 20) ? 5.0
                          : (s > 0 && s < 20) ? 10.0
                                              : 0.0; }},
      // 2, 2, 1: ranges 0..10 (10 to 20) and 10..20 (20 to 40); the TO of the
      // first record and the FROM of the others are not used.
      {"continued ranges", "3\n2 0 4 10 0 0\n2 17 10 20 0 0\n1 2 20 40 0 0\n",
       [](int s) {
         if (s == 0) return 5.0;
         if (s > 0 && s < 10) return 10.0 + s;
         if (s == 10 || s == 20) return 20.0;
         if (s > 10 && s < 20) return 20.0 + 2.0 * (s - 10);
         return 0.0;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Problem p(c.records + "0\n");
    p.ctx.sections.wall_sections.clear();
    p.read();
    for (int j = -1; j <= 31; ++j) EXPECT_DOUBLE_EQ(p.q(j), c.q(j)) << "station " << j;
  }
}

// Continued records print where their ranges begin and end.
TEST(StiffnessAndLoadData, ContinuedLinesShowWhereRangesBeginAndEnd) {
  Problem p("3\n2 0 4 10 0 0\n2 17 10 20 0 0\n1 2 20 40 0 0\n0\n");
  p.ctx.sections.wall_sections.clear();
  p.read();
  const auto lines = p.lines_from("        0", 3);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "        0      1  0.000E+00 1.000E+01" + kZeros5.substr(0, 40));
  EXPECT_EQ(lines[1], "           10  1  0.000E+00 2.000E+01" + kZeros5.substr(0, 40));
  EXPECT_EQ(lines[2], "           20  0  0.000E+00 4.000E+01" + kZeros5.substr(0, 40));
}

// A restraint continued into the first tie back: one range from the
// restraint's FROM to the tie back's station.
TEST(StiffnessAndLoadData, ContinuedRestraintEndsAtTheFirstTieBack) {
  Problem p("0\n1\n0 2 2 400.0 0\n4.0 1.0 1.0E6 10.0 0.0 1.0 0.0\n");
  p.ctx.control.ntb = 1;
  p.read();
  const double tie_back = 1.0 * 1.0e6 * 12.0 / (144.0 * 10.0 * 1.0);
  EXPECT_DOUBLE_EQ(p.s(0), 200.0);
  EXPECT_DOUBLE_EQ(p.s(2), 400.0 + 0.5 * (tie_back - 400.0));
  EXPECT_DOUBLE_EQ(p.s(3), 400.0 + 0.75 * (tie_back - 400.0));
  EXPECT_DOUBLE_EQ(p.s(4), tie_back / 2);
  EXPECT_EQ(p.s(5), 0.0);
}

// Supports: the station of a depth in feet, the 0 degree tie back without
// prestress (a spring and no load), and SI units without the foot factors.
TEST(StiffnessAndLoadData, SupportStationsAndSprings) {
  Problem en("0\n0\n10.04 2.0 30.0E6 20.0 0.0 10.0 0.0\n");
  en.ctx.control.ntb = 1;
  en.read();
  EXPECT_EQ(en.ctx.supports.entries[0].station, 10);
  EXPECT_EQ(en.s(10), 2.0 * 30.0e6 * 12.0 / (144.0 * 20.0 * 10.0));
  for (int j = -1; j <= 31; ++j) EXPECT_EQ(en.q(j), 0.0) << j;
  EXPECT_EQ(en.ctx.supports.entries[0].load, 0.0);
  EXPECT_FALSE(std::signbit(en.ctx.supports.entries[0].load));

  Problem si("0\n0\n3.0 0.001 2.0E8 10.0 0.0 2.0 100.0\n3.13 0.002 2.0E8 8.0 60.0 2.0\n", 10, 2);
  si.ctx.control.ntb = 1;
  si.ctx.control.nst = 1;
  si.read();
  EXPECT_EQ(si.ctx.supports.entries[0].station, 6);  // 3.0 m / 0.5 m
  EXPECT_EQ(si.ctx.supports.entries[1].station, 6);  // 6.26 rounds to 6
  const double strut = 0.002 * 2.0e8 * support_cosine(60.0) * 1.0 / (8.0 * 2.0);
  EXPECT_DOUBLE_EQ(si.s(6), 0.001 * 2.0e8 / (10.0 * 2.0) + strut);
  EXPECT_DOUBLE_EQ(si.q(6), -100.0 / 2.0);
  const auto units = si.lines_from(std::string(18, ' '), 1);
  ASSERT_EQ(units.size(), 1u);
  EXPECT_EQ(units[0],
            std::string(18, ' ') + "  KN- M**2      KN      KN/ M     M- KN    M- KN      KN");
  const auto table = si.lines_from("           M ", 1);
  EXPECT_EQ(table,
            (std::vector<std::string>{
                "           M        M**2    KN/ M**2      M       DEG        M        KN"}));
}

// A half station rounds away from zero: 10.5 ft lies at station 11.
TEST(StiffnessAndLoadData, HalfStationRoundsAwayFromZero) {
  Problem p("0\n0\n10.5 1.0 1.0 1.0 0.0 1.0 0.0\n");
  p.ctx.control.ntb = 1;
  p.read();
  EXPECT_EQ(p.ctx.supports.entries[0].station, 11);
}

TEST(StiffnessAndLoadData, SupportDepthsAndRecordTotal) {
  struct Case {
    const char* name;
    std::string records;
    int ntb;
    double first, last;
    int total;
  };
  const Case cases[] = {
      {"first and last load records", "2\n1 3 3 1 0 0\n1 6 6 1 0 0\n0\n", 0, 36.0, 72.0, 2},
      {"supports override loads", "1\n1 3 3 1 0 0\n1\n1 1 1 5 0\n8.0 1 1 1 0 1 0\n", 1, 12.0, 96.0,
       3},
      {"last restraint without supports", "1\n1 3 3 1 0 0\n2\n1 4 1 5 0\n9 9 1 5 0\n", 0, 36.0,
       108.0, 3},
      {"no single-station record", "1\n1 3 5 1 0 0\n0\n", 0, 0.0, 0.0, 1},
      {"no load records count as none", "-4\n0\n", 0, 0.0, 0.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Problem p(c.records);
    p.ctx.control.ntb = c.ntb;
    p.ctx.supports.first_support_depth = 999.0;  // left by an earlier problem
    p.ctx.supports.last_support_depth = 999.0;
    p.read();
    EXPECT_EQ(p.ctx.supports.first_support_depth, c.first);
    EXPECT_EQ(p.ctx.supports.last_support_depth, c.last);
    EXPECT_EQ(p.ctx.supports.record_total, c.total);
  }
}

// Errors stop the analysis with one clear line naming the record.
TEST(StiffnessAndLoadData, RecordErrors) {
  struct Case {
    const char* name;
    std::string records;
    int ntb;
    std::string message;
  };
  const Case cases[] = {
      {"contd code 0", "1\n0 5 5 1 0 0\n", 0,
       "     ERROR STOP -- STIFFNESS AND LOAD RECORD 1: CONTD CODE 0 IS NOT 1 OR 2"},
      {"contd code 3 on a restraint", "0\n2\n1 2 1 5 0\n1 2 3 5 0\n", 0,
       "     ERROR STOP -- RESTRAINT RECORD 2: CONTD CODE 3 IS NOT 1 OR 2"},
      {"stations not in order", "1\n1 7 5 1 0 0\n", 0, "     ERROR STOP -- STATIONS NOT IN ORDER"},
      {"continued range ending above its start", "2\n2 7 7 1 0 0\n1 0 5 1 0 0\n", 0,
       "     ERROR STOP -- STATIONS NOT IN ORDER"},
      {"station below -1", "1\n1 -2 3 1 0 0\n", 0,
       "     ERROR STOP -- STIFFNESS AND LOAD RECORD 1: STATION -2 LIES OUTSIDE STATIONS -1 TO 31"},
      {"station beyond the station arrays", "0\n1\n3 500 1 5 0\n", 0,
       "     ERROR STOP -- RESTRAINT RECORD 1: STATION 500 LIES OUTSIDE STATIONS -1 TO 31"},
      {"tie back beyond the station arrays", "0\n0\n412.0 1 1 1 0 1 0\n", 1,
       "     ERROR STOP -- TIE BACK 1: STATION 412 LIES OUTSIDE STATIONS -1 TO 31"},
      {"used TO of a closing record", "2\n2 3 3 1 0 0\n1 0 -7 1 0 0\n", 0,
       "     ERROR STOP -- STIFFNESS AND LOAD RECORD 2: STATION -7 LIES OUTSIDE STATIONS -1 TO 31"},
      {"last record continued", "1\n2 3 3 1 0 0\n0\n", 0,
       "     ERROR STOP -- STIFFNESS AND LOAD RECORD 1: CONTD CODE 2 BUT NO RECORD FOLLOWS TO END "
       "ITS RANGE"},
      {"zero unbonded length", "0\n0\n10 1 1 0 0 1 0\n", 1,
       "     ERROR STOP -- TIE BACK 1: UNBONDED LENGTH AND SPACING MUST BE GREATER THAN ZERO"},
      {"negative prestress", "0\n0\n10 1 1 20 0 1 -5\n", 1,
       "     ERROR STOP -- TIE BACK 1: PRESTRESS MUST NOT BE NEGATIVE"},
      {"negative restraint count", "0\n-1\n", 0,
       "     ERROR STOP -- NUMBER OF RESTRAINT RECORDS -1 IS NEGATIVE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Problem p(c.records);
    p.ctx.control.ntb = c.ntb;
    EXPECT_THROW(p.read(), AnalysisStop);
    const auto lines = p.lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.back(), c.message);
    EXPECT_EQ(lines[lines.size() - 2], "");
    EXPECT_EQ(lines[lines.size() - 3], "");
  }
}

// The FROM of a record that ends a range, and the TO of one that opens it, are
// not used: whatever they hold is accepted, and the ranges are as if they were
// not there.
TEST(StiffnessAndLoadData, UnusedFieldsOfContinuedRecordsAreNotChecked) {
  Problem loads("3\n2 0 99 10 0 0\n2 99 10 20 0 0\n1 -99 20 20 0 0\n0\n");
  ASSERT_NO_THROW(loads.read());
  EXPECT_EQ(loads.q(0), 5.0);    // half of 10 at the start of 0..10
  EXPECT_EQ(loads.q(10), 20.0);  // half of 20 from each range
  EXPECT_EQ(loads.q(15), 20.0);
  EXPECT_EQ(loads.q(20), 10.0);
  EXPECT_NO_THROW(check_end_of_wall(loads.ctx));

  Problem restraints("0\n2\n4 1000 2 6 0\n-50 8 1 6 0\n");
  ASSERT_NO_THROW(restraints.read());
  EXPECT_EQ(restraints.s(4), 3.0);
  EXPECT_EQ(restraints.s(6), 6.0);
  EXPECT_EQ(restraints.s(8), 3.0);
  EXPECT_NO_THROW(check_end_of_wall(restraints.ctx));
}

// A wall section running past the tip is refused by the end check, with the
// message every other datum beyond the end gets.
TEST(StiffnessAndLoadData, WallSectionBeyondTheWallOrWithoutCrossSection) {
  Problem below("0\n0\n");
  below.ctx.sections.wall_sections = {{0.0, 33.0, 1}};
  ASSERT_NO_THROW(below.read());
  EXPECT_THROW(check_end_of_wall(below.ctx), AnalysisStop);
  EXPECT_EQ(below.lines().back(), "     ERROR -- NON-ZERO TABLE 4 DATA BEYOND END");

  Problem missing("0\n0\n");
  missing.ctx.sections.wall_sections = {{0.0, 30.0, 2}};
  EXPECT_THROW(missing.read(), AnalysisStop);
  EXPECT_EQ(missing.lines().back(),
            "     ERROR STOP -- WALL SECTION 1: CROSS SECTION 2 DOES NOT EXIST");
}

// What reaches below station N is read, and the end check after the earth
// pressure refuses it; a record of zeros there does no harm.
TEST(StiffnessAndLoadData, EndCheckAtStationNPlusOne) {
  struct Case {
    const char* name;
    std::string records;
    bool refused;
    int ntb = 0;
  };
  const Case cases[] = {
      {"load at N", "1\n1 30 30 5 0 0\n0\n", false},
      {"load at N+1", "1\n1 31 31 5 0 0\n0\n", true},
      {"range ending at N+1", "1\n1 29 31 5 0 0\n0\n", true},
      {"torque at N+1", "1\n1 31 31 0 7 0\n0\n", true},
      {"axial load at N+1", "1\n1 31 31 0 0 9\n0\n", true},
      {"restraint at N+1", "0\n1\n31 31 1 0 3\n", true},
      {"torque at N+2", "1\n1 32 32 0 7 0\n0\n", true},
      {"restraint at N+2", "0\n1\n32 32 1 5 0\n", true},
      {"load at N+2, which no equation reads", "1\n1 32 32 5 0 0\n0\n", true},
      {"tie back far below the wall", "0\n0\n40.0 1 1 1 0 1 0\n", true, 1},
      {"zero load below the wall", "1\n1 40 40 0 0 0\n0\n", false},
      {"nothing beyond N", "1\n1 0 30 5 1 2\n1\n0 30 1 5 5\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Problem p(c.records);
    p.ctx.control.ntb = c.ntb;
    ASSERT_NO_THROW(p.read());
    if (c.refused) {
      EXPECT_THROW(check_end_of_wall(p.ctx), AnalysisStop);
      EXPECT_EQ(p.lines().back(), "     ERROR -- NON-ZERO TABLE 4 DATA BEYOND END");
    } else {
      EXPECT_NO_THROW(check_end_of_wall(p.ctx));
    }
  }
}

TEST(StiffnessAndLoadData, EndCheckCatchesEveryArrayItReads) {
  for (int k = 0; k < 10; ++k) {
    Problem p("");
    WallModel& w = p.ctx.wall;
    StationArray<double>* at_n1[] = {&w.ei, &w.base_q, &w.base_s, &w.t, &w.r, &w.neg_p};
    StationArray<double>* at_n2[] = {&w.ei, &w.t, &w.r, &w.neg_p};
    if (k < 6) {
      (*at_n1[k])[31] = -1.0;
    } else {
      (*at_n2[k - 6])[32] = 1.0;
    }
    EXPECT_THROW(check_end_of_wall(p.ctx), AnalysisStop) << k;
  }
  Problem quiet("");
  quiet.ctx.wall.base_q[32] = 5.0;  // unused by the equations
  quiet.ctx.wall.base_s[32] = 5.0;
  quiet.ctx.wall.ei[33] = 5.0;
  EXPECT_NO_THROW(check_end_of_wall(quiet.ctx));
  // Values that would cancel in a sum still count.
  Problem cancel("");
  cancel.ctx.wall.base_q[31] = 4.0;
  cancel.ctx.wall.base_s[31] = -4.0;
  EXPECT_THROW(check_end_of_wall(cancel.ctx), AnalysisStop);
}

}  // namespace
}  // namespace korven

namespace korven {
namespace {

// The bundled example through the whole problem loop: its supports become
// springs and prestress loads at their stations (A E cos(a) W / (144 Lu s) and
// -W F cos(a) / (12 s) with W = 12 in), and the tables follow the echo.
TEST(StiffnessAndLoadDataRun, TiedBackWallExample) {
  testing::HostDir host("tied_back_wall");
  host.prepare(testing::read_file(std::string(KORVEN_SOURCE_DIR) + "/examples/tied-back-wall.dat"));
  host.run();
  const auto lines = host.report_lines();
  const int heading =
      testing::find_line(lines, "      *        STIFFNESS AND LOAD DATA                 *");
  ASSERT_NE(heading, -1);
  // EI = 184.2 in^4 x 29.0E6 psi = 5.342E+09, half of it at the end stations of
  // a range. Tie backs (1 in^2, 15 deg, s = 8 ft): S = 29.0E6 cos(15) 12 /
  // (144 x 25 x 8) = 1.167E+04 and, with Lu = 20 ft, 1.459E+04; Q = -12 x 40000
  // cos(15) / (12 x 8) = -4.830E+03. Strut: S = 8 x 29.0E6 x 12 / (144 x 30 x 10)
  // = 6.444E+04.
  const std::vector<std::string> expected = {
      "        0      1  5.342E+09" + kZeros5,
      "           40  0  5.342E+09" + kZeros5,
      "        0      1  2.671E+09" + kZeros5,
      "           20  1  2.671E+09 7.000E+02" + kZeros5.substr(0, 40),
      "           40  0  2.671E+09 7.000E+02" + kZeros5.substr(0, 40),
      "        2   2  0  5.342E+09 0.000E+00 0.000E+00 1.200E+04 0.000E+00 0.000E+00",
      "        0  40  0  2.671E+09 0.000E+00 0.000E+00 0.000E+00 0.000E+00 5.000E+03",
      "       20  40  0  5.342E+09 0.000E+00 2.000E+03 0.000E+00 0.000E+00 0.000E+00",
      "       40  40  0  2.671E+09 0.000E+00 0.000E+00 0.000E+00 1.000E+07 0.000E+00",
      "        5   5  0  5.342E+09-4.830E+03 1.167E+04 0.000E+00 0.000E+00 0.000E+00",
      "       13  13  0  5.342E+09-4.830E+03 1.459E+04 0.000E+00 0.000E+00 0.000E+00",
      "       17  17  0  5.342E+09 0.000E+00 6.444E+04 0.000E+00 0.000E+00 0.000E+00",
  };
  const auto first = lines.begin() + heading + 11;  // past the heading and unit lines
  ASSERT_GE(lines.end() - first, static_cast<long>(expected.size()));
  EXPECT_EQ(std::vector<std::string>(first, first + static_cast<long>(expected.size())), expected);
  EXPECT_NE(testing::find_line(lines, "      *                  TIE BACK DATA                 *"),
            -1);
  EXPECT_NE(testing::find_line(lines, "      *               STRUT/RAKER DATA                 *"),
            -1);
  EXPECT_NE(testing::find_line(lines, "      * CONSIDER WALES AS CONTINUOUS SPAN "), -1);
  EXPECT_EQ(testing::find_line(lines, "     ERROR -- NON-ZERO TABLE 4 DATA BEYOND END"), -1);
}

}  // namespace
}  // namespace korven
