/*
 * Feeds text records to read_wall_structure through an in-memory run context, then checks the
 * parsed sections, the values derived from them, the echoed report and the errors that end an
 * analysis. The records go in a fixed order: wall sections, cross sections, user stiffness tables,
 * then one group of generated sets for each cross section, elastic ones included. Most tests build
 * that text with the record builders, call the reader once and look at the sections or the report
 * lines. The last two tests run a whole problem in a host directory, where an error shows up in
 * the report and not as an exception.
 */
#include "structure/wall_structure.h"

#include <gtest/gtest.h>

#include "run/run_context.h"
#include "run/stops.h"
#include "structure/section_properties.h"
#include "structure/section_records.h"
#include "support/run_fixture.h"

namespace korven {
namespace {

using testing::CurvePoints;
using testing::ElasticRecords;
using testing::NonlinearRecords;

// Report lines are fixed in width, so trailing blanks count in a comparison. Building them by
// number keeps them visible in the expected text. A negative n would turn into a huge length in
// the cast.
std::string sp(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

// Holds the context for one read. The constructor sets the control values that the input records
// do not carry: the counts of wall sections, cross sections and user tables, and the unit system.
// A test must keep these counts in step with its text, or the reader takes one record for another.
struct Structure {
  RunContext ctx;
  Structure(const std::string& input, int nwsec, int nxsec, int nuserei = 0, int units = 1) {
    ctx.input.emplace(input);
    ctx.report.open_memory();
    ctx.control.unit_system = units;
    ctx.control.nwsec = nwsec;
    ctx.control.nxsec = nxsec;
    ctx.control.nuserei = nuserei;
    // The labels come from the same unit code as the control data, so the units printed in the
    // headings agree with the conversion used for EI.
    ctx.labels = labels_for(units);
  }
  std::vector<std::string> lines() const { return testing::split_lines(ctx.report.text()); }
  // Takes the number used in the input and in the messages, which starts at 1. A number of 0 wraps
  // to a huge index, so at() throws instead of reading outside the vector.
  const CrossSection& section(std::size_t number) const {
    return ctx.sections.cross_sections.at(number - 1);
  }
};

// The set header for a cross section without generated sets; its second value is the number of
// sets. It is needed even for an elastic section, because the reader takes one header for each
// cross section.
const std::string kNoSets = "0 0\n";

// A usable generated table: the origin and two points.
const CurvePoints kCurve = {{0.0, 0.0}, {2.5e5, 1.0e-5}, {4.0e5, 5.0e-5}};

// The header and records of exactly one generated set, for the cross section whose turn it is.
// Error cases pass their own points to make a table that is too short.
std::string one_set(double thrust, const CurvePoints& points = kCurve) {
  return testing::generated_set_records({{thrust, points}});
}

// Nearly every field gets its own value, so a field read from the wrong place or in the wrong
// order gives a mismatch and not a chance match. One elastic and one nonlinear section together
// cover both record layouts.
TEST(WallStructure, ReadsEveryFieldOfTheRecordsInOrder) {
  ElasticRecords e;
  e.type = 2;
  e.name = "TAPERED PIPE, WELDED";
  e.d = {1, 2, 3, 4, 5, 6, 7, 8};
  e.p = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  e.tapered = 1;
  e.bottom_d = {21, 22, 23, 24, 25, 26, 27, 28};
  e.bottom_p = {31, 32, 33, 34, 35, 36, 37, 38, 39, 40};
  e.aisc_shape = 3;
  e.pipe_thickness = 0.25;
  e.external_flag = 1;
  e.source = 1;
  e.sheet_type = 4;
  e.catalogue = "HP 12X53";

  NonlinearRecords n;
  n.type = 3;
  n.name = "SHAFT";
  n.d1 = 30;
  // A nonlinear section has nine values here against ten in an elastic one. The tenth place of
  // top.p must therefore stay 0, which is checked below.
  n.p = {0, 2, 3, 4, 0, 6, 7, 8, 9};
  n.g = {41, 42, 43, 44, 45, 46, 47, 48, 49, 50};
  n.m = {51, 52, 53, 54, 55, 56};
  n.embedded = 2;
  n.ih = 1;
  n.steel_shape = 11;
  n.steel_name = "W 8X31";
  n.rebar_layout = 1;
  n.rebar_area = 0.79;
  n.rebar_diameter = 1.0;
  n.rebar_cover = 3.0;
  n.rebar_modulus = 2.9e7;
  n.rebar_yield = 60000;
  n.confinement = 1;
  n.tr_type = 1;
  n.tr_count = 12;
  n.legs_y = 2;
  n.legs_z = 4;
  n.tr_area = 0.2;
  n.tr_diameter = 0.5;
  n.tr_spacing = 6;
  n.tr_yield = 61000;
  n.rebars = {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}};
  n.strand_layout = 2;
  n.strand_diameter = 0.6;
  n.strand_area = 0.217;
  n.strand_cover = 2.5;
  n.strand_fu = 270000;
  n.strand_force = 44000;
  n.strands = {{11, 12, 13, 14, 15}};
  n.listed = {1.5, 2.5};
  n.user_index = 4;
  n.aisc_flag = 1;
  n.esh = 0.008;
  n.esu = 0.1;
  n.fu_fy = 1.5;
  n.hardening = 1;
  n.flagged = {7.5, 8.5, 9.5};

  // Two wall sections come first, the first naming cross section 2 and the second naming 1, so the
  // order of use differs from the order of definition. The elastic section takes the empty set
  // header and the nonlinear one takes the single set; swapping these two would leave section 2
  // without a table.
  Structure s("0 10 2\n10 20 1\n" + e.text() + n.text() + kNoSets + one_set(0.0), 2, 2);
  read_wall_structure(s.ctx);
  EXPECT_TRUE(s.ctx.in().at_end()) << "every record is read";

  const auto& walls = s.ctx.sections.wall_sections;
  ASSERT_EQ(walls.size(), 2u);
  EXPECT_EQ(walls[1].top, 10.0);
  EXPECT_EQ(walls[1].bottom, 20.0);
  EXPECT_EQ(walls[1].section, 1);

  const CrossSection& a = s.section(1);
  EXPECT_FALSE(a.nonlinear());
  EXPECT_EQ(a.elastic_type, 2);
  // The name keeps its comma and is padded to 80 characters: 20 of text and 60 blanks.
  EXPECT_EQ(a.name, "TAPERED PIPE, WELDED" + sp(60));
  EXPECT_EQ(a.top.d[7], 8.0);
  EXPECT_EQ(a.top.p[9], 20.0);
  EXPECT_EQ(a.tapered_flag, 1);
  EXPECT_EQ(a.bottom.d[0], 21.0);
  EXPECT_EQ(a.bottom.p[9], 40.0);
  EXPECT_EQ(a.catalogue.aisc_shape, 3);
  EXPECT_EQ(a.catalogue.aisc_pipe_thickness, 0.25);
  EXPECT_EQ(a.catalogue.external_diameter_flag, 1);
  EXPECT_EQ(a.catalogue.sheet_pile_source, 1);
  EXPECT_EQ(a.catalogue.sheet_pile_type, 4);
  EXPECT_EQ(a.catalogue.name.substr(0, 9), "HP 12X53 ");
  // EI is the ninth value of p times the fourth: 19 * 14 = 266 at the top and 39 * 34 = 1326 at
  // the bottom. The section is tapered, so the bottom uses its own record.
  EXPECT_EQ(a.ei_top, 19.0 * 14.0);
  EXPECT_EQ(a.ei_bottom, 39.0 * 34.0);

  const CrossSection& b = s.section(2);
  const NonlinearDescription& nl = b.nonlinear_data;
  EXPECT_TRUE(b.nonlinear());
  EXPECT_EQ(b.top.d[0], 30.0);
  EXPECT_EQ(b.top.p, (std::array<double, 10>{0, 2, 3, 4, 0, 6, 7, 8, 9, 0}));
  // The nonlinear records hold no bottom values, so the bottom must be a copy of the top, with the
  // taper flag at 0.
  EXPECT_EQ(b.bottom.p, b.top.p);
  EXPECT_EQ(b.tapered_flag, 0);
  EXPECT_EQ(b.ei_top, 9.0 * 4.0);
  EXPECT_EQ(nl.type, 3);
  // G and M count from 1 while the arrays behind them count from 0: G(1) is the first value given,
  // 41, and G(10) the last, 50.
  EXPECT_EQ(nl.G(1), 41.0);
  EXPECT_EQ(nl.G(10), 50.0);
  EXPECT_EQ(nl.M(1), 51.0);
  EXPECT_EQ(nl.M(6), 56.0);
  EXPECT_EQ(nl.embedded_steel, 2);
  EXPECT_EQ(nl.ih_selector, 1);
  EXPECT_EQ(nl.steel_shape, 11);
  EXPECT_EQ(nl.steel_name.substr(0, 7), "W 8X31 ");
  EXPECT_EQ(nl.rebars.layout, 1);
  EXPECT_EQ(nl.rebars.count, 2);
  EXPECT_EQ(nl.rebars.area, 0.79);
  EXPECT_EQ(nl.rebars.diameter, 1.0);
  EXPECT_EQ(nl.rebars.cover, 3.0);
  EXPECT_EQ(nl.rebars.modulus, 2.9e7);
  EXPECT_EQ(nl.rebars.yield_strength, 60000.0);
  EXPECT_EQ(nl.rebars.bars, (std::vector<BarRecord>{{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}}));
  EXPECT_EQ(nl.transverse.confinement, 1);
  EXPECT_EQ(nl.transverse.type, 1);
  EXPECT_EQ(nl.transverse.count, 12);
  EXPECT_EQ(nl.transverse.legs_y, 2);
  EXPECT_EQ(nl.transverse.legs_z, 4);
  EXPECT_EQ(nl.transverse.area, 0.2);
  EXPECT_EQ(nl.transverse.diameter, 0.5);
  EXPECT_EQ(nl.transverse.spacing, 6.0);
  EXPECT_EQ(nl.transverse.yield_strength, 61000.0);
  EXPECT_EQ(nl.strands.layout, 2);
  EXPECT_EQ(nl.strands.diameter, 0.6);
  EXPECT_EQ(nl.strands.area, 0.217);
  EXPECT_EQ(nl.strands.cover, 2.5);
  EXPECT_EQ(nl.strands.ultimate_strength, 270000.0);
  EXPECT_EQ(nl.strands.prestress_force, 44000.0);
  EXPECT_EQ(nl.strands.strands, (std::vector<BarRecord>{{11, 12, 13, 14, 15}}));
  EXPECT_EQ(nl.user_table, 4);
  EXPECT_EQ(nl.aisc_diameter_flag, 1);
  EXPECT_EQ(nl.hardening.flag, 1);
  EXPECT_EQ(nl.hardening.esh, 0.008);
  EXPECT_EQ(nl.hardening.esu, 0.1);
  EXPECT_EQ(nl.hardening.fu_fy, 1.5);
  EXPECT_EQ(b.equivalent_diameter, 41.0);  // G1 of the embedded H section
}

// If the reader trusted the count and ignored the flag, it would take the records of the generated
// set as listed values. The end-of-input check and the three points of the curve show that the set
// was still read from its proper start.
TEST(WallStructure, OneValueRecordsAreSkippedOnlyWhenFlagged) {
  NonlinearRecords n;
  n.type = 2;
  n.flagged_count_when_absent = 3;  // C2 = 3 with C3 = 0: no records follow
  Structure s("0 10 1\n" + n.text() + one_set(0.0), 1, 1);
  read_wall_structure(s.ctx);
  EXPECT_TRUE(s.ctx.in().at_end());
  EXPECT_EQ(s.section(1).moment_curvature.size(), 3u);
}

// Only the top values are given, and the bottom must match them in full. With 1500 for inertia and
// 2.9e7 for modulus, EI is 4.35e10 at both ends, and the equivalent diameter is the first
// dimension, 24.
TEST(WallStructure, UntaperedBottomCopiesTheTopAndEiIsModulusTimesInertia) {
  ElasticRecords e;
  e.d = {24.0};
  e.p[3] = 1500.0;
  e.p[8] = 2.9e7;
  Structure s("0 10 1\n" + e.text() + kNoSets, 1, 1);
  read_wall_structure(s.ctx);
  const CrossSection& cs = s.section(1);
  EXPECT_EQ(cs.bottom.d, cs.top.d);
  EXPECT_EQ(cs.bottom.p, cs.top.p);
  EXPECT_DOUBLE_EQ(cs.ei_top, 4.35e10);
  EXPECT_DOUBLE_EQ(cs.ei_bottom, 4.35e10);
  EXPECT_EQ(cs.equivalent_diameter, 24.0);
}

// Inertia in mm**4 has to be divided by 1.0E12 to reach m**4: 2.0e9 * 2.0e8 / 1.0e12 = 400000. The
// first check allows 0.01; the second pins the small excess that the single precision divisor
// leaves, so a change to a double divisor fails here.
TEST(WallStructure, SiInertiaInMillimetresGivesEiInKilonewtonSquareMetres) {
  ElasticRecords e;
  e.d = {500.0};
  e.p[3] = 2.0e9;  // mm**4
  e.p[8] = 2.0e8;  // kN/m**2
  Structure s("0 10 1\n" + e.text() + kNoSets, 1, 1, 0, 2);
  read_wall_structure(s.ctx);
  const CrossSection& cs = s.section(1);
  EXPECT_NEAR(cs.ei_top, 400000.0, 0.01);
  // 1.0E12 is taken in single precision (999999995904): EI is 400000*(1 + 4.096E-9).
  EXPECT_NEAR(cs.ei_top - 400000.0, 0.0016384, 1e-7);
  EXPECT_EQ(cs.ei_bottom, cs.ei_top);
}

// Kind 2 must take the same path as kind 1, in reading and in the echo. As type 10 it gets its
// curve from the user table, so the empty set header that follows does not leave it without
// points.
TEST(WallStructure, SectionOfAnyKindOtherThanZeroIsNonlinear) {
  NonlinearRecords n;
  n.kind = 2;
  n.type = 10;
  n.d1 = 30.0;
  n.user_index = 1;
  Structure s("0 10 1\n" + n.text() + testing::user_table_records({{0.0, kCurve}}) + kNoSets, 1, 1,
              1);
  read_wall_structure(s.ctx);
  EXPECT_TRUE(s.section(1).nonlinear());
  const auto lines = s.lines();
  EXPECT_NE(testing::find_line(lines, "      TYPE                :  NONLINEAR"), -1);
  EXPECT_NE(testing::find_line(lines, "      NONLINEAR EI INDEX  :     1"), -1);
}

// Both wall sections use cross section 1, which is allowed. Only the first ten lines are compared,
// because the section properties follow them. An empty line and a line of one blank are different
// here and must stay so.
TEST(WallStructure, WallSectionTableEcho) {
  ElasticRecords e;
  Structure s("0 20 1\n20 42.5 1\n" + e.text() + kNoSets, 2, 1);
  read_wall_structure(s.ctx);
  const auto lines = s.lines();
  const std::vector<std::string> expected = {
      "",
      "     * WALL SECTIONS *",
      "",
      "       SECT          TOP        BOTTOM     SECTION",
      "                     FT            FT",
      "         1        0.00000       20.0000       1 ",
      "         2        20.0000       42.5000       1 ",
      " ",
      "",
      "     * CROSS SECTIONS *",
  };
  ASSERT_GE(lines.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 10), expected);
}

// With no wall sections the reader returns without reading, even though three cross sections are
// announced and the input is empty. It writes an empty line and one of 20 blanks. A negative count
// throws before anything is written, so this stop has no message of its own.
TEST(WallStructure, NoWallSectionsWritesTheSeparatorAndANegativeCountStops) {
  Structure none("", 0, 3);
  read_wall_structure(none.ctx);
  EXPECT_EQ(none.lines(), (std::vector<std::string>{"", sp(20)}));

  Structure negative("", -1, 3);
  EXPECT_THROW(read_wall_structure(negative.ctx), AnalysisStop);
  EXPECT_EQ(negative.ctx.report.text(), "");
}

// The dimensions are 1 to 8 and the G values 101 to 110, so the result itself tells which value
// was picked: 3 is the third dimension, 103 is G3 and 110 is G10. The cases follow the choice by
// kind, type, taper, casing and embedded steel.
TEST(CrossSectionProperties, EquivalentDiameterByKindAndType) {
  struct Case {
    const char* what;
    int kind;
    int type;
    int tapered;
    double expected;
    void (*setup)(NonlinearDescription&);
  };
  auto none = [](NonlinearDescription&) {};
  const Case cases[] = {
      {"general", 0, 0, 0, 1.0, none},
      {"AISC", 0, 5, 0, 1.0, none},
      {"sheet piling: width", 0, 6, 0, 3.0, none},
      {"tapered sheet piling", 0, 6, 1, 1.0, none},
      {"rectangular concrete", 1, 1, 0, 1.0, none},
      {"round shaft", 1, 2, 0, 103.0, none},
      {"shaft without casing", 1, 3, 0, 103.0, none},
      {"shaft with casing", 1, 3, 0, 108.0, [](NonlinearDescription& n) { n.g[8] = 109.0; }},
      {"shaft with casing and pipe", 1, 3, 0, 108.0,
       [](NonlinearDescription& n) {
         n.g[8] = 109.0;
         n.embedded_steel = 1;
       }},
      {"shaft with H section", 1, 3, 0, 101.0,
       [](NonlinearDescription& n) { n.embedded_steel = 2; }},
      {"shaft with AISC W", 1, 3, 0, 101.0, [](NonlinearDescription& n) { n.embedded_steel = 3; }},
      {"shaft with AISC pipe", 1, 3, 0, 110.0,
       [](NonlinearDescription& n) {
         n.embedded_steel = 3;
         n.steel_shape = 12;
       }},
      {"round prestressed", 1, 4, 0, 103.0, none},
      {"square prestressed", 1, 5, 0, 103.0, none},
      {"octagonal prestressed", 1, 6, 0, 1.0, none},
      {"steel pipe", 1, 7, 0, 110.0, none},
      {"steel I/H", 1, 8, 0, 101.0, none},
      {"AISC HP", 1, 9, 0, 101.0, [](NonlinearDescription& n) { n.steel_shape = 3; }},
      {"AISC pipe", 1, 9, 0, 110.0, [](NonlinearDescription& n) { n.steel_shape = 12; }},
      {"user defined", 1, 10, 0, 1.0, none},
  };
  for (const Case& c : cases) {
    // A new section for each case keeps the changes made by one setup from reaching the next.
    CrossSection cs;
    cs.kind = c.kind;
    cs.elastic_type = c.type;
    cs.tapered_flag = c.tapered;
    cs.top.d = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0};
    // The type goes into both the elastic and the nonlinear field; the kind decides which of them
    // counts.
    cs.nonlinear_data.type = c.type;
    // G9 is 0 here, which means no casing. The casing cases set it to 109 and then expect G8, 108.
    // For an embedded H section or AISC shape the steel decides, so those cases leave G9 at 0.
    cs.nonlinear_data.g = {101, 102, 103, 104, 105, 106, 107, 108, 0.0, 110};
    c.setup(cs.nonlinear_data);
    EXPECT_EQ(structure::equivalent_diameter(cs), c.expected) << c.what;
  }
}

