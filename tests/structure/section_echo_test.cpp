/*
 * Pins down the exact text that the structure echo writes for cross sections, blanks included. The
 * tests fill a CrossSection by hand, send it through echo_cross_section, or a list of them through
 * echo_section_properties, into an OutChannel opened in memory, then split the text and compare it
 * with literal lines. The builders elastic and nonlinear set the kind and type code, and
 * section_lines and nonlinear_lines drop the four header lines, so most tests state only the body.
 * Dimensions and material values sit in plain numbered slots, so the pairs of input and expected
 * line here show which slot feeds which label.
 */
#include "structure/section_echo.h"

#include <gtest/gtest.h>

#include "report/channel.h"
#include "report/units.h"
#include "support/run_fixture.h"

namespace korven {
namespace {

using testing::split_lines;

// The cast keeps the count from being read as a character by the constructor's braces or
// overloads; n must not be negative, since it would turn into a huge size.
std::string sp(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

// Fills s with blanks up to w characters, the way the name fields are held. The width must be at
// least s.size(), because the subtraction is unsigned.
std::string padded(const std::string& s, std::size_t w) {
  return s + sp(static_cast<int>(w - s.size()));
}

// The lines of one cross section's echo from its CROSS SECTION TYPE line on.
std::vector<std::string> section_lines(const CrossSection& cs, const UnitLabels& labels) {
  OutChannel out;
  out.open_memory();
  structure::echo_cross_section(out, labels, 1, cs);
  auto lines = split_lines(out.text());
  // ASSERT_GE returns without a value and so cannot be used in a function that returns one. The
  // four lines counted are the blank line, the section number, the name and the kind.
  EXPECT_GE(lines.size(), 4u);
  return std::vector<std::string>(lines.begin() + 4, lines.end());
}

// Leaves kind at its default, which the echo shows as ELASTIC. Slot 8 of p holds the Young
// modulus, set here because the elastic bodies end with that line; a test has only to add the
// dimensions of its type.
CrossSection elastic(int type) {
  CrossSection cs;
  cs.elastic_type = type;
  cs.top.p[8] = 2.9e7;
  return cs;
}

// The line that p[8] = 2.9e7 from elastic gives under the English labels. It matches no SI echo.
const std::string kSteelModulus = "      YOUNG MODULUS       :   2.90000E+07 LBS/IN**2";

// The name is held in 80 characters but only the first 32 are printed, so DESCRIPTIVE is cut after
// DESCRIP. Names shorter than 32 keep their trailing blanks, which is why other tests append
// counted blanks: W14X90 has 6 characters and takes 26 more.
TEST(CrossSectionEcho, HeaderShowsNumberNameAndKind) {
  CrossSection cs = elastic(0);
  cs.name = padded("SOLDIER PILE WITH A LONG DESCRIPTIVE NAME", 80);
  OutChannel out;
  out.open_memory();
  structure::echo_cross_section(out, english_labels(), 7, cs);
  const auto lines = split_lines(out.text());
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "      CROSS SECTION       :     7");
  EXPECT_EQ(lines[2], "      SECTION NAME        : SOLDIER PILE WITH A LONG DESCRIP");
  EXPECT_EQ(lines[3], "      TYPE                :  ELASTIC");
  EXPECT_EQ(lines[4], "      CROSS SECTION TYPE  : GENERAL SECTION  ");
}

// One array serves all the types: d[0] is the equivalent or external diameter, d[1] the internal
// diameter, d[2] and d[3] the external width and depth, d[4] and d[5] the internal ones, d[6] the
// flange and d[7] the web thickness. The type code decides which slots are printed and how d[0] is
// labelled, so unused slots are left at 0 here.
TEST(CrossSectionEcho, EachElasticTypeHasItsLines) {
  struct Case {
    const char* what;
    CrossSection cs;
    std::vector<std::string> expected;
  };
  std::vector<Case> cases;
  {
    CrossSection cs = elastic(0);
    cs.top.d = {24.0};
    cases.push_back({"general",
                     cs,
                     {"      CROSS SECTION TYPE  : GENERAL SECTION  ",
                      "      EQUIVALENT DIAMETER :       24.0000 IN", kSteelModulus}});
  }
  {
    CrossSection cs = elastic(1);
    cs.top.d = {20.0, 19.0};
    cases.push_back({"circular pipe",
                     cs,
                     {"      CROSS SECTION TYPE  : CIRCULAR PIPE    ",
                      "      EXTERNAL DIAMETER   :       20.0000 IN",
                      "      INTERNAL DIAMETER   :       19.0000 IN", kSteelModulus}});
  }
  {
    CrossSection cs = elastic(2);
    cs.top.d = {12.5, 0.0, 10.0, 14.0, 9.5, 13.5};
    cases.push_back({"rectangular pipe",
                     cs,
                     {"      CROSS SECTION TYPE  : RECTANGULAR PIPE ",
                      "      EQUIVALENT DIAMETER :       12.5000 IN",
                      "      EXTERNAL WIDTH      :       10.0000 IN",
                      "      EXTERNAL DEPTH      :       14.0000 IN",
                      "      INTERNAL WIDTH      :       9.50000 IN",
                      "      INTERNAL DEPTH      :       13.5000 IN", kSteelModulus}});
  }
  for (int type : {3, 4}) {
    CrossSection cs = elastic(type);
    cs.top.d = {15.0, 0.0, 8.0, 16.0, 0.0, 0.0, 0.5, 0.3};
    cases.push_back({type == 3 ? "I section" : "H section",
                     cs,
                     {type == 3 ? "      CROSS SECTION TYPE  : I SECTION        "
                                : "      CROSS SECTION TYPE  : H SECTION        ",
                      "      EQUIVALENT DIAMETER :       15.0000 IN",
                      "      EXTERNAL WIDTH      :       8.00000 IN",
                      "      EXTERNAL DEPTH      :       16.0000 IN",
                      "      FLANGE THICKNESS    :       0.50000 IN",
                      "      WEB THICKNESS       :       0.30000 IN", kSteelModulus}});
  }
  {
    // Shape 0 is a W shape. With external_diameter_flag left at its default, d[0] is labelled as
    // the equivalent diameter, and the catalogue name comes in as an extra line ahead of it.
    CrossSection cs = elastic(5);
    cs.catalogue.aisc_shape = 0;
    cs.catalogue.name = padded("W14X90", 80);
    cs.top.d = {14.02, 0.0, 14.5, 14.0, 0.0, 0.0, 0.71, 0.44};
    cases.push_back({"AISC W shape",
                     cs,
                     {"      CROSS SECTION TYPE  : AISC SECTION (W) ",
                      "      AISC SECTION NAME   : W14X90" + sp(26),
                      "      EQUIVALENT DIAMETER :       14.0200 IN",
                      "      EXTERNAL WIDTH      :       14.5000 IN",
                      "      EXTERNAL DEPTH      :       14.0000 IN",
                      "      FLANGE THICKNESS    :       0.71000 IN",
                      "      WEB THICKNESS       :       0.44000 IN", kSteelModulus}});
  }
  {
    // Shape 12 is a pipe: with the flag at 1, d[0] becomes the external diameter, and width,
    // depth, flange and web give way to a thickness line. The thickness given agrees with the
    // diameters, (12.75 - 12)/2 = 0.375.
    CrossSection cs = elastic(5);
    cs.catalogue.aisc_shape = 12;
    cs.catalogue.external_diameter_flag = 1;
    cs.catalogue.aisc_pipe_thickness = 0.375;
    cs.catalogue.name = padded("PIPE12STD", 80);
    cs.top.d = {12.75, 12.0};
    cases.push_back({"AISC pipe",
                     cs,
                     {"      CROSS SECTION TYPE  : AISC SECTION (PIPE)",
                      "      AISC SECTION NAME   : PIPE12STD" + sp(23),
                      "      EXTERNAL DIAMETER   :       12.7500 IN",
                      "      INTERNAL DIAMETER   :       12.0000 IN",
                      "      THICKNESS           :       0.37500 IN", kSteelModulus}});
  }
  // All cases go through this one check, so the case name is added to the message to tell which
  // section failed.
  for (const Case& c : cases) {
    EXPECT_EQ(section_lines(c.cs, english_labels()), c.expected) << c.what;
  }
}

// Codes without a text of their own, such as 7 and 13, fall back to the bare words followed by
// blanks. The texts differ in length: W, M, S and HP take 18 characters with the leading blank,
// HSS and PIPE take 20, so the trailing blanks in the table matter.
TEST(CrossSectionEcho, AiscTypeTextFollowsTheShapeCode) {
  const std::pair<int, std::string> shapes[] = {
      {0, " AISC SECTION (W) "},   {1, " AISC SECTION (M) "},    {2, " AISC SECTION (S) "},
      {3, " AISC SECTION (HP)"},   {11, " AISC SECTION (HSS) "}, {12, " AISC SECTION (PIPE)"},
      {7, " AISC SECTION       "}, {13, " AISC SECTION       "},
  };
  for (const auto& [shape, text] : shapes) {
    CrossSection cs = elastic(5);
    cs.catalogue.aisc_shape = shape;
    OutChannel out;
    out.open_memory();
    structure::echo_cross_section(out, english_labels(), 1, cs);
    // Index 4 is the first line after the four header lines. Only the type text is compared, so
    // the dimensions can stay unset.
    EXPECT_EQ(split_lines(out.text())[4], "      CROSS SECTION TYPE  :" + text) << shape;
  }
}

// The type code is read together with the source. Source 0 prints no TYPE line, and NUCOR type 7
// has none either, though it still gets its flange line. Code 3 reads SCZ/SKZ under NUCOR but U
// under a user defined source, and source 5 is shown as user defined just like 2. Among these
// cases types 3, 6 and 7 have a flange line, except under source 0.
TEST(CrossSectionEcho, SheetPilingSourceTypeAndFlange) {
  struct Case {
    int source;
    int type;
    std::vector<std::string> head;  // SOURCE and TYPE lines
    bool flange;
  };
  const Case cases[] = {
      {0, 3, {"      SOURCE              : USS"}, false},
      {1, 2, {"      SOURCE              : NUCOR", "      TYPE                : PZ"}, false},
      {1, 3, {"      SOURCE              : NUCOR", "      TYPE                : SCZ/SKZ"}, true},
      {1, 6, {"      SOURCE              : NUCOR", "      TYPE                : U_PILES"}, true},
      {1, 7, {"      SOURCE              : NUCOR"}, true},
      {2,
       0,
       {"      SOURCE              : USER DEFINED", "      TYPE                : FLAT"},
       false},
      {2, 3, {"      SOURCE              : USER DEFINED", "      TYPE                :  U"}, true},
      {5, 1, {"      SOURCE              : USER DEFINED", "      TYPE                :  Z"}, false},
  };
  for (const Case& c : cases) {
    CrossSection cs = elastic(6);
    cs.catalogue.sheet_pile_source = c.source;
    cs.catalogue.sheet_pile_type = c.type;
    cs.catalogue.name = padded("PZ27", 80);
    cs.top.d = {0.0, 0.0, 18.0, 12.0, 0.0, 0.0, 0.375, 0.5};
    std::vector<std::string> expected = {"      CROSS SECTION TYPE  : SHEET PILING     "};
    expected.insert(expected.end(), c.head.begin(), c.head.end());
    // This name comes from the catalogue data and is a second SECTION NAME line, apart from the
    // one in the header that shows the name of the cross section itself.
    expected.push_back("      SECTION NAME        : PZ27" + sp(28));
    expected.push_back("      WIDTH               :       18.0000 IN");
    expected.push_back("      DEPTH               :       12.0000 IN");
    expected.push_back("      WEB THICKNESS       :       0.50000 IN");
    if (c.flange) expected.push_back("      FLANGE THICKNESS    :       0.37500 IN");
    expected.push_back(kSteelModulus);
    EXPECT_EQ(section_lines(cs, english_labels()), expected)
        << "source " << c.source << " type " << c.type;
  }
}

// Every printed value differs between top and bottom, the modulus included, so a row that took
// both columns from one end would fail. The gaps keep the second numbers aligned: each ends 23
// columns after the first, as 3 + 13 + 7 for a dimension in IN and 10 + 2 + 11 for the modulus
// with its longer unit.
TEST(CrossSectionEcho, TaperedSectionShowsTopAndBottom) {
  CrossSection cs = elastic(2);
  cs.tapered_flag = 1;
  cs.top.d = {20.0, 0.0, 16.0, 24.0, 15.0, 23.0};
  cs.bottom.d = {16.0, 0.0, 12.0, 20.0, 11.0, 19.0};
  cs.bottom.p[8] = 3.0e7;
  OutChannel out;
  out.open_memory();
  structure::echo_cross_section(out, english_labels(), 1, cs);
  const auto lines = split_lines(out.text());
  const std::vector<std::string> expected = {
      "      CROSS SECTION TYPE  : RECTANGULAR PIPE ",
      "      TAPERED SECTION                TOP                  BOTTOM",
      "      EQUIVALENT DIAMETER :       20.0000 IN" + sp(13) + "16.0000 IN",
      "      EXTERNAL WIDTH      :       16.0000 IN" + sp(13) + "12.0000 IN",
      "      EXTERNAL DEPTH      :       24.0000 IN" + sp(13) + "20.0000 IN",
      "      INTERNAL WIDTH      :       15.0000 IN" + sp(13) + "11.0000 IN",
      "      INTERNAL DEPTH      :       23.0000 IN" + sp(13) + "19.0000 IN",
      "      YOUNG MODULUS       :   2.90000E+07 LBS/IN**2  3.00000E+07 LBS/IN**2",
  };
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()), expected);
}

