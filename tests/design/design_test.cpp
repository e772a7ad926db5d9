// The design layer against hand calculation and the analyses it is built from.

#include "korven/design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "korven/deck.h"
#include "support/run_fixture.h"

namespace korven {
namespace {

using testing::read_file;

std::string example(const std::string& name) {
  return read_file(std::string(KORVEN_SOURCE_DIR "/examples/") + name);
}

double degrees_of_tan(double tan_value) {
  return std::atan(tan_value) * 180.0 / std::numbers::pi;
}

AnalysisOptions numbers() {
  AnalysisOptions o;
  o.report = o.plot = o.monitor = false;
  o.clock = [] { return DateTime{}; };
  return o;
}

// DA1-2 by hand: every layer of every stage, tan φ' / 1.25 and C divided by
// the factor of what C stands for in the layer's model; the rest unchanged.
TEST(Design, Da12StrengthsOfEveryLayerByHand) {
  for (const char* name :
       {"cantilever-sand.dat", "layered-all-soil-types.dat", "staged-tied-back.dat"}) {
    SCOPED_TRACE(name);
    const Deck deck = read_deck(example(name));
    const Deck varied = read_deck(write_deck(reduce_strengths(deck, {1.25, 1.25, 1.4, 1.4})));
    ASSERT_FALSE(varied.error.has_value());
    ASSERT_EQ(varied.records.size(), deck.records.size());
    int type = 0, layers = 0;
    for (std::size_t i = 0; i < deck.records.size(); ++i) {
      const DeckRecord& a = deck.records[i];
      const DeckRecord& b = varied.records[i];
      ASSERT_EQ(a.id, b.id);
      if (a.id == "layer") type = a.field("TYPE")->integer;
      if (a.id != "layer_top" && a.id != "layer_bottom") continue;
      ++layers;
      const double phi = a.field("PHI")->real, c = a.field("C")->real;
      const double expected_phi = degrees_of_tan(std::tan(phi * std::numbers::pi / 180.0) / 1.25);
      // The deck holds the angle as written with 17 significant digits at most.
      EXPECT_NEAR(b.field("PHI")->real, expected_phi, 1e-9);
      const double c_factor = type == 4 ? 1.0 : type == 5 ? 1.25 : 1.4;
      EXPECT_NEAR(b.field("C")->real, c / c_factor, 1e-9 * std::max(1.0, c)) << "type " << type;
      for (const char* same : {"GAMMA", "E50", "K", "F6"})
        EXPECT_EQ(b.field(same)->real, a.field(same)->real) << same;
    }
    EXPECT_GT(layers, 0);
  }
  // The upper sand at 32°: tan 32° = 0.624869, / 1.25 = 0.499895, φd = 26.5603°.
  const Deck sand =
      reduce_strengths(read_deck(example("cantilever-sand.dat")), {1.25, 1.25, 1.4, 1.4});
  for (const DeckRecord& r : sand.records)
    if (r.id == "layer_top") {
      EXPECT_NEAR(r.field("PHI")->real, 26.5603, 0.0001);
      break;
    }
}

// The envelope over the three stages of the tied-back wall against each
// stage's own station table, and DA1-1 as 1.35 times an analysis with the
// variable surcharge (QU) times 1.5 / 1.35.
TEST(Design, EnvelopeOfThreeStagesAndDa11) {
  const std::string text = example("staged-tied-back.dat");
  const Analysis a = analyse(text, numbers());
  ASSERT_EQ(a.problems.size(), 3u);
  DesignRequest request;
  request.embedment = request.strength_reduction = false;
  const Design d = design(text, request);
  ASSERT_FALSE(d.refused);
  ASSERT_EQ(d.combinations.size(), 3u);
  const Combination& ch = d.combinations[0];
  ASSERT_TRUE(ch.completed);
  ASSERT_EQ(ch.envelope.depth.size(), a.problems[0].stations.depth.size());
  int moment_stages[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < ch.envelope.depth.size(); ++i) {
    for (const ProblemResult& p : a.problems) {
      EXPECT_GE(ch.envelope.moment.max[i], p.stations.moment[i]);
      EXPECT_LE(ch.envelope.moment.min[i], p.stations.moment[i]);
      EXPECT_GE(ch.envelope.deflection.max[i], p.stations.deflection[i]);
      EXPECT_LE(ch.envelope.shear.min[i], p.stations.shear[i]);
    }
    const int s = ch.envelope.moment.max_stage[i];
    ASSERT_GE(s, 1);
    EXPECT_EQ(ch.envelope.moment.max[i], a.problems[s - 1].stations.moment[i]);
    EXPECT_EQ(ch.envelope.shear.min[i],
              a.problems[ch.envelope.shear.min_stage[i] - 1].stations.shear[i]);
    ++moment_stages[s];
  }
  // No one stage gives the whole envelope of a staged wall.
  EXPECT_LT(std::max({moment_stages[1], moment_stages[2], moment_stages[3]}),
            static_cast<int>(ch.envelope.depth.size()));
  // The tie back comes in with stage 2; its largest force over stages 2 and 3.
  ASSERT_EQ(ch.supports.kind.size(), 1u);
  const double f2 = a.problems[1].supports.force_per_support[0];
  const double f3 = a.problems[2].supports.force_per_support[0];
  EXPECT_EQ(ch.supports.force[0], std::fabs(f2) > std::fabs(f3) ? f2 : f3);
  EXPECT_EQ(ch.supports.stage[0], std::fabs(f2) > std::fabs(f3) ? 2 : 3);

  // DA1-1: the surcharge record's QU of 0.5 psi becomes 0.5 · 1.5 / 1.35.
  const Deck scaled = scale_surcharges(read_deck(text), {}, 1.5 / 1.35);
  for (const DeckRecord& r : scaled.records)
    if (r.id == "surcharge") {
      EXPECT_DOUBLE_EQ(r.field("QU")->real, 0.5 * 1.5 / 1.35);
    }
  const Analysis b = analyse(write_deck(scaled), numbers());
  double largest = 0.0;
  for (const ProblemResult& p : b.problems)
    for (double m : p.stations.moment) largest = std::max(largest, std::fabs(m));
  const Combination& c1 = d.combinations[1];
  ASSERT_TRUE(c1.completed);
  EXPECT_NEAR(c1.max_moment, 1.35 * largest, 1e-9 * largest);
  // The design moment is the larger ULS value and names its combination.
  const Combination& c2 = d.combinations[2];
  ASSERT_TRUE(c2.completed);
  EXPECT_EQ(d.moment.value, std::max(c1.max_moment, c2.max_moment));
  EXPECT_EQ(d.moment.combination, c1.max_moment >= c2.max_moment ? "DA1-1" : "DA1-2");
  EXPECT_GT(c1.max_moment, 1.35 * ch.max_moment);  // more surcharge, and 1.35 on top
}

// A wall cut to its critical embedment completes as it is; with DA1-2's
// weaker soil it no longer does, and the design says so instead of dropping it.
TEST(Design, FailingCombinationIsReported) {
  const std::string das =
      read_file(std::string(KORVEN_SOURCE_DIR "/verification/das-cantilever-dry-sand.dat"));
  DesignRequest request;
  request.strength_reduction = false;
  request.jobs = 2;
  const Design full = design(das, request);
  ASSERT_TRUE(full.embedment.searched);
  const int removed = full.embedment.stations - full.embedment.critical_stations;
  ASSERT_GT(removed, 0);
  const std::string critical = write_deck(shorten(read_deck(das), removed));
  request.embedment = false;
  const Design d = design(critical, request);
  ASSERT_FALSE(d.refused);
  EXPECT_TRUE(d.combinations[0].completed);
  const Combination& c2 = d.combinations[2];
  EXPECT_FALSE(c2.completed);
  EXPECT_NE(c2.finding.find("stage 1"), std::string::npos) << c2.finding;
  ASSERT_FALSE(c2.stages.empty());
  EXPECT_NE(c2.stages[0].outcome, ProblemOutcome::Completed);
  // The design values come from the combination that completed.
  ASSERT_TRUE(d.combinations[1].completed);
  EXPECT_EQ(d.moment.combination, "DA1-1");
  // One station shorter no longer completes even characteristically.
  const Analysis shorter = analyse(write_deck(shorten(read_deck(das), removed + 1)), numbers());
  ASSERT_FALSE(shorter.problems.empty());
  EXPECT_NE(shorter.problems[0].summary.outcome, ProblemOutcome::Completed);
}

TEST(Design, RefusedDeckGivesTheEnginesError) {
  const std::string text = example("staged-cut-short.dat");
  const Analysis a = analyse(text, numbers());
  ASSERT_TRUE(a.input_error);
  const Design d = design(text);
  EXPECT_TRUE(d.refused);
  EXPECT_EQ(d.error, a.message);
  EXPECT_EQ(d.error_line, a.error_line);
  EXPECT_EQ(d.error_group, a.error_group);
  EXPECT_TRUE(d.combinations.empty());
}

// Threads change the time, not the numbers.
TEST(Design, SameNumbersOnOneAndTwoThreads) {
  const std::string text = example("staged-tied-back.dat");
  DesignRequest one;
  one.sections = {{1, 39000.0, 30.2}};
  one.supports = {{1, 1, 150000.0}};
  DesignRequest two = one;
  two.jobs = 2;
  const Design a = design(text, one), b = design(text, two);
  EXPECT_EQ(a.moment.value, b.moment.value);
  EXPECT_EQ(a.embedment.critical_stations, b.embedment.critical_stations);
  EXPECT_EQ(a.strength_reduction.factor, b.strength_reduction.factor);
  ASSERT_EQ(a.sections.size(), 1u);
  // M / (fy W) of the governing moment in the section, by hand.
  EXPECT_NEAR(a.sections[0].governing.ratio, a.moment.value / (39000.0 * 30.2), 1e-12);
  ASSERT_EQ(a.supports.size(), 1u);
  ASSERT_EQ(a.support_forces.size(), 1u);
  EXPECT_NEAR(a.supports[0].governing.ratio, a.support_forces[0].force.value / 150000.0, 1e-12);
}

// A nonlinear section without fy and W is divided by the largest moment of the
// moment-curvature table the engine uses for it: set 1 of its generated tables
// (18 500 000 lb-in in the deck), not set 2 with its larger thrust and moments.
// An elastic section without them has no ratio.
TEST(Design, NonlinearSectionUsesItsOwnMomentCurvatureTable) {
  const std::string text = example("soldier-pile-sections.dat");
  EXPECT_EQ(table_moment_capacity(read_deck(text), 4), 18.5e6);
  EXPECT_EQ(table_moment_capacity(read_deck(text), 1), 0.0);
  DesignRequest r;
  r.sections = {{4, 0.0, 0.0}, {1, 0.0, 0.0}};
  r.embedment = r.strength_reduction = false;
  const Design d = design(text, r);
  ASSERT_EQ(d.sections.size(), 2u);
  const SectionUse& shaft = d.sections[0];
  EXPECT_EQ(shaft.capacity, 18.5e6);
  EXPECT_EQ(shaft.capacity_from, kCapacityFromTable);
  ASSERT_EQ(shaft.combinations.size(), 3u);
  for (const UseRatio& u : shaft.combinations) {
    ASSERT_TRUE(u.completed) << u.combination;
    EXPECT_GT(u.effect, 0.0);
    EXPECT_EQ(u.ratio, u.effect / 18.5e6);
    // The shaft is the wall from 30 ft to its toe at 40 ft.
    EXPECT_GE(u.depth, 360.0 - 1e-9);
  }
  EXPECT_FALSE(shaft.governing.combination.empty());
  const SectionUse& elastic = d.sections[1];
  EXPECT_EQ(elastic.capacity, 0.0);
  EXPECT_TRUE(elastic.capacity_from.empty());
  EXPECT_TRUE(elastic.combinations.empty());
  EXPECT_TRUE(elastic.governing.combination.empty());
}

}  // namespace
}  // namespace korven
