/*
 * Feeds short in-memory records to the soil layer and p-y factor readers and checks the values
 * stored in the run context, the report text written when input is rejected, and how far the input
 * has been consumed. A test builds a Fixture from its records, calls a reader on the fixture's
 * context, then inspects that same context. Calling a reader again on one context continues from
 * the next unread record and starts with the values left by the previous call, which two of the
 * tests depend on.
 */
#include "soil/soil_layers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/run_context.h"
#include "run/stops.h"
#include "support/run_fixture.h"

namespace korven {
namespace {

struct Fixture {
  RunContext ctx;
  explicit Fixture(const std::string& records) {
    ctx.input.emplace(records);
    ctx.report.open_memory();
    ctx.labels = english_labels();
  }
  std::vector<std::string> lines() { return testing::split_lines(ctx.report.text()); }
};

// One layer as three records: type with top and bottom depth, then six values at the top and six
// at the bottom, in the order gamma, c, phi, e50, k, f6. Top and bottom values differ so that a
// mix-up of the two shows.
std::string layer_records(int type, double top, double bottom) {
  return std::to_string(type) + " " + std::to_string(top) + " " + std::to_string(bottom) +
         "\n0.07 5 30 0.01 100 0.4\n0.08 6 32 0.02 120 0.5\n";
}

TEST(SoilLayers, ReadsThreeRecordsPerLayer) {
  // The header gives layer count, loading and cycles. The trailing "next" shows that reading stops
  // right after the last layer.
  Fixture f("2 1 0\n" + layer_records(1, 0, 120) + layer_records(4, 120, 300) + "next\n");
  read_soil_layers(f.ctx);
  const SoilLayers& s = f.ctx.soil;
  EXPECT_EQ(s.loading, 1);
  EXPECT_EQ(s.ncycles, 0.0);  // static loading keeps what was given
  ASSERT_EQ(s.layers.size(), 2u);
  EXPECT_EQ(s.layers[1].type, kSand);
  EXPECT_EQ(s.layers[1].x_top, 120.0);
  // The record holds the bottom depth, but the layer stores its thickness: 300 - 120 = 180.
  EXPECT_EQ(s.layers[1].thick, 180.0);
  EXPECT_EQ(s.layers[0].top.c, 5.0);
  EXPECT_EQ(s.layers[0].bottom.e50, 0.02);
  EXPECT_EQ(s.layers[1].top.phi, 30.0);
  EXPECT_EQ(s.layers[1].bottom.k, 120.0);
  EXPECT_EQ(s.layers[1].bottom.f6, 0.5);
  EXPECT_EQ(f.ctx.in().read_line(), "next");
}

TEST(SoilLayers, CyclicLoadingWithoutCyclesTakesAHundred) {
  Fixture cyclic("0 0 0\n");
  read_soil_layers(cyclic.ctx);
  EXPECT_EQ(cyclic.ctx.soil.ncycles, 100.0);
  Fixture given("0 0 20\n");
  read_soil_layers(given.ctx);
  EXPECT_EQ(given.ctx.soil.ncycles, 20.0);
  EXPECT_TRUE(given.ctx.soil.layers.empty());
}

TEST(SoilLayers, ValuesAModelDoesNotUseAreCleared) {
  struct Case {
    int type;
    // Used as a multiplier on the starting values: for type 4, c is expected as 3 * 0 = 0 and phi
    // as 4 * 1 = 4.
    SoilValues kept;  // 1 where the value stays, 0 where it is cleared
  };
  const Case cases[] = {
      {1, {1, 1, 0, 1, 0, 1}}, {2, {1, 1, 0, 1, 1, 1}}, {3, {1, 1, 0, 1, 0, 1}},
      {4, {1, 0, 1, 0, 1, 1}}, {5, {1, 1, 1, 1, 1, 1}}, {6, {1, 1, 0, 0, 0, 1}},
      {7, {1, 1, 0, 1, 1, 1}}, {9, {1, 1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SoilLayer layer;
    layer.type = c.type;
    // Nonzero and all different, so a cleared or swapped value cannot pass unnoticed.
    layer.top = {2, 3, 4, 5, 6, 7};
    layer.bottom = {12, 13, 14, 15, 16, 17};
    zero_unused_values(layer);
    const SoilValues& k = c.kept;
    EXPECT_EQ(layer.top.gamma, 2 * k.gamma) << c.type;
    EXPECT_EQ(layer.top.c, 3 * k.c) << c.type;
    EXPECT_EQ(layer.top.phi, 4 * k.phi) << c.type;
    EXPECT_EQ(layer.top.e50, 5 * k.e50) << c.type;
    EXPECT_EQ(layer.top.k, 6 * k.k) << c.type;
    EXPECT_EQ(layer.top.f6, 7 * k.f6) << c.type;
    EXPECT_EQ(layer.bottom.c, 13 * k.c) << c.type;
    EXPECT_EQ(layer.bottom.phi, 14 * k.phi) << c.type;
    EXPECT_EQ(layer.bottom.e50, 15 * k.e50) << c.type;
    EXPECT_EQ(layer.bottom.k, 16 * k.k) << c.type;
  }

  // Applied as each layer is read.
  Fixture f("1 1 0\n" + layer_records(6, 0, 100));
  read_soil_layers(f.ctx);
  EXPECT_EQ(f.ctx.soil.layers[0].top.c, 5.0);
  EXPECT_EQ(f.ctx.soil.layers[0].top.phi, 0.0);
  EXPECT_EQ(f.ctx.soil.layers[0].bottom.k, 0.0);
}

TEST(SoilLayers, TwentyAcceptedTwentyOneRejectedBeforeReading) {
  std::string twenty = "20 1 0\n";
  for (int i = 0; i < 20; ++i) twenty += layer_records(1, 10.0 * i, 10.0 * (i + 1));
  Fixture ok(twenty);
  read_soil_layers(ok.ctx);
  EXPECT_EQ(ok.ctx.soil.layers.size(), 20u);

  // One layer's records follow although 21 are announced; the count alone must cause the stop.
  Fixture over("21 1 0\n" + layer_records(1, 0, 10));
  EXPECT_THROW(read_soil_layers(over.ctx), AnalysisStop);
  EXPECT_EQ(over.lines(),
            (std::vector<std::string>{"", "", "     TOO MUCH DATA FOR AVAILABLE STORAGE", "", ""}));
  EXPECT_EQ(over.ctx.in().line_number(), 1) << "no layer record is read";
}

TEST(SoilLayers, NegativeCountAndInvertedLayerAreRejected) {
  Fixture negative("-2 1 0\n");
  EXPECT_THROW(read_soil_layers(negative.ctx), AnalysisStop);
  EXPECT_EQ(negative.lines(),
            (std::vector<std::string>{"", "",
                                      "     ERROR STOP -- NUMBER OF SOIL LAYERS -2 IS NEGATIVE"}));

  // The first layer is valid, so the message must name layer 2, counting from 1.
  Fixture inverted("2 1 0\n" + layer_records(1, 0, 120) + layer_records(4, 300, 120));
  EXPECT_THROW(read_soil_layers(inverted.ctx), AnalysisStop);
  EXPECT_EQ(inverted.lines(),
            (std::vector<std::string>{"", "",
                                      "     ERROR STOP -- SOIL LAYER 2: X AT THE BOTTOM  1.200E+02"
                                      " LIES ABOVE X AT THE TOP  3.000E+02"}));
}

TEST(SoilLayers, SlashKeepsTheLayersPreviousValues) {
  // The second problem gives only the type and the two gammas; the slash leaves the rest of each
  // record as stored. What carries over is the stored value after clearing, not the one first
  // read: phi was read as 30 but zeroed for the clay, so the sand gets 0.
  Fixture f("1 1 0\n" + layer_records(1, 0, 120) + "1 1 0\n4 /\n0.09 /\n0.1 /\n");
  read_soil_layers(f.ctx);
  read_soil_layers(f.ctx);
  const SoilLayer& l = f.ctx.soil.layers[0];
  EXPECT_EQ(l.type, kSand);
  EXPECT_EQ(l.x_top, 0.0);
  EXPECT_EQ(l.thick, 120.0);
  EXPECT_EQ(l.top.gamma, 0.09);
  EXPECT_EQ(l.top.phi, 0.0) << "cleared for the clay read first";
  EXPECT_EQ(l.top.k, 0.0);
  EXPECT_EQ(l.top.c, 0.0) << "cleared for the sand";
  EXPECT_EQ(l.bottom.gamma, 0.1);
  EXPECT_EQ(l.bottom.f6, 0.5);
}

TEST(ModificationFactors, ModeAndRowsAreRead) {
  Fixture f("1\n120 0.8 1.0\n240 0.5 0.9\nnext\n");
  // The row count comes from the control data, not from these records, so it must be set before
  // the call.
  f.ctx.control.npymf = 2;
  read_modification_factors(f.ctx);
  const ModificationFactors& m = f.ctx.py_factors;
  EXPECT_EQ(m.mode, 1);
  ASSERT_EQ(m.rows.size(), 2u);
  EXPECT_EQ(m.rows[1].depth, 240.0);
  EXPECT_EQ(m.rows[1].p_factor, 0.5);
  EXPECT_EQ(m.rows[1].y_factor, 0.9);
  EXPECT_EQ(f.ctx.in().read_line(), "next");

  // Without factors nothing is read and the previous problem's table is gone.
  f.ctx.control.npymf = 0;
  read_modification_factors(f.ctx);
  EXPECT_TRUE(f.ctx.py_factors.rows.empty());
  // Mode record, two rows and "next" make four lines, so the second call consumed none.
  EXPECT_EQ(f.ctx.in().line_number(), 4);
}

}  // namespace
}  // namespace korven