// In the tapered layout types 5 and 6 lose what marks them as catalogue shapes: the type line
// reads H SECTION, and no catalogue name, source or sheet pile type follows. Both get the
// equivalent diameter and the flange line before the web line, which untapered sheet piling does
// not have.
TEST(CrossSectionEcho, TaperedCatalogueShapesShowAsHSections) {
  for (int type : {5, 6}) {
    CrossSection cs = elastic(type);
    cs.tapered_flag = -1;  // tapered layout, bottom values copied from the top
    cs.top.d = {15.0, 0.0, 8.0, 16.0, 0.0, 0.0, 0.5, 0.3};
    // The copy must follow the line that sets top.d. It takes p[8] along as well, which is why the
    // modulus row shows 2.9E+07 in both columns.
    cs.bottom = cs.top;
    const std::string same = sp(13);
    const std::vector<std::string> expected = {
        "      TAPERED SECTION                TOP                  BOTTOM",
        "      EQUIVALENT DIAMETER :       15.0000 IN" + same + "15.0000 IN",
        "      EXTERNAL WIDTH      :       8.00000 IN" + same + "8.00000 IN",
        "      EXTERNAL DEPTH      :       16.0000 IN" + same + "16.0000 IN",
        "      FLANGE THICKNESS    :       0.50000 IN" + same + "0.50000 IN",
        "      WEB THICKNESS       :       0.30000 IN" + same + "0.30000 IN",
        "      YOUNG MODULUS       :   2.90000E+07 LBS/IN**2  2.90000E+07 LBS/IN**2",
    };
    OutChannel out;
    out.open_memory();
    structure::echo_cross_section(out, english_labels(), 1, cs);
    const auto lines = split_lines(out.text());
    EXPECT_EQ(lines[4], "      CROSS SECTION TYPE  : H SECTION        ") << type;
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 5, lines.end()), expected) << type;
  }
}