// The line where the stiffness block of a cross section (numbered 1 to 9) starts: its SET line.
int block_start(const std::vector<std::string>& lines, int section) {
  // The four blanks suit a number of one digit. With two digits the text would be one character
  // too long and would not match, giving -1 as if the block were absent.
  std::string set_line = "        SET          =  " + std::string(4, ' ') + std::to_string(section);
  return testing::find_line(lines, set_line);
}

// The three sets have different curves, so using a wrong set changes the numbers. All three stay
// in stiffness_sets, but moment_curvature and the echo take the first alone.
TEST(StiffnessTables, OnlySetOneOfAGeneratedTableIsUsedAndEchoed) {
  NonlinearRecords n;
  n.type = 2;
  const std::string sets = testing::generated_set_records({
      {0.0, kCurve},
      {100.0, {{0.0, 0.0}, {9.0e5, 2.0e-5}}},
      {200.0, {{0.0, 0.0}, {8.0e5, 3.0e-5}}},
  });
  Structure s("0 10 1\n" + n.text() + sets, 1, 1);
  read_wall_structure(s.ctx);
  EXPECT_TRUE(s.ctx.in().at_end());

  const CrossSection& cs = s.section(1);
  ASSERT_EQ(cs.stiffness_sets.size(), 3u);
  ASSERT_EQ(cs.moment_curvature.size(), 3u);
  EXPECT_EQ(cs.moment_curvature[1].moment, 2.5e5);
  EXPECT_EQ(cs.moment_curvature[1].curvature, 1.0e-5);

  const auto lines = s.lines();
  const int heading = testing::find_line(lines, "     * INTERNALLY GENERATED NONLINEAR EI *");
  ASSERT_NE(heading, -1);
  const std::vector<std::string> expected = {
      "",
      "        SET          =      1",
      "",
      "        AXIAL THRUST =      0.0000   LBS",
      "",
      "        N            CURVATURE         MOMENT           EI   ",
      sp(22) + "RAD/IN" + sp(9) + " LBS-IN" + sp(9) + " LBS-IN**2",
      "         1           0.00000           0.00000     ",
      "         2       1.00000E-05       2.50000E+05       2.50000E+10 ",
      "         3       5.00000E-05       4.00000E+05       8.00000E+09 ",
      " ",
  };
  // The size check makes the block the end of the report, so an echo of set 2 or 3 would fail. EI
  // is moment over curvature: 2.5e5 / 1.0e-5 = 2.5e10 and 4.0e5 / 5.0e-5 = 8.0e9. The origin has
  // curvature 0, so its EI column stays empty.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(heading) + 1 + expected.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin() + heading + 1, lines.end()), expected);
  EXPECT_EQ(testing::find_line(lines, "     * USER DEFINED NONLINEAR EI *"), -1);
}

