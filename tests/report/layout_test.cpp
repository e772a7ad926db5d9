/*
 * Checks the exact text that layouts produce, down to blanks and CRLF line ends, and which layouts
 * and values are refused. Tables of cases feed one parameterized test that parses a layout,
 * formats a list of values and compares the whole string. Separate tests cover lines left open
 * between writes, error reporting and moving a layout. The cases are independent of each other,
 * but the writes of the open-line test share one channel and depend on their order.
 */
#include "report/layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "report/fields.h"

namespace korven {
namespace {

struct Case {
  const char* layout;
  std::vector<FieldValue> values;
  std::string expected;  // lines joined with CRLF
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case; a
// failing case is then named by its layout.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.layout;
}

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");

class LayoutCases : public ::testing::TestWithParam<Case> {};

TEST_P(LayoutCases, WritesExactText) {
  const Case& c = GetParam();
  EXPECT_EQ(Layout(c.layout).format(c.values), c.expected) << "layout " << c.layout;
}

INSTANTIATE_TEST_SUITE_P(
    Integer, LayoutCases,
    ::testing::Values(
        Case{"I4", {42}, "  42\r\n"}, Case{"I4", {-42}, " -42\r\n"}, Case{"I2", {-10}, "**\r\n"},
        Case{"I3", {1000}, "***\r\n"}, Case{"I1", {0}, "0\r\n"}, Case{"I5.3", {7}, "  007\r\n"},
        Case{"I5.3", {-7}, " -007\r\n"}, Case{"I3.3", {-7}, "***\r\n"},
        Case{"I5.0", {0}, "     \r\n"}, Case{"I5.0", {3}, "    3\r\n"},
        Case{"I20", {std::numeric_limits<long long>::min()}, "-9223372036854775808\r\n"},
        // I0: the fewest columns that hold the value.
        Case{"'L',I0,'.'", {12}, "L12.\r\n"}, Case{"I0", {-305}, "-305\r\n"},
        Case{"I0", {0}, "0\r\n"}, Case{"I0.3", {7}, "007\r\n"},
        // The widest I0.m: 254 digits and the sign fill the widest field.
        Case{"I0.254", {-7}, "-" + std::string(253, '0') + "7\r\n"},
        Case{"2I4", {1, -2}, "   1  -2\r\n"}));

// The zero before the point is dropped only when the width demands it: 0.5 takes F4.3 as .500,
// while -0.5 needs five columns and gives stars. F1.0 has no room for a digit beside the point, so
// it gives stars too. A negative value that rounds to zero keeps its sign. Infinity is shortened
// to Inf when the full word does not fit.
INSTANTIATE_TEST_SUITE_P(
    Fixed, LayoutCases,
    ::testing::Values(Case{"F5.3", {0.5}, "0.500\r\n"}, Case{"F4.3", {0.5}, ".500\r\n"},
                      Case{"F6.3", {-0.5}, "-0.500\r\n"}, Case{"F5.3", {-0.5}, "-.500\r\n"},
                      Case{"F4.3", {-0.5}, "****\r\n"}, Case{"F8.3", {123.4567}, " 123.457\r\n"},
                      // Ties of the exact binary value go to the even digit; 0.3 is just
                      // below its tie in binary.
                      Case{"F5.2", {0.125}, " 0.12\r\n"}, Case{"F5.2", {0.375}, " 0.38\r\n"},
                      Case{"F3.0", {2.5}, " 2.\r\n"}, Case{"F3.0", {3.5}, " 4.\r\n"},
                      Case{"F4.0", {-0.4}, " -0.\r\n"}, Case{"F2.0", {0.4}, "0.\r\n"},
                      Case{"F1.0", {0.4}, "*\r\n"}, Case{"F6.1", {-0.0}, "  -0.0\r\n"},
                      Case{"F6.1", {-0.01}, "  -0.0\r\n"}, Case{"F3.1", {-0.04}, "-.0\r\n"},
                      Case{"F10.3", {1e10}, "**********\r\n"},
                      Case{"F15.3", {1e10}, "10000000000.000\r\n"},
                      Case{"F10.3", {kInf}, "  Infinity\r\n"}, Case{"F5.3", {-kInf}, " -Inf\r\n"},
                      Case{"F3.3", {-kInf}, "***\r\n"}, Case{"F3.1", {kNaN}, "NaN\r\n"},
                      Case{"F2.1", {kNaN}, "**\r\n"}));

// The mantissa lies below one, so 12345 is 0.123E+05, and 0.9996 rounds up into the next decade as
// 0.100E+01. A three-digit exponent displaces the letter: 1e100 is 0.1 times 10^101 and prints
// 0.100+101. An explicit exponent width is binding, so E12.3E1 gives stars for 1e10, whose
// exponent is 11.
INSTANTIATE_TEST_SUITE_P(
    Exponent, LayoutCases,
    ::testing::Values(
        Case{"E10.3", {12345.0}, " 0.123E+05\r\n"}, Case{"E9.3", {12345.0}, "0.123E+05\r\n"},
        Case{"E8.3", {12345.0}, ".123E+05\r\n"}, Case{"E7.3", {12345.0}, "*******\r\n"},
        Case{"E10.3", {-12345.0}, "-0.123E+05\r\n"}, Case{"E9.3", {-12345.0}, "-.123E+05\r\n"},
        Case{"E10.3", {0.0}, " 0.000E+00\r\n"}, Case{"E10.3", {-0.0}, "-0.000E+00\r\n"},
        Case{"E10.3", {0.9996}, " 0.100E+01\r\n"}, Case{"E10.3", {1e100}, " 0.100+101\r\n"},
        Case{"E10.3", {1e-100}, " 0.100E-99\r\n"}, Case{"E12.3E3", {1e-100}, "  0.100E-099\r\n"},
        Case{"E12.3E1", {1e5}, "    0.100E+6\r\n"}, Case{"E12.3E1", {1e10}, "************\r\n"},
        Case{"D12.3", {1e5}, "   0.100D+06\r\n"}, Case{"D12.3", {1e300}, "   0.100+301\r\n"},
        Case{"E6.1", {0.0}, ".0E+00\r\n"}, Case{"E10.3", {kInf}, "  Infinity\r\n"},
        Case{"E12.4", {-kInf}, "   -Infinity\r\n"}, Case{"E10.3", {kNaN}, "       NaN\r\n"}));

// For E and D a positive factor moves digits before the point and lowers the exponent, leaving the
// value unchanged: 2PE12.3 shows 1234.5 as 12.34E+02, four significant digits. A factor of -1
// leaves only two, 0.012E+05. For F the printed value itself is multiplied, so 1.5 under 1P prints
// 15.000.
INSTANTIATE_TEST_SUITE_P(
    ScaleFactor, LayoutCases,
    ::testing::Values(
        Case{"1P,E10.3", {12345.6}, " 1.235E+04\r\n"}, Case{"1PE10.3", {12345.6}, " 1.235E+04\r\n"},
        // 9.9995 is stored just below the tie, 12345 ties exactly and goes to even.
        Case{"1PE10.3", {9.9995}, " 9.999E+00\r\n"}, Case{"1PE10.3", {12345.0}, " 1.234E+04\r\n"},
        Case{"1PE10.3", {0.0}, " 0.000E+00\r\n"}, Case{"1PE10.3", {1e-100}, " 1.000-100\r\n"},
        Case{"1PE10.3", {-1.0}, "-1.000E+00\r\n"}, Case{"1PE9.3", {-1.0}, "*********\r\n"},
        Case{"1PE6.1", {0.0}, "******\r\n"}, Case{"1PD12.3", {-0.5}, "  -5.000D-01\r\n"},
        Case{"2PE12.3", {1234.5}, "   12.34E+02\r\n"},
        Case{"-1PE12.3", {1234.5}, "   0.012E+05\r\n"},
        // The factor stays in force for later items of the same write, repeat counts included.
        Case{"1P,E10.3,E10.3,0P,E10.3",
             {1234.56, -1234.56, 1234.56},
             " 1.235E+03-1.235E+03 0.123E+04\r\n"},
        Case{"1P3E10.2", {1.0, 20.0, 300.0}, "  1.00E+00  2.00E+01  3.00E+02\r\n"},
        Case{"1PF8.3", {1.5}, "  15.000\r\n"}));

// A wider field pads text on the left, a narrower one keeps its leftmost characters. Without a
// width the value's own length counts, so trailing blanks survive and an empty text takes no
// columns.
INSTANTIATE_TEST_SUITE_P(
    TextAndLogical, LayoutCases,
    ::testing::Values(Case{"A5", {"abc"}, "  abc\r\n"}, Case{"A2", {"abc"}, "ab\r\n"},
                      Case{"A", {"ab c "}, "ab c \r\n"}, Case{"A3", {""}, "   \r\n"},
                      Case{"A,'|'", {""}, "|\r\n"}, Case{"L3", {true}, "  T\r\n"},
                      Case{"L1", {false}, "F\r\n"}));

// In I2,2(I3,I4) with seven values, the first pass takes five; reversion then starts a new line at
// the group and takes 6 and 7. A scale factor set earlier survives reversion. The dollar affects
// just the final line: I3,$ with two values still ends the first.
INSTANTIATE_TEST_SUITE_P(
    Control, LayoutCases,
    ::testing::Values(
        // Literals, quotes, blanks outside literals and lower case.
        Case{"'it''s',1X,\"say \"\"hi\"\"\"", {}, "it's say \"hi\"\r\n"},
        Case{"2x, i3 ,' a  b '", {5}, "    5 a  b \r\n"}, Case{"'HEAD',2X,'Z'", {}, "HEAD  Z\r\n"},
        // Line ends: several in a row, with a count, leading, trailing.
        Case{"'X',2/,'Y'", {}, "X\r\n\r\nY\r\n"}, Case{"'X'//'Y'", {}, "X\r\n\r\nY\r\n"},
        Case{"/,'X'", {}, "\r\nX\r\n"}, Case{"'X',/,/", {}, "X\r\n\r\n\r\n"}, Case{"", {}, "\r\n"},
        // Running out of values: literals before the next value item still print,
        // a colon stops at once.
        Case{"'A=',I3,' B=',I3", {1}, "A=  1 B=\r\n"}, Case{"'A=',I3,:,' B=',I3", {1}, "A=  1\r\n"},
        Case{"'A=',I3,:,' B=',I3", {1, 2}, "A=  1 B=  2\r\n"}, Case{"'A=',I3", {}, "A=\r\n"},
        // Reversion: to the last top-level group with its repeat count, or to the start.
        Case{"I2,2(I3,I4)", {1, 2, 3, 4, 5, 6, 7}, " 1  2   3  4   5\r\n  6   7\r\n"},
        Case{"'X',I2", {1, 2, 3}, "X 1\r\nX 2\r\nX 3\r\n"},
        Case{"I1,2('a',I1),2('b',I1,2('c',I1))",
             {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2},
             "1a2a3b4c5c6b7c8c9\r\nb0c1c2b\r\n"},
        Case{"E10.3,1P,2(E10.3)",
             {1234.56, 1234.56, 1234.56, 1234.56, 1234.56},
             " 0.123E+04 1.235E+03 1.235E+03\r\n 1.235E+03 1.235E+03\r\n"},
        Case{"2(I1,3(I1))", {1, 2, 3, 4, 5, 6, 7, 8}, "12345678\r\n"},
        Case{"2(I1,:,'-')", {1, 2}, "1-2\r\n"},
        // A trailing dollar leaves the line open: no line end in the text.
        Case{"5X,' LABEL : ',$", {}, "      LABEL : "}, Case{"I3,$", {1, 2}, "  1\r\n  2"}));

TEST(Layout, ContinuesAnOpenLineAndLeadingSlashEndsIt) {
  OutChannel ch;
  ch.open_memory();
  write(ch, KORVEN_LAYOUT("5X,' LABEL : ',$"));
  write(ch, KORVEN_LAYOUT("F8.3"), 1.5);
  write(ch, KORVEN_LAYOUT("'A',$"));
  write(ch, KORVEN_LAYOUT("/,'B'"));
  // The slash has just ended line B, so these blanks open a new line that the next write
  // continues.
  fields::blanks(ch, 2);
  write(ch, KORVEN_LAYOUT("'C',1X,A2"), "FT");
  EXPECT_EQ(ch.text(), "      LABEL :    1.500\r\nA\r\nB\r\n  C FT\r\n");
  EXPECT_FALSE(ch.line_open());
}

TEST(Layout, RejectsMalformedLayouts) {
  // Each entry breaks the grammar or a limit, such as a missing width, an empty item, unbalanced
  // or too deep groups, or more minimum digits than columns. I0.255 is one past the I0.254
  // accepted above.
  const char* bad[] = {"I", "F10", "F10.", "E10", "'abc", "(I3", "I3)", "2'ab'", "()", "I3,,I4",
                       "I3,", ",I3", "0X", "Q5", "I300", "I3.4", "-1X", "E10.3E0", "2", "P", "A0",
                       "L", "0(I3)", "+1E10.3", "-300PE10.3", "300P",
                       "(((((((((((((((((I1)))))))))))))))))",
                       // Zero-led widths, and I0 minimum digits past the widest field.
                       "I0300", "I05", "I0.300", "I0.255"};
  for (const char* text : bad) {
    // The braces matter: Layout(text) as a statement would declare a new variable named text
    // instead of parsing the string.
    EXPECT_THROW(Layout{text}, LayoutError) << text;
  }
}

TEST(Layout, RejectsValuesThatDoNotFitTheirItems) {
  struct Bad {
    const char* layout;
    std::vector<FieldValue> values;
  };
  // Integers and reals are not converted into each other. For E items the scale factor must lie
  // strictly between -d and d + 2, and the three E entries holding 1.0 sit on those bounds. A
  // leftover value is an error when the part reverted to has no value item, since repeating it
  // would never use the value up.
  const Bad bad[] = {
      {"I4", {1.0}},       {"F8.3", {1}}, {"E10.3", {"x"}},         {"D10.3", {true}},
      {"A", {1}},          {"L2", {2.0}}, {"E10.0", {1.0}},         {"2PE10.0", {1.0}},
      {"-3PE10.3", {1.0}}, {"'X'", {1}},  {"I2,2('x')", {1, 2, 3}}, {"-4PF8.3", {1.0}},
  };
  for (const Bad& b : bad) {
    EXPECT_THROW(Layout(b.layout).format(b.values), LayoutError) << b.layout;
  }
}

TEST(Layout, ErrorNamesTheLayoutAndTheItem) {
  try {
    format(Layout("6X,'N = ',I4"), 2.5);
    // FAIL returns from the test, so the handler below runs only for a thrown LayoutError.
    FAIL() << "no error";
  } catch (const LayoutError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("6X,'N = ',I4"), std::string::npos) << what;
    EXPECT_NE(what.find("I4"), std::string::npos) << what;
    EXPECT_NE(what.find("a real"), std::string::npos) << what;
  }
}

// Such a short source usually sits inside the string object, so a move changes its address.
// Formatting through b checks that the parsed items survive that.
TEST(Layout, MovedLayoutKeepsItsSource) {
  Layout a("I3");
  Layout b = std::move(a);
  EXPECT_EQ(b.source(), "I3");
  EXPECT_EQ(format(b, 7), "  7\r\n");
}

}  // namespace
}  // namespace korven