// Kind 1 selects the nonlinear echo, and from there nonlinear_data.type, not elastic_type, picks
// the section and its lines.
CrossSection nonlinear(int type) {
  CrossSection cs;
  cs.kind = 1;
  cs.nonlinear_data.type = type;
  return cs;
}

const std::string kNonlinearKind = "      TYPE                :  NONLINEAR";

// Does for nonlinear sections what section_lines does for elastic ones, and also checks the kind
// line it cuts off. The at(3) throws when the echo is too short, so the iterator arithmetic below
// is reached only with at least four lines.
std::vector<std::string> nonlinear_lines(const CrossSection& cs, const UnitLabels& labels) {
  OutChannel out;
  out.open_memory();
  structure::echo_cross_section(out, labels, 1, cs);
  const auto lines = split_lines(out.text());
  EXPECT_EQ(lines.at(3), kNonlinearKind);
  return std::vector<std::string>(lines.begin() + 4, lines.end());
}

// Covers the longest body: bars in a layout given by cover, confinement and strain hardening, in
// that order, with the equivalent modulus line between the bars and the confinement. The form of a
// number depends on its size: 0.2 shows as 0.20000, 0.1 as 0.1000000 and 0.008 as 8.00000E-03,
// while 60000 stays in fixed form.
TEST(NonlinearSectionEcho, RectangularPileWithRebarsConfinementAndStrainHardening) {
  CrossSection cs = nonlinear(1);
  cs.top.d[0] = 18.0;
  cs.top.p[8] = 3.6e6;
  NonlinearDescription& nl = cs.nonlinear_data;
  nl.g = {16.0, 20.0};
  nl.m = {0.0, 4000.0};
  // The order is layout code, count, area, diameter, cover, modulus, yield stress, then the bars.
  // Layout 1 is rectangular. In this layout the third and fourth values of a bar are its
  // coordinates, so bar 1 lies at 5.5, -7.5.
  nl.rebars = {1,   2,     0.79,    1.0,
               3.0, 2.9e7, 60000.0, {{1, 1.0, 5.5, -7.5, 0}, {2, 1.0, -5.5, 7.5, 0}}};
  // A leading 1 turns the confinement lines on. Then come the type, the number of bars, the legs
  // in Y and Z, the area before the diameter, the spacing and the yield stress. A rectangular
  // section prints the legs and no type line.
  nl.transverse = {1, 0, 10, 2, 3, 0.2, 0.5, 6.0, 60000.0};
  nl.hardening = {1, 0.008, 0.1, 1.5};
  const std::vector<std::string> expected = {
      "      CROSS SECTION TYPE  : RECTANGULAR CONCRETE PILE  ",
      "      EQUIVALENT DIAMETER :       18.0000 IN",
      "      EXTERNAL WIDTH      :       16.0000 IN",
      "      EXTERNAL DEPTH      :       20.0000 IN",
      "      CONCRETE FC         :       4000.00 LBS/IN**2",
      "      NUMBER REBARS       :             2 ",
      "      DIAMETER REINF.     :       1.00000 IN",
      "      AREA REINFORCEMENT  :       0.79000 IN**2",
      "      ES REINFORCEMENT    :   2.90000E+07 LBS/IN**2",
      "      FY REINFORCEMENT    :       60000.0 LBS/IN**2",
      "      REINF. LAYOUT       :       RECTANGULAR ",
      "      COVER               :       3.00000 IN",
      "      REINF. COORDS       :         IN              IN ",
      "      - REBAR    1        :       5.50000        -7.50000 ",
      "      - REBAR    2        :      -5.50000         7.50000 ",
      "      EQ. YOUNG MODULUS   :   3.60000E+06 LBS/IN**2",
      "      CONFINED SECTION       ",
      "      NUMBER TR. REBARS   :            10 ",
      "      NUMBER LEGS Y       :             2 ",
      "      NUMBER LEGS Z       :             3 ",
      "      DIAMETER TR. REINF. :       0.50000 IN",
      "      AREA TRANSV. REINF. :       0.20000 IN**2",
      "      SPACING TR. REINF.  :       6.00000 IN",
      "      FY TRANSV. REINF.   :       60000.0 LBS/IN**2",
      "      USE STRAIN HARDENING MODEL ",
      "      ESH                 :   8.00000E-03 ",
      "      ESU                 :     0.1000000 ",
      "      FU/FY               :       1.50000 ",
  };
  EXPECT_EQ(nonlinear_lines(cs, english_labels()), expected);
}