// Sections 1 and 2 both name table 2 of three, and section 3 is elastic. The thrusts 10, 20 and 30
// identify the tables in the report, and 99 marks a generated set that is read for section 1 but
// must not survive.
TEST(StiffnessTables, UserTableSharedByTwoSectionsIsEchoedTwiceAndAnUnusedOneNever) {
  NonlinearRecords user;
  user.type = 10;
  user.user_index = 2;
  ElasticRecords e;
  const CurvePoints table2 = {{0.0, 0.0}, {1.2e6, 4.0e-5}};
  const std::string input =
      "0 10 1\n10 20 2\n20 30 3\n" + user.text() + user.text() + e.text() +
      testing::user_table_records({{10.0, kCurve}, {20.0, table2}, {30.0, kCurve}}) +
      one_set(99.0) + kNoSets + kNoSets;
  Structure s(input, 3, 3, 3);
  read_wall_structure(s.ctx);
  EXPECT_TRUE(s.ctx.in().at_end());

  const auto lines = s.lines();
  EXPECT_EQ(testing::count_lines(lines, "     * USER DEFINED NONLINEAR EI *"), 1);
  EXPECT_EQ(testing::find_line(lines, "     * INTERNALLY GENERATED NONLINEAR EI *"), -1);
  EXPECT_NE(block_start(lines, 1), -1);
  EXPECT_NE(block_start(lines, 2), -1);
  EXPECT_EQ(block_start(lines, 3), -1);
  EXPECT_EQ(testing::count_lines(lines, "        AXIAL THRUST =     20.0000   LBS"), 2);
  EXPECT_EQ(testing::count_lines(lines, "        AXIAL THRUST =     10.0000   LBS"), 0);
  EXPECT_EQ(testing::count_lines(lines, "        AXIAL THRUST =     30.0000   LBS"), 0);
  // The second point of table 2 gives 1.2e6 / 4.0e-5 = 3.0e10, printed once for each of the two
  // sections.
  EXPECT_EQ(testing::count_lines(
                lines, "         2       4.00000E-05       1.20000E+06       3.00000E+10 "),
            2);

  // The user table replaces what was generated for the section.
  for (std::size_t k : {1u, 2u}) {
    const CrossSection& cs = s.section(k);
    ASSERT_EQ(cs.stiffness_sets.size(), 1u) << k;
    EXPECT_EQ(cs.stiffness_sets[0].thrust, 20.0);
    ASSERT_EQ(cs.moment_curvature.size(), 2u);
    EXPECT_EQ(cs.moment_curvature[1].moment, 1.2e6);
    EXPECT_EQ(cs.moment_curvature[1].curvature, 4.0e-5);
  }
}

