/*
 * Checks how add_soil_contributions turns a table of p-y curves into springs s, loads q and soil
 * reactions at the stations. Each test fills a fresh Fixture, applies the table once and reads the
 * wall back. The curves are straight lines, so the expected s is k itself, interpolated between
 * paired curves and halved at the ends of a span.
 */
#include "analysis/soil_springs.h"

#include <gtest/gtest.h>

#include "run/stops.h"
#include "report/channel.h"

namespace korven {
namespace {

// A linear spring curve through the origin: P = -k*y (force per station).
PyCurve spring(int station, double k, int contd) {
  PyCurve c;
  c.from = c.to = station;
  c.contd = contd;
  c.npts = 2;
  c.y[0] = -1.0;
  c.p[0] = k;
  c.y[1] = 1.0;
  c.p[1] = -k;
  return c;
}

struct Fixture {
  WallModel wall;
  CurveTable table;
  OutChannel report;
  Fixture() { report.open_memory(); }
  void apply(int n, double h = 1.0) { add_soil_contributions(wall, table, n, h, report); }
};

TEST(SoilSprings, LoneCurveActsAtItsStationOnly) {
  Fixture f;
  f.table.curves = {spring(3, 50.0, 0), spring(12, 50.0, 0)};
  f.wall.y[3] = 0.1;
  f.apply(10, 2.0);
  EXPECT_DOUBLE_EQ(f.wall.s[3], 50.0);
  EXPECT_DOUBLE_EQ(f.wall.q[3], 0.0);
  // At y = 0.1 the curve gives -5 per station, which h = 2 turns into -2.5 per unit length. q
  // stays 0 because the tangent passes through the origin.
  EXPECT_NEAR(f.wall.soil_reaction[3], -50.0 * 0.1 / 2.0, 1e-12);
  EXPECT_DOUBLE_EQ(f.wall.s[12], 0.0) << "a curve below the wall tip is skipped";
}

TEST(SoilSprings, ContinuedCurvesInterpolateWithHalfValuesAtTheEnds) {
  Fixture f;
  f.table.curves = {spring(2, 10.0, 1), spring(6, 50.0, 0)};
  f.apply(10);
  // k rises by 10 per station, from 10 at station 2 to 50 at station 6; the ends take half, 5 and
  // 25.
  EXPECT_DOUBLE_EQ(f.wall.s[2], 5.0);
  EXPECT_DOUBLE_EQ(f.wall.s[3], 20.0);
  EXPECT_DOUBLE_EQ(f.wall.s[4], 30.0);
  EXPECT_DOUBLE_EQ(f.wall.s[5], 40.0);
  EXPECT_DOUBLE_EQ(f.wall.s[6], 25.0);
  EXPECT_DOUBLE_EQ(f.wall.s[7], 0.0);
}

TEST(SoilSprings, ChainOfContinuedCurvesSharesStations) {
  Fixture f;
  f.table.curves = {spring(0, 10.0, 1), spring(2, 10.0, 1), spring(4, 10.0, 1)};
  f.apply(10);
  // 0..2 and 2..4 each give half at their ends; the last continued curve is never started.
  EXPECT_DOUBLE_EQ(f.wall.s[0], 5.0);
  EXPECT_DOUBLE_EQ(f.wall.s[1], 10.0);
  // Station 2 ends one span and starts the next, so it collects 5 + 5.
  EXPECT_DOUBLE_EQ(f.wall.s[2], 10.0);
  EXPECT_DOUBLE_EQ(f.wall.s[3], 10.0);
  EXPECT_DOUBLE_EQ(f.wall.s[4], 5.0);
  EXPECT_EQ(f.table.curves[1].from, f.table.curves[1].to);
}

TEST(SoilSprings, LoneContinuedLastCurveIsNeverApplied) {
  Fixture f;
  f.table.curves = {spring(4, 10.0, 1)};
  f.apply(10);
  EXPECT_DOUBLE_EQ(f.wall.s[4], 0.0);
}

TEST(SoilSprings, TwoContinuedCurvesAtOneStationAreSkippedAsAPair) {
  Fixture f;
  f.table.curves = {spring(3, 10.0, 1), spring(3, 99.0, 1), spring(5, 30.0, 0)};
  f.apply(10);
  // Curve 1 pairs with curve 3 over 3..5.
  EXPECT_DOUBLE_EQ(f.wall.s[3], 5.0);
  EXPECT_DOUBLE_EQ(f.wall.s[4], 20.0);
  EXPECT_DOUBLE_EQ(f.wall.s[5], 15.0);
}

TEST(SoilSprings, SegmentIsCutAtTheWallTipWithHalfValue) {
  Fixture f;
  f.table.curves = {spring(8, 10.0, 1), spring(12, 10.0, 0)};
  f.apply(10);
  // k is 10 along the whole span, so the 5 at station 10 comes from the cut, not from
  // interpolation towards station 12.
  EXPECT_DOUBLE_EQ(f.wall.s[8], 5.0);
  EXPECT_DOUBLE_EQ(f.wall.s[9], 10.0);
  EXPECT_DOUBLE_EQ(f.wall.s[10], 5.0);
  EXPECT_DOUBLE_EQ(f.wall.s[11], 0.0);
}

TEST(SoilSprings, StationsOutOfOrderStopTheAnalysis) {
  Fixture f;
  f.table.curves = {spring(6, 10.0, 1), spring(2, 10.0, 0)};
  EXPECT_THROW(f.apply(10), AnalysisStop);
  // The match is exact: the message must be the only output, written before the exception leaves
  // the call.
  EXPECT_EQ(f.report.text(), "\r\n\r\n     ERROR STOP -- STATIONS NOT IN ORDER\r\n");
}

}  // namespace
}  // namespace korven