// Units are mixed on purpose of the labels: dimensions and bar coordinates in mm, areas in m2, so
// a 25 mm bar has 4.91E-4. The external diameter is taken from g[2], and top.d is not needed.
// Stresses show where the fixed form ends: 30000.0 stays fixed but 420000 becomes 4.20000E+05.
TEST(NonlinearSectionEcho, RoundShaftInSiWithManualRebarsAndSpiral) {
  CrossSection cs = nonlinear(2);
  cs.top.p[8] = 2.5e7;
  NonlinearDescription& nl = cs.nonlinear_data;
  nl.g = {0.0, 0.0, 900.0};
  nl.m = {0.0, 30000.0};
  // Layout 2 is manual: each bar carries its own diameter, area and two coordinates, in that order
  // after its number. The common diameter, area and cover are therefore left at 0 and their lines
  // are not printed.
  nl.rebars = {
      2,   2,     0.0,      0.0,
      0.0, 2.0e8, 420000.0, {{1, 25.0, 4.91e-4, 400.0, 0.0}, {2, 25.0, 4.91e-4, -400.0, 0.0}}};
  // For a round section the type is printed, with 0 standing for a spiral, and the two leg counts
  // have no lines.
  nl.transverse = {1, 0, 1, 0, 0, 1.13e-4, 12.0, 150.0, 420000.0};
  const std::vector<std::string> expected = {
      "      CROSS SECTION TYPE  : ROUND CONCRETE SHAFT       ",
      "      EXTERNAL DIAMETER   :       900.000 MM",
      "      CONCRETE FC         :       30000.0  KN/ M**2",
      "      NUMBER REBARS       :             2 ",
      "      ES REINFORCEMENT    :   2.00000E+08  KN/ M**2",
      "      FY REINFORCEMENT    :   4.20000E+05  KN/ M**2",
      "      REINF. LAYOUT       :       MANUAL      ",
      "       REBAR        DIAM MM      AREA  M**2 ",
      "      COORDYMM      COORDZMM ",
      "         1         25.0000     4.91000E-04         400.000         0.00000 ",
      "         2         25.0000     4.91000E-04        -400.000         0.00000 ",
      "      EQ. YOUNG MODULUS   :   2.50000E+07  KN/ M**2",
      "      CONFINED SECTION       ",
      "      TRANSV. REINF. TYPE :       SPIRAL      ",
      "      NUMBER TR. REBARS   :             1 ",
      "      DIAMETER TR. REINF. :       12.0000 MM",
      "      AREA TRANSV. REINF. :   1.13000E-04  M**2",
      "      SPACING TR. REINF.  :       150.000 MM",
      "      FY TRANSV. REINF.   :   4.20000E+05  KN/ M**2",
  };
  EXPECT_EQ(nonlinear_lines(cs, si_labels()), expected);
}