// Section 1 uses a user table and section 2 a generated set, so both headings appear and their
// order can be compared. Section 1 has zero generated sets and is still accepted, because its
// points come from the user table.
TEST(StiffnessTables, UserTablesAreEchoedBeforeTheGeneratedOnesAreRead) {
  NonlinearRecords user;
  user.type = 10;
  user.user_index = 1;
  NonlinearRecords shaft;
  shaft.type = 2;
  Structure s("0 10 1\n10 20 2\n" + user.text() + shaft.text() +
                  testing::user_table_records({{5.0, kCurve}}) + kNoSets + one_set(0.0),
              2, 2, 1);
  read_wall_structure(s.ctx);
  const auto lines = s.lines();
  const int user_heading = testing::find_line(lines, "     * USER DEFINED NONLINEAR EI *");
  const int generated_heading =
      testing::find_line(lines, "     * INTERNALLY GENERATED NONLINEAR EI *");
  ASSERT_NE(user_heading, -1);
  ASSERT_NE(generated_heading, -1);
  EXPECT_LT(user_heading, generated_heading);
  EXPECT_EQ(lines[static_cast<std::size_t>(generated_heading) - 1], "");
  EXPECT_EQ(lines[static_cast<std::size_t>(generated_heading) - 2], " ");  // end of user blocks
  EXPECT_LT(block_start(lines, 1), generated_heading);
  EXPECT_GT(block_start(lines, 2), generated_heading);
}

