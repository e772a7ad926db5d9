// Surcharge pressures: the formulas against values worked out by hand, the
// grid of L/200 steps, the shift by the load level, and the record reading.

#include "pressure/surcharge.h"

#include <gtest/gtest.h>

#include <sstream>

#include "run/run_context.h"
#include "run/stops.h"
#include "pressure/earth_pressure.h"
#include "pressure/pressure_fixture.h"

namespace korven::pressure {
namespace {

using testing::surcharge;

// H = 10, L = 20: grid step 0.1. At z = 5.05 the formulas are taken at 5.0 (n = 0.5).
TEST(SurchargePressure, EachFormulaAtAGridDepthMatchesHandValues) {
  struct Case {
    const char* what;
    Surcharge s;
    double expected;
  };
  const Case cases[] = {
      // 1.77 Q m^2 n^2 / (H^2 (m^2 + n^2)^3) = 1.77 x 1000 x 0.36 x 0.25 / (100 x 0.61^3)
      {"point, m = 0.6", surcharge(kPointLoad, 500.0, 6.0, 0.0, 0.0, 2.0), 7.018209},
      // 0.28 Q n^2 / (H^2 (0.16 + n^2)^3) = 0.28 x 1000 x 0.25 / (100 x 0.41^3)
      {"point, m = 0.2", surcharge(kPointLoad, 1000.0, 2.0), 10.156556},
      // 4 Q m^2 n / (pi H (m^2 + n^2)^2) = 4 x 100 x 0.36 x 0.5 / (pi x 10 x 0.61^2)
      {"line, m = 0.6", surcharge(kLineLoad, 100.0, 6.0), 6.159175},
      // 0.203 Q n / (H (0.16 + n^2)^2) = 0.203 x 100 x 0.5 / (10 x 0.41^2)
      {"line, m = 0.2", surcharge(kLineLoad, 100.0, 2.0), 6.038073},
      // (2q/pi)(b - sin b cos(t1 + t2)), t1 = atan(2/5), t2 = atan(4/5), b = t2 - t1
      {"strip 2 wide at 3", surcharge(kStripLoad, 50.0, 3.0, 2.0), 4.814665},
      {"unknown kind acts as a point load", surcharge(9, 1000.0, 2.0), 10.156556},
  };
  for (const Case& c : cases) {
    const std::vector<Surcharge> list = {c.s};
    const SurchargePressure ps(list, 10.0, 20.0);
    EXPECT_NEAR(ps.at(5.05), c.expected, 2e-5 * c.expected) << c.what;
  }
}

TEST(SurchargePressure, PointLoadSwitchesFormulaAboveMOfPointFour) {
  const std::vector<Surcharge> at_limit = {surcharge(kPointLoad, 1000.0, 4.0)};
  const std::vector<Surcharge> beyond = {surcharge(kPointLoad, 1000.0, 4.0001)};
  // m = 0.4 still uses the near-wall form 0.28 Q n^2 / (H^2 (0.16 + n^2)^3).
  EXPECT_NEAR(SurchargePressure(at_limit, 10.0, 20.0).at(5.05), 10.156556, 1e-4);
  // Just above, 1.77 Q m^2 n^2 / (H^2 (m^2 + n^2)^3): the two forms do not join.
  EXPECT_NEAR(SurchargePressure(beyond, 10.0, 20.0).at(5.05), 10.272543, 1e-4);
}

TEST(SurchargePressure, ConstantBetweenGridDepthsAndBeyondTheWallLength) {
  const std::vector<Surcharge> list = {surcharge(kLineLoad, 100.0, 6.0)};
  const SurchargePressure ps(list, 10.0, 20.0);
  // Every depth in (5.0, 5.1) takes the value at the grid depth 5.0.
  EXPECT_EQ(ps.at(5.01), ps.at(5.05));
  EXPECT_EQ(ps.at(5.09), ps.at(5.05));
  EXPECT_NE(ps.at(5.11), ps.at(5.05));
  // No grid depth lies above the first step.
  EXPECT_EQ(ps.at(0.1), 0.0);
  EXPECT_EQ(ps.at(0.05), 0.0);
  EXPECT_GT(ps.at(0.11), 0.0);
  // Below the wall length the last grid depth (L) holds.
  EXPECT_EQ(ps.at(25.0), ps.at(30.0));
  EXPECT_NE(ps.at(19.95), ps.at(25.0));
}

TEST(SurchargePressure, LoadLevelShiftsTheCurve) {
  const std::vector<Surcharge> raised = {surcharge(kPointLoad, 1000.0, 6.0, 0.0, 1.5)};
  const std::vector<Surcharge> level = {surcharge(kPointLoad, 1000.0, 6.0)};
  const SurchargePressure a(raised, 10.0, 20.0);
  const SurchargePressure b(level, 10.0, 20.0);
  for (double z : {0.05, 1.0, 3.55, 7.25}) EXPECT_EQ(a.at(z), b.at(z + 1.5)) << z;
}

TEST(SurchargePressure, SumsTheListAndVanishesWithoutFreeHeight) {
  const std::vector<Surcharge> both = {surcharge(kPointLoad, 1000.0, 2.0),
                                       surcharge(kLineLoad, 100.0, 2.0)};
  EXPECT_NEAR(SurchargePressure(both, 10.0, 20.0).at(5.05), 10.156556 + 6.038073, 1e-4);
  EXPECT_EQ(SurchargePressure({}, 10.0, 20.0).at(5.05), 0.0);
  const SurchargePressure flat(both, 0.0, 20.0);
  EXPECT_FALSE(flat.defined());
  EXPECT_EQ(flat.at(5.05), 0.0);
}

TEST(SurchargeRecord, LastListEntryReplacesTheSingleLoads) {
  SurchargeData data;
  data.record = {5.0, 1.0, 200.0, 30.0, 40.0, 0.5};
  EXPECT_EQ(single_surcharges(data).p0, 200.0);  // an empty list leaves the record as read

  data.list = {surcharge(kStripLoad, 60.0, 3.0, 2.0),
               surcharge(kLineLoad, 80.0, 7.0, 9.0, 1.0, 3.0), surcharge(8, 999.0, 99.0)};
  const SurchargeRecord r = single_surcharges(data);
  EXPECT_EQ(r.qu, 5.0);
  EXPECT_EQ(r.p0, 0.0);
  EXPECT_EQ(r.ql0, 80.0);  // MAG without FACTOR
  EXPECT_EQ(r.qs0, 0.0);
  EXPECT_EQ(r.x0, 7.0);
  EXPECT_EQ(r.b0, 2.0);  // only a strip sets the width
}

TEST(SurchargeRecord, TenPointForceOnASublayer) {
  SurchargeRecord point;
  point.x0 = 6.0;
  point.p0 = 1000.0;
  // Sum over z = 0.5 .. 5.0 of the point formula (m = 0.6, H = 10) times 0.5.
  EXPECT_NEAR(sublayer_surcharge_force(point, 10.0, 5.0), 24.089264, 1e-4);
  SurchargeRecord strip;
  strip.x0 = 3.0;
  strip.b0 = 2.0;
  strip.qs0 = 50.0;
  // The same sum of the strip formula (q = 50, 2 wide, its middle at 3).
  // By hand: 0.5 * sum over k of (2*50/pi)(beta - sin(beta) cos(theta1 + theta2)) at zk = k/2.
  EXPECT_NEAR(sublayer_surcharge_force(strip, 10.0, 5.0), 47.660521, 1e-6);
  SurchargeRecord tiny = point;
  tiny.p0 = 1.0E-5;  // below the magnitude that counts
  EXPECT_EQ(sublayer_surcharge_force(tiny, 10.0, 5.0), 0.0);
  EXPECT_EQ(sublayer_surcharge_force(point, 0.0, 5.0), 0.0);
}

class SurchargeInput : public ::testing::Test {
 protected:
  void read(const std::string& text, int unit_system) {
    ctx.control.unit_system = unit_system;
    ctx.report.open_memory();
    ctx.input.emplace(text);
    read_surcharges(ctx);
  }
  RunContext ctx;
};

TEST_F(SurchargeInput, SiLengthsAreGivenInMillimetres) {
  read("12.5 0 0 0 0 0\n2\n3 50 3000 2000 500 1.5\n1 10 4000 0 0 1\n", 2);
  ASSERT_EQ(ctx.surcharges.list.size(), 2u);
  const Surcharge& strip = ctx.surcharges.list[0];
  EXPECT_EQ(ctx.surcharges.record.qu, 12.5);
  EXPECT_EQ(strip.type, kStripLoad);
  EXPECT_DOUBLE_EQ(strip.hdist, 3.0);
  EXPECT_DOUBLE_EQ(strip.width, 2.0);
  EXPECT_DOUBLE_EQ(strip.vdist, 0.5);
  EXPECT_EQ(strip.load(), 75.0);
  EXPECT_DOUBLE_EQ(ctx.surcharges.list[1].hdist, 4.0);
}

TEST_F(SurchargeInput, EnglishLengthsAreKeptAndANegativeCountStops) {
  read("0 0 0 0 0 0\n1\n2 100 48 0 6 1\n", 1);
  EXPECT_EQ(ctx.surcharges.list.at(0).hdist, 48.0);
  EXPECT_EQ(ctx.surcharges.list.at(0).vdist, 6.0);

  RunContext bad;
  bad.report.open_memory();
  bad.input.emplace("0 0 0 0 0 0\n-1\n");
  EXPECT_THROW(read_surcharges(bad), AnalysisStop);
  EXPECT_NE(
      bad.report.text().find("\r\n\r\n     ERROR STOP -- NUMBER OF SURCHARGE LOADS IS NEGATIVE: "
                             "-1\r\n"),
      std::string::npos)
      << bad.report.text();
}

}  // namespace
}  // namespace korven::pressure