// Shows how the casing and the embedded steel are echoed independently of each other. Here g[5] is
// the web and g[6] the flange, the reverse of d[6] and d[7] in elastic sections. The casing takes
// its diameter from g[7] and thickness from g[8]; the steel pipe takes g[9] and m[0].
TEST(NonlinearSectionEcho, ShaftWithCasingAndEmbeddedSteel) {
  CrossSection cs = nonlinear(3);
  cs.top.p[8] = 3.6e6;
  NonlinearDescription& nl = cs.nonlinear_data;
  nl.g = {14.5, 14.0, 36.0, 0.0, 0.0, 0.44, 0.71, 38.0, 0.5, 12.75};
  nl.m = {0.5, 4000.0, 2.9e7, 36000.0, 2.9e7, 35000.0};
  // Code 3 is an AISC shape, printed with its name; shape 12 makes it a pipe, so the width, depth,
  // web and flange in g are passed over.
  nl.embedded_steel = 3;
  nl.steel_shape = 12;
  nl.steel_name = padded("PIPE12XS", 80);
  const std::vector<std::string> expected = {
      "      CROSS SECTION TYPE  : ROUND CONC. SHAFT, CASING (AND STEEL SECTION)",
      "      CONCRETE DIAMETER   :       36.0000 IN",
      "      CONCRETE FC         :       4000.00 LBS/IN**2",
      "      DIAMETER CASING     :       38.0000 IN",
      "      THICKNESS CASING    :       0.50000 IN",
      "      ES CASING           :   2.90000E+07 LBS/IN**2",
      "      FY CASING           :       36000.0 LBS/IN**2",
      "      EMBEDDED STEEL SECT : AISC",
      "      AISC SECTION NAME   : PIPE12XS" + sp(24),
      "      DIAMETER STEEL      :       12.7500 IN",
      "      THICKNESS STEEL     :       0.50000 IN",
      "      ES STEEL            :   2.90000E+07 LBS/IN**2",
      "      FY STEEL            :       35000.0 LBS/IN**2",
      "      EQ. YOUNG MODULUS   :   3.60000E+06 LBS/IN**2",
  };
  EXPECT_EQ(nonlinear_lines(cs, english_labels()), expected);

  // Without casing, with an embedded H section.
  nl.g[8] = 0.0;
  // Since nl refers into cs, these changes act on the same section. A casing thickness of 0 alone
  // gives NO CASING and drops the casing's thickness, modulus and yield lines, though g[7] still
  // holds 38. Code 2 with selector 1 is an H section, which prints its dimensions and leaves out
  // the name still stored.
  nl.embedded_steel = 2;
  nl.ih_selector = 1;
  const std::vector<std::string> embedded_h = {
      "      CROSS SECTION TYPE  : ROUND CONC. SHAFT, CASING (AND STEEL SECTION)",
      "      CONCRETE DIAMETER   :       36.0000 IN",
      "      CONCRETE FC         :       4000.00 LBS/IN**2",
      "      DIAMETER CASING     : NO CASING",
      "      EMBEDDED STEEL SECT : H   ",
      "      EXTERNAL WIDTH      :       14.5000 IN",
      "      EXTERNAL DEPTH      :       14.0000 IN",
      "      FLANGE THICKNESS    :       0.71000 IN",
      "      WEB THICKNESS       :       0.44000 IN",
      "      ES STEEL            :   2.90000E+07 LBS/IN**2",
      "      FY STEEL            :       35000.0 LBS/IN**2",
      "      EQ. YOUNG MODULUS   :   3.60000E+06 LBS/IN**2",
  };
  EXPECT_EQ(nonlinear_lines(cs, english_labels()), embedded_h);
}