// Elastic sections still need their two empty set headers to bring the input to its end. The last
// report line is the property row of section 2, so nothing is printed for stiffness after it.
TEST(StiffnessTables, AllElasticSectionsPrintNoStiffnessHeading) {
  ElasticRecords e;
  Structure s("0 10 1\n10 20 2\n" + e.text() + e.text() + kNoSets + kNoSets, 2, 2);
  read_wall_structure(s.ctx);
  EXPECT_TRUE(s.ctx.in().at_end());
  const auto lines = s.lines();
  EXPECT_EQ(testing::find_line(lines, "     * USER DEFINED NONLINEAR EI *"), -1);
  EXPECT_EQ(testing::find_line(lines, "     * INTERNALLY GENERATED NONLINEAR EI *"), -1);
  EXPECT_EQ(lines.back(), "         2             0.00000       0.00000 ");
}

// The message is the exact last line expected in the report. The three counts go to the control
// data, and the input holds the records for them.
struct ErrorCase {
  const char* what;
  std::string input;
  int nwsec;
  int nxsec;
  int nuserei;
  std::string message;  // empty: TOO MUCH DATA FOR AVAILABLE STORAGE
};

// Builds a changed nonlinear section in one expression, so that each case can state its single
// difference from the defaults inside the table. The setup must not capture anything, since it is
// passed as a plain function pointer.
NonlinearRecords with(void (*setup)(NonlinearRecords&)) {
  NonlinearRecords n;
  setup(n);
  return n;
}

