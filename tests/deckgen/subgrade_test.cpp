// Subgrade-reaction layers: single stations against hand calculation, the
// curve capacity, and a deck they write analysed by the engine.

#include "korven/subgrade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "korven/analysis.h"
#include "korven/deck.h"

namespace korven::subgrade {
namespace {

Layer sand(double top, double bottom, double modulus) {
  Layer l;
  l.top = top;
  l.bottom = bottom;
  l.gamma = 20.0;
  l.modulus = modulus;
  l.ka = 0.25;
  l.k0 = 0.5;
  l.kp = 4.0;
  return l;
}

// N = 10, h = 0.5 m, tip 5 m, excavation at 2 m (station 4).
Stations ten_stations(double excavation = 2.0) {
  return Stations{2, 10, 0.5, excavation};
}

Soil both_sides(double modulus = 10000.0) {
  Soil s;
  s.retained.layers = {sand(0.0, 5.0, modulus)};
  s.excavation.layers = {sand(0.0, 5.0, modulus)};
  return s;
}

const Curve& at_station(const Result& r, int station) {
  const auto it = std::find_if(r.curves.begin(), r.curves.end(),
                               [&](const Curve& c) { return c.station == station; });
  static const Curve none;
  EXPECT_NE(it, r.curves.end()) << "no curve at station " << station;
  return it == r.curves.end() ? none : *it;
}

double p_at(const Curve& c, double y) {
  if (c.points.size() < 2) return std::nan("");
  for (std::size_t i = 1; i < c.points.size(); ++i) {
    if (y <= c.points[i].y || i + 1 == c.points.size()) {
      const Point& a = c.points[i - 1];
      const Point& b = c.points[i];
      return a.p + (b.p - a.p) * (y - a.y) / (b.y - a.y);
    }
  }
  return c.points.back().p;
}

TEST(Subgrade, StationAboveTheCutIsTheRetainedSpringBetweenActiveAndPassive) {
  // Station 2, z = 1 m: σv = 20 kPa, so active 5, at rest 10, passive 80 kPa;
  // on a 2 m width 10, 20 and 160 kN/m, slope k·b = 20000 kN/m², corners at
  // y = (10 − 5)/10000 toward the cut and (80 − 10)/10000 toward the soil.
  Soil s = both_sides();
  s.width = 2.0;
  const Result r = generate(s, ten_stations());
  const Curve& c = at_station(r, 2);
  EXPECT_DOUBLE_EQ(p_at(c, 0.0), 20.0);
  EXPECT_DOUBLE_EQ(p_at(c, 0.0005), 10.0);
  EXPECT_DOUBLE_EQ(p_at(c, 0.05), 10.0);
  EXPECT_DOUBLE_EQ(p_at(c, -0.007), 160.0);
  EXPECT_DOUBLE_EQ(p_at(c, -0.05), 160.0);
  EXPECT_NEAR((p_at(c, 0.0002) - p_at(c, -0.0002)) / 0.0004, -20000.0, 1e-6);
  // Flat beyond the last points, as the engine extends the end segments.
  EXPECT_DOUBLE_EQ(c.points.front().p, c.points[1].p);
  EXPECT_DOUBLE_EQ(c.points.back().p, c.points[c.points.size() - 2].p);
}

TEST(Subgrade, StationBelowTheCutIsTheNetOfBothSides) {
  // Station 6, z = 3 m: behind σv = 60 (15, 30, 240 kPa), in front σv = 20
  // (5, 10, 80 kPa). Toward the cut the back reaches active at 15/10000 and
  // the front passive at 70/10000; toward the soil the front reaches active at
  // −5/10000 and the back passive at −210/10000.
  const Result r = generate(both_sides(), ten_stations());
  const Curve& c = at_station(r, 6);
  EXPECT_DOUBLE_EQ(p_at(c, 0.0), 30.0 - 10.0);
  EXPECT_NEAR(p_at(c, 0.0015), 15.0 - 25.0, 1e-9);
  EXPECT_NEAR(p_at(c, 0.007), 15.0 - 80.0, 1e-9);
  EXPECT_NEAR(p_at(c, 0.1), 15.0 - 80.0, 1e-9);
  EXPECT_NEAR(p_at(c, -0.0005), 35.0 - 5.0, 1e-9);
  EXPECT_NEAR(p_at(c, -0.021), 240.0 - 5.0, 1e-9);
  EXPECT_NEAR(p_at(c, -1.0), 240.0 - 5.0, 1e-9);
  EXPECT_LE(c.points.size(), 34u);
}

TEST(Subgrade, EndStationsOfTheChainAreWrittenForTheHalfTheEngineApplies) {
  // The engine halves the first and last curve of a continued range. At the
  // cut (station 4, z = 2 m) the retained soil spans the whole increment, so
  // its curve is written twice over; the front has no stress there. At the
  // tip both sides span half an increment, which the halving already gives.
  const Result r = generate(both_sides(), ten_stations());
  EXPECT_DOUBLE_EQ(p_at(at_station(r, 4), 0.0), 2 * 0.5 * 40.0);
  EXPECT_DOUBLE_EQ(p_at(at_station(r, 10), 0.0), 0.5 * 100.0 - 0.5 * 60.0);
  // Station 0 carries nothing (no stress at the ground): no curve is written.
  EXPECT_EQ(r.curves.front().station, 1);
  EXPECT_EQ(r.curves.size(), 10u);
  EXPECT_TRUE(r.pressures.empty());
  EXPECT_EQ(r.spacing, 1);
}

TEST(Subgrade, NetWaterPressureTableWithTheTipHalved) {
  Soil s = both_sides();
  s.retained.water = 1.0;
  s.excavation.water = 2.0;
  s.retained.layers[0].gamma_saturated = 21.0;
  const Result r = generate(s, ten_stations());
  // Rows where the net pressure changes slope, then the tip's half value.
  ASSERT_FALSE(r.pressures.empty());
  EXPECT_DOUBLE_EQ(r.pressures.front().pressure, 0.0);
  auto table = [&](double z) {
    for (std::size_t i = 1; i < r.pressures.size(); ++i) {
      const PressureRow& a = r.pressures[i - 1];
      const PressureRow& b = r.pressures[i];
      if (z <= b.depth)
        return a.pressure + (b.pressure - a.pressure) * (z - a.depth) / (b.depth - a.depth);
    }
    return r.pressures.back().pressure;
  };
  EXPECT_NEAR(table(1.0), 0.0, 1e-12);
  EXPECT_NEAR(table(1.5), 0.5 * 9.81, 1e-9);
  EXPECT_NEAR(table(2.0), 9.81, 1e-9);
  EXPECT_NEAR(table(4.5), 9.81, 1e-9);
  EXPECT_NEAR(r.pressures.back().pressure, 0.5 * 9.81, 1e-9);
  EXPECT_DOUBLE_EQ(r.pressures.back().depth, 5.0);
  // Effective stress behind at 3 m: 20·1 + (21 − 9.81)·2, at rest K0 times it.
  const double sigma = 20.0 + 2 * (21.0 - 9.81);
  EXPECT_NEAR(p_at(at_station(r, 6), -0.0001), (0.5 * sigma + 1.0) - (0.5 * (20.0 - 9.81) - 1.0),
              1e-3);
}

TEST(Subgrade, RankineAndCoulombCoefficients) {
  // φ = 30°: Rankine KA 1/3, KP 3, K0 1/2. Coulomb with δ = 0 is Rankine.
  for (Coefficients method : {Coefficients::Rankine, Coefficients::Coulomb}) {
    Soil s = both_sides();
    for (Layer* l : {&s.retained.layers[0], &s.excavation.layers[0]}) {
      l->coefficients = method;
      l->phi = 30.0;
    }
    const Result r = generate(s, ten_stations());
    const Curve& c = at_station(r, 2);  // σv = 20 kPa
    EXPECT_NEAR(p_at(c, 0.0), 10.0, 1e-4);
    EXPECT_NEAR(p_at(c, 1.0), 20.0 / 3.0, 1e-4);
    EXPECT_NEAR(p_at(c, -1.0), 60.0, 1e-4);
  }
  // Coulomb, φ 30°, δ 20°: KA = cos²φ/(cos δ·(1 + √(sin(φ+δ)·sin φ/cos δ))²) = 0.29731 and
  // KP (with 1 − √…) = 6.10542; horizontal KA·cos δ = 0.27938, KP·cos δ = 5.73712.
  Soil s = both_sides();
  s.retained.layers[0].coefficients = Coefficients::Coulomb;
  s.retained.layers[0].phi = 30.0;
  s.retained.layers[0].delta = 20.0;
  const Result r = generate(s, ten_stations());
  const Curve& c = at_station(r, 2);
  EXPECT_NEAR(p_at(c, 1.0), 0.27938 * 20.0, 2e-3);
  EXPECT_NEAR(p_at(c, -1.0), 5.73712 * 20.0, 2e-3);
}

TEST(Subgrade, RefusesSoilItCannotWrite) {
  Soil gap = both_sides();
  gap.excavation.layers[0].bottom = 4.0;
  Soil order = both_sides();
  order.retained.layers[0].k0 = 0.2;  // below KA
  for (const Soil& s : {gap, order})
    EXPECT_THROW(generate(s, ten_stations()), std::invalid_argument);
}

TEST(Subgrade, CapacityOfTwoHundredCurves) {
  Soil s;
  s.retained.layers = {sand(0.0, 30.0, 10000.0)};
  s.excavation.layers = {sand(0.0, 30.0, 10000.0)};
  // 379 stations above the cut cannot be coarsened: the message names the limit.
  try {
    generate(s, Stations{2, 400, 0.05, 19.0});
    ADD_FAILURE() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("200 user p-y curves"), std::string::npos) << e.what();
  }
  // 149 above and 151 below: the chain below is coarsened to fit, keeping its
  // end pairs, and every curve it keeps is the curve of its station.
  const Stations st{2, 300, 0.1, 15.0};
  const Result coarse = generate(s, st);
  Soil roomy = s;
  roomy.max_curves = 1000;
  const Result full = generate(roomy, st);
  EXPECT_EQ(full.curves.size(), 149u + 151u);
  EXPECT_LE(coarse.curves.size(), 200u);
  EXPECT_GT(coarse.spacing, 1);
  const auto n = coarse.curves.size();
  EXPECT_EQ(coarse.curves[149].station, 150);
  EXPECT_EQ(coarse.curves[150].station, 151);
  EXPECT_EQ(coarse.curves[n - 2].station, 299);
  EXPECT_EQ(coarse.curves[n - 1].station, 300);
  for (std::size_t i = 150; i + 1 < n; ++i) {
    const Curve& c = coarse.curves[i];
    const Curve& f = at_station(full, c.station);
    ASSERT_EQ(c.points.size(), f.points.size());
    for (std::size_t k = 0; k < c.points.size(); ++k) EXPECT_EQ(c.points[k].p, f.points[k].p);
  }
}

// A wall on elastic springs of both sides (the ground at the top on both) under
// a uniform pressure KA·q translates as a whole: y = KA·q/(2k), every station
// carrying its load on two springs of k·b per unit length, the tip half of
// both. The deck is written through the deck records and run by the engine.
TEST(Subgrade, WrittenDeckTranslatesUnderUniformPressure) {
  const std::string base =
      "Subgrade springs under a uniform pressure\n"
      "2 0 1 1 0 0 1 0 1 0 0 0 0 0 0\n"
      "20 0.5 1.0 1.0E-9 0.0 1.0 10.0 100 0 0 0\n"
      "0.0 10.0 1\n"
      "0 0 0 0\n"
      "'WALL EI 5.0E4 KN-M2'\n"
      "600.0 0 0 0 0 0 0 0\n"
      "0 0 0 2.5E8 0 0 0 0 2.0E8 0 0 0\n"
      "0 0 0 0 0 0 0 0 0\n"
      "'NONE'\n"
      "0 0\n"
      "0\n"
      "0\n"
      "0\n";
  Deck deck = read_deck(base);
  ASSERT_FALSE(deck.error) << deck.error->message;
  Soil s;
  Layer l = sand(0.0, 10.0, 10000.0);
  l.ka = 0.3;
  s.retained.layers = {l};
  s.excavation.layers = {l};
  s.retained.surcharge = 10.0;
  s.surcharge_mode = SurchargeMode::ActivePressure;
  const Result r = apply(deck, 1, s);
  const std::string text = write_deck(deck);
  EXPECT_EQ(read_deck(text).records.size(), deck.records.size());
  EXPECT_EQ(r.curves.size(), 21u);
  AnalysisOptions o;
  o.report = o.plot = o.monitor = false;
  const Analysis a = analyse(text, o);
  ASSERT_EQ(a.problems.size(), 1u) << a.message;
  const ProblemResult& p = a.problems[0];
  ASSERT_EQ(p.summary.outcome, ProblemOutcome::Completed);
  const double y = 0.3 * 10.0 / (2 * 10000.0);
  for (double d : p.stations.deflection) EXPECT_NEAR(d, y, 1e-5 * y);
}

}  // namespace
}  // namespace korven::subgrade