// The three prestressed types share the void diameter in g[3] but not the outer size: the round
// pile prints g[2], the octagonal and square ones print an equivalent diameter from top.d[0] and a
// width from g[0]. OCTOGONAL is the spelling the report uses and has to be matched.
TEST(NonlinearSectionEcho, PrestressedPilesWithAndWithoutStrands) {
  CrossSection round = nonlinear(4);
  round.top.p[8] = 4.4e6;
  NonlinearDescription& nl = round.nonlinear_data;
  nl.g = {0.0, 0.0, 24.0, 12.0};
  nl.m = {0.0, 6000.0};
  // Same leading layout code and count as for rebars, but the last two numbers ahead of the list
  // are the ultimate stress and the initial force of a strand. Layout 2 again means values per
  // strand.
  nl.strands = {2,   2,        0.0,     0.0,
                0.0, 270000.0, 31000.0, {{1, 0.5, 0.153, 9.0, 0.0}, {2, 0.5, 0.153, -9.0, 0.0}}};
  EXPECT_EQ(nonlinear_lines(round, english_labels()),
            (std::vector<std::string>{
                "      CROSS SECTION TYPE  : ROUND PRESTRESSED PILE     ",
                "      EXTERNAL DIAMETER   :       24.0000 IN",
                "      VOID DIAMETER       :       12.0000 IN",
                "      CONCRETE FC         :       6000.00 LBS/IN**2",
                "      NUMBER STRANDS      :             2 ",
                "      FU STRAND           :   2.70000E+05 LBS/IN**2",
                "      INITIAL PRESS. FORCE:       31000.0 LBS",
                "      STRAND LAYOUT       :       MANUAL      ",
                "       STRAND       DIAM IN      AREA IN**2 ",
                "      COORDYIN      COORDZIN ",
                "         1         0.50000         0.15300         9.00000         0.00000 ",
                "         2         0.50000         0.15300        -9.00000         0.00000 ",
                "      EQ. YOUNG MODULUS   :   4.40000E+06 LBS/IN**2",
            }));

  CrossSection octagonal = nonlinear(6);
  octagonal.top.d[0] = 24.0;
  octagonal.top.p[8] = 4.4e6;
  octagonal.nonlinear_data.g = {22.0, 0.0, 0.0, 10.0};
  octagonal.nonlinear_data.m = {0.0, 6000.0};
  // Layout 0 is circular. Unlike in the rebar data, the common diameter (0.5) comes before the
  // area (0.153). As in the other layouts that are not manual, the coordinates are the third and
  // fourth values of the strand, here 8 and 0.
  octagonal.nonlinear_data.strands = {0,   1,        0.5,     0.153,
                                      3.0, 270000.0, 31000.0, {{1, 0.5, 8.0, 0.0, 0.153}}};
  EXPECT_EQ(nonlinear_lines(octagonal, english_labels()),
            (std::vector<std::string>{
                "      CROSS SECTION TYPE  : OCTOGONAL PRESTRESSED PILE ",
                "      EQUIVALENT DIAMETER :       24.0000 IN",
                "      EXTERNAL WIDTH      :       22.0000 IN",
                "      VOID DIAMETER       :       10.0000 IN",
                "      CONCRETE FC         :       6000.00 LBS/IN**2",
                "      NUMBER STRANDS      :             1 ",
                "      DIAMETER STRAND     :       0.50000 IN",
                "      AREA STRAND         :       0.15300 IN**2",
                "      FU STRAND           :   2.70000E+05 LBS/IN**2",
                "      INITIAL PRESS. FORCE:       31000.0 LBS",
                "      STRAND LAYOUT       :       CIRCULAR    ",
                "      COVER               :       3.00000 IN",
                "      STRAND COORDS       :         IN              IN ",
                "      - STRAND    1       :       8.00000         0.00000 ",
                "      EQ. YOUNG MODULUS   :   4.40000E+06 LBS/IN**2",
            }));

  // With no strand data given, the strand lines are left out altogether, whereas a void diameter
  // of 0 is still printed. The chamfer comes from g[4].
  CrossSection square = nonlinear(5);
  square.top.d[0] = 16.0;
  square.top.p[8] = 4.4e6;
  square.nonlinear_data.g = {14.0, 0.0, 0.0, 0.0, 1.0};
  square.nonlinear_data.m = {0.0, 6000.0};
  EXPECT_EQ(nonlinear_lines(square, english_labels()),
            (std::vector<std::string>{
                "      CROSS SECTION TYPE  : SQUARE PRESTRESSED PILE    ",
                "      EQUIVALENT DIAMETER :       16.0000 IN",
                "      EXTERNAL WIDTH      :       14.0000 IN",
                "      CORNER CHAMFER      :       1.00000 IN",
                "      VOID DIAMETER       :       0.00000 IN",
                "      CONCRETE FC         :       6000.00 LBS/IN**2",
                "      EQ. YOUNG MODULUS   :   4.40000E+06 LBS/IN**2",
            }));
}