TEST(WallStructureErrors, CapacitiesAndReferencesEndTheAnalysisWithTheirMessage) {
  const std::string wall = "0 10 1\n";
  const ElasticRecords elastic;
  const NonlinearRecords shaft = with([](NonlinearRecords& n) { n.type = 2; });
  // Index 3 serves three cases: with two tables or none it names no table, and with three it finds
  // one that has a single point, so the check on the number of points is reached.
  const NonlinearRecords user = with([](NonlinearRecords& n) {
    n.type = 10;
    n.user_index = 3;
  });
  const CurvePoints single = {{0.0, 0.0}};
  const std::vector<ErrorCase> cases = {
      {"21 wall sections", "", 21, 1, 0, ""},
      {"101 cross sections", "", 1, 101, 0, ""},
      {"negative cross sections", "", 1, -1, 0,
       "     ERROR STOP -- NUMBER OF CROSS SECTIONS IS NEGATIVE: -1"},
      {"wall section names section 3 of 2", "0 10 1\n10 20 3\n", 2, 2, 0,
       "     ERROR STOP -- WALL SECTION 2: CROSS SECTION 3 IS NOT BETWEEN 1 AND 2"},
      {"wall section names section 0", "0 10 0\n", 1, 2, 0,
       "     ERROR STOP -- WALL SECTION 1: CROSS SECTION 0 IS NOT BETWEEN 1 AND 2"},
      {"elastic type 7", wall + "0 0 7 0\n", 1, 1, 0,
       "     ERROR STOP -- CROSS SECTION 1: ELASTIC TYPE 7 IS NOT BETWEEN 0 AND 6"},
      {"nonlinear type 11", wall + with([](NonlinearRecords& n) { n.type = 11; }).text(), 1, 1, 0,
       "     ERROR STOP -- CROSS SECTION 1: NONLINEAR TYPE 11 IS NOT BETWEEN 1 AND 10"},
      {"101 rebars", wall + with([](NonlinearRecords& n) { n.rebar_count = 101; }).text(), 1, 1, 0,
       ""},
      {"negative rebars", wall + with([](NonlinearRecords& n) { n.rebar_count = -2; }).text(), 1, 1,
       0, "     ERROR STOP -- CROSS SECTION 1: NUMBER OF REBARS IS NEGATIVE: -2"},
      {"101 strands", wall + with([](NonlinearRecords& n) { n.strand_count = 101; }).text(), 1, 1,
       0, ""},
      {"negative strands", wall + with([](NonlinearRecords& n) { n.strand_count = -1; }).text(), 1,
       1, 0, "     ERROR STOP -- CROSS SECTION 1: NUMBER OF STRANDS IS NEGATIVE: -1"},
      {"negative listed values",
       wall + with([](NonlinearRecords& n) { n.listed_count = -3; }).text(), 1, 1, 0,
       "     ERROR STOP -- CROSS SECTION 1: NUMBER OF LISTED VALUES IS NEGATIVE: -3"},
      {"21 user tables", wall + elastic.text(), 1, 1, 21, ""},
      {"negative user tables", wall + elastic.text(), 1, 1, -1,
       "     ERROR STOP -- NUMBER OF USER NONLINEAR EI TABLES IS NEGATIVE: -1"},
      {"101 points in a user table", wall + elastic.text() + "1\n0.0\n0 101\n", 1, 1, 1, ""},
      {"negative points in a user table", wall + elastic.text() + "1\n0.0\n0 -4\n", 1, 1, 1,
       "     ERROR STOP -- USER NONLINEAR EI TABLE 1: NUMBER OF POINTS IS NEGATIVE: -4"},
      {"101 generated sets", wall + shaft.text() + "0 101\n", 1, 1, 0, ""},
      {"negative generated sets", wall + shaft.text() + "0 -1\n", 1, 1, 0,
       "     ERROR STOP -- CROSS SECTION 1: NUMBER OF NONLINEAR EI SETS IS NEGATIVE: -1"},
      {"201 points in a set", wall + shaft.text() + "0 1\n0.0 9.5\n0 201\n", 1, 1, 0, ""},
      {"negative points in a set",
       wall + shaft.text() + "0 2\n0.0 9.5\n0 2\n0 0\n1 1\n0.0 9.5\n0 -1\n", 1, 1, 0,
       "     ERROR STOP -- CROSS SECTION 1, NONLINEAR EI SET 2: NUMBER OF POINTS IS NEGATIVE: -1"},
      {"index beyond the user tables",
       wall + user.text() + testing::user_table_records({{0.0, kCurve}, {0.0, kCurve}}), 1, 1, 2,
       "     ERROR STOP -- CROSS SECTION 1: NONLINEAR EI INDEX 3 NAMES NO USER TABLE (2 READ)"},
      {"user section without user tables", wall + user.text(), 1, 1, 0,
       "     ERROR STOP -- CROSS SECTION 1: NONLINEAR EI INDEX 3 NAMES NO USER TABLE (0 READ)"},
      {"user table of one point",
       wall + user.text() +
           testing::user_table_records({{0.0, kCurve}, {0.0, kCurve}, {0.0, single}}),
       1, 1, 3,
       "     ERROR STOP -- CROSS SECTION 1: MOMENT-CURVATURE TABLE HAS 1 POINTS, AT LEAST 2 "
       "NEEDED"},
      {"generated set of one point", wall + shaft.text() + one_set(0.0, single), 1, 1, 0,
       "     ERROR STOP -- CROSS SECTION 1: MOMENT-CURVATURE TABLE HAS 1 POINTS, AT LEAST 2 "
       "NEEDED"},
      {"nonlinear section without sets", wall + shaft.text() + kNoSets, 1, 1, 0,
       "     ERROR STOP -- CROSS SECTION 1: MOMENT-CURVATURE TABLE HAS 0 POINTS, AT LEAST 2 "
       "NEEDED"},
  };
  for (const ErrorCase& c : cases) {
    // Nothing follows the offending record: reading on would fail with a read error.
    Structure s(c.input, c.nwsec, c.nxsec, c.nuserei);
    EXPECT_THROW(read_wall_structure(s.ctx), AnalysisStop) << c.what;
    // Earlier valid records may already have been echoed, so only the end of the report is
    // compared. The storage message has two empty lines on each side; the others have two before
    // and none after. The size checks come first because stepping back past the first line would
    // be undefined.
    const auto lines = s.lines();
    ASSERT_GE(lines.size(), 3u) << c.what;
    if (c.message.empty()) {
      ASSERT_GE(lines.size(), 5u) << c.what;
      EXPECT_EQ(
          std::vector<std::string>(lines.end() - 5, lines.end()),
          (std::vector<std::string>{"", "", "     TOO MUCH DATA FOR AVAILABLE STORAGE", "", ""}))
          << c.what;
    } else {
      EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
                (std::vector<std::string>{"", "", c.message}))
          << c.what;
    }
  }
}

// Builds the input of a full run. The two counts are the third and fourth values of the control
// record and must agree with the records passed in, which are placed before the closing 0.
std::string problem(int nwsec, int nxsec, const std::string& records) {
  return "Soldier pile wall\n1 0 " + std::to_string(nwsec) + " " + std::to_string(nxsec) +
         " 0 0 0 0 1 0 0 0 0 0 0\n40 12.0 5.0 0.001 0.0 12.0 480.0 50 0 0 0\n" + records + "0\n";
}

TEST(WallStructureRun, EchoComesBeforeTheAnalysis) {
  ElasticRecords pile;
  pile.d = {24.0};
  pile.p[3] = 1500.0;
  pile.p[8] = 2.9e7;
  NonlinearRecords shaft;
  shaft.type = 2;
  // A round shaft takes its equivalent diameter from G3. Its first dimension stays 0, and the
  // property row of section 2 is expected to show 0.00000 and not 36.
  shaft.g[2] = 36.0;
  testing::HostDir host("structure_run");
  host.prepare(problem(2, 2,
                       "0 20 1\n20 40 2\n" + pile.text() + shaft.text() + kNoSets + one_set(0.0) +
                           "0\n0\n"));  // no stiffness-and-load records, no restraints
  host.run();
  const auto lines = host.report_lines();
  const int walls = testing::find_line(lines, "     * WALL SECTIONS *");
  const int sections = testing::find_line(lines, "     * CROSS SECTIONS *");
  const int properties = testing::find_line(lines, "     * CROSS SECTIONS PROPERTIES *");
  const int tables = testing::find_line(lines, "     * INTERNALLY GENERATED NONLINEAR EI *");
  // One check for -1 is enough: each later heading must lie beyond the one before it, so a missing
  // heading, at -1, fails its own comparison.
  ASSERT_NE(walls, -1);
  EXPECT_LT(walls, sections);
  EXPECT_LT(sections, properties);
  EXPECT_LT(properties, tables);
  EXPECT_NE(testing::find_line(lines, "         1             24.0000       1500.00 "), -1);
  EXPECT_NE(testing::find_line(lines, "         2             0.00000 "), -1);
  // The search starts at the stiffness tables, so the results must come after the whole echo of
  // the structure.
  EXPECT_NE(testing::find_line(lines, "     RESULTS", tables), -1);
  EXPECT_EQ(lines.back(), "     END OF ANALYSIS" + sp(29));
}

// The control data announce one cross section and the wall section names number 2. The run handles
// the stop itself: no exception reaches the test, and the report still closes with its usual last
// line.
TEST(WallStructureRun, BadSectionReferenceEndsTheAnalysis) {
  testing::HostDir host("structure_error");
  host.prepare(problem(1, 1, "0 40 2\n"));
  host.run();
  const auto lines = host.report_lines();
  ASSERT_GE(lines.size(), 4u);
  // The message is fourth from the end, followed by three closing lines. The wall section heading
  // is absent because the reference is checked before the table is echoed.
  EXPECT_EQ(lines[lines.size() - 4],
            "     ERROR STOP -- WALL SECTION 1: CROSS SECTION 2 IS NOT BETWEEN 1 AND 1");
  EXPECT_EQ(lines.back(), "     END OF ANALYSIS" + sp(29));
  EXPECT_EQ(testing::find_line(lines, "     * WALL SECTIONS *"), -1);
}

}  // namespace
}  // namespace korven