TEST(NonlinearSectionEcho, SteelPilesAndUserDefinedSection) {
  const std::string es = "      ES STEEL            :   2.90000E+07 LBS/IN**2";
  const std::string fy = "      FY STEEL            :       50000.0 LBS/IN**2";
  // Fills in the sizes of a pipe and of a flanged shape together, so each type below proves that
  // it prints its own set and ignores the other.
  auto steel = [](int type) {
    CrossSection cs = nonlinear(type);
    cs.top.d[0] = 12.0;
    cs.nonlinear_data.g = {12.2, 12.3, 0.0, 0.0, 0.0, 0.6, 0.9, 0.0, 0.0, 24.0};
    cs.nonlinear_data.m = {0.5, 0.0, 0.0, 0.0, 2.9e7, 50000.0};
    cs.nonlinear_data.steel_name = padded("HP12X84", 80);
    return cs;
  };
  // A steel pipe pile has no equivalent modulus line.
  EXPECT_EQ(nonlinear_lines(steel(7), english_labels()),
            (std::vector<std::string>{"      CROSS SECTION TYPE  : STEEL PIPE PILE            ",
                                      "      DIAMETER STEEL      :       24.0000 IN",
                                      "      THICKNESS STEEL     :       0.50000 IN", es, fy}));
  const std::vector<std::string> flanges = {"      EXTERNAL WIDTH      :       12.2000 IN",
                                            "      EXTERNAL DEPTH      :       12.3000 IN",
                                            "      FLANGE THICKNESS    :       0.90000 IN",
                                            "      WEB THICKNESS       :       0.60000 IN"};
  CrossSection h_pile = steel(8);
  h_pile.nonlinear_data.ih_selector = 1;
  std::vector<std::string> expected = {"      CROSS SECTION TYPE  : STEEL H SECTION PILE       ",
                                       "      EQUIVALENT DIAMETER :       12.0000 IN"};
  expected.insert(expected.end(), flanges.begin(), flanges.end());
  expected.insert(expected.end(), {es, fy});
  EXPECT_EQ(nonlinear_lines(h_pile, english_labels()), expected);

  // Shape 3 is HP, not a pipe, so the flange lines follow the name just as they do for the H pile.
  CrossSection aisc = steel(9);
  aisc.nonlinear_data.steel_shape = 3;
  aisc.nonlinear_data.aisc_diameter_flag = 1;  // no equivalent diameter line
  expected = {"      CROSS SECTION TYPE  : STEEL AISC SECTION PILE    ",
              "      AISC SECTION NAME   : HP12X84" + sp(25)};
  expected.insert(expected.end(), flanges.begin(), flanges.end());
  expected.insert(expected.end(), {es, fy});
  EXPECT_EQ(nonlinear_lines(aisc, english_labels()), expected);

  // A section given by a table prints only the number of that table besides its equivalent
  // diameter; no material or modulus lines appear.
  CrossSection user = nonlinear(10);
  user.top.d[0] = 30.0;
  user.nonlinear_data.user_table = 2;
  EXPECT_EQ(nonlinear_lines(user, english_labels()),
            (std::vector<std::string>{"      CROSS SECTION TYPE  : USER DEFINED EI            ",
                                      "      EQUIVALENT DIAMETER :       30.0000 IN",
                                      "      NONLINEAR EI INDEX  :     2"}));
}

// Code 7 is no known layout: the label is written with nothing after it, the bar list is skipped
// although one bar is given, and the echo goes on with the modulus, 0 here because p[8] was never
// set.
TEST(NonlinearSectionEcho, UnknownLayoutCodeEndsTheLayoutLine) {
  CrossSection cs = nonlinear(2);
  cs.nonlinear_data.rebars = {7, 1, 0.0, 0.0, 0.0, 0.0, 0.0, {{1, 0, 0, 0, 0}}};
  const auto lines = nonlinear_lines(cs, english_labels());
  // Stops the test before the indexing below if the body is shorter than expected.
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[6], "      REINF. LAYOUT       : ");
  EXPECT_EQ(lines[7], "      EQ. YOUNG MODULUS   :       0.00000 LBS/IN**2");
}

// Rows keep the section's place in the list, counted from 1, so the nonlinear section is number 4
// even though it heads its own table. The inertia comes from p[3]. A flag of 0 gives one untagged
// row, 1 gives TOP and BOT rows, and -1 gives a TOP row only. Nonlinear rows show the diameter
// without an inertia.
TEST(SectionPropertiesEcho, ElasticRowsWithTaperedEndsThenNonlinearRows) {
  std::vector<CrossSection> sections(4);
  sections[0].top.d[0] = 24.0;
  sections[0].top.p[3] = 1500.0;
  sections[1].tapered_flag = 1;
  sections[1].top.d[0] = 20.0;
  sections[1].top.p[3] = 1000.0;
  sections[1].bottom.d[0] = 16.0;
  sections[1].bottom.p[3] = 800.0;
  sections[2].tapered_flag = -1;  // tapered layout, no separate bottom
  sections[2].top.d[0] = 10.0;
  sections[2].top.p[3] = 0.05;
  sections[3].kind = 1;
  sections[3].top.d[0] = 18.0;
  OutChannel out;
  out.open_memory();
  structure::echo_section_properties(out, english_labels(), sections);
  const std::vector<std::string> expected = {
      "",
      "",
      "     * CROSS SECTIONS PROPERTIES *",
      "",
      "              ELASTIC SECTIONS         ",
      "",
      "       SECT           DIAM,IN       I,IN**4",
      "         1             24.0000       1500.00 ",
      "         2  TOP        20.0000       1000.00 ",
      "            BOT        16.0000       800.000 ",
      "         3  TOP        10.0000     0.0500000 ",
      "",
      "              NONLINEAR SECTIONS       ",
      "",
      "       SECT           DIAM,IN     ",
      "         4             18.0000 ",
  };
  EXPECT_EQ(split_lines(out.text()), expected);
}

TEST(SectionPropertiesEcho, OnlyTheKindsPresentGetAHeading) {
  std::vector<CrossSection> sections(1);
  sections[0].top.d[0] = 500.0;
  sections[0].top.p[3] = 2.0e9;
  OutChannel out;
  out.open_memory();
  structure::echo_section_properties(out, si_labels(), sections);
  const auto lines = split_lines(out.text());
  EXPECT_EQ(lines[6], "       SECT           DIAM,MM       I,MM**4");
  EXPECT_EQ(lines[7], "         1             500.000   2.00000E+09 ");
  EXPECT_EQ(testing::find_line(lines, "              NONLINEAR SECTIONS       "), -1);
}

}  // namespace
}  // namespace korven
