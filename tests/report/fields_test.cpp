/*
 * Checks fixed-width output fields character by character against the expected text. The helpers
 * build output in an in-memory channel and return what it holds, so a test compares plain strings
 * without a file. Further tests mix fields with layout writes on one line and check that unusable
 * widths are refused.
 */
#include "report/fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "report/layout.h"

namespace korven {
namespace {

// s must not be longer than w: the difference is unsigned and would wrap to a huge count.
std::string right(std::size_t w, const std::string& s) {
  return std::string(w - s.size(), ' ') + s;
}

std::string field_text(void (*build)(OutChannel&)) {
  OutChannel ch;
  ch.open_memory();
  build(ch);
  // Finished lines are in text() and a still open one in line(), so the sum is complete whether or
  // not build ends its last line.
  return ch.text() + ch.line();
}

std::string number13(double x) {
  OutChannel ch;
  ch.open_memory();
  fields::number_field(ch, 13, 5, x);
  return ch.line();
}

// The form is chosen from the value before rounding: 99999.99 stays fixed and rounds up to
// 100000.0, while 100000.0 itself takes the exponent form. At the lower end 0.01 still has an
// exponent and 0.0100001 does not. A three-digit exponent drops the E, as in 1.00000+300.
TEST(NumberField, DecimalsFollowTheMagnitude) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double x;
    const char* shown;
  } cases[] = {
      {0.0, "0.00000"},          {-0.0, "0.00000"},        {1.0e-60, "0.00000"},
      {-1.0e-60, "0.00000"},     {1.0e-4, "1.00000E-04"},  {1.5e-4, "1.50000E-04"},
      {0.005, "5.00000E-03"},    {-0.005, "-5.00000E-03"}, {0.01, "1.00000E-02"},
      {0.0100001, "0.0100001"},  {0.05, "0.0500000"},      {0.099, "0.0990000"},
      {0.1, "0.1000000"},        {0.25, "0.25000"},        {1.0, "1.00000"},
      {9.87654321, "9.87654"},   {10.0, "10.0000"},        {99.5, "99.5000"},
      {123.456, "123.456"},      {-123.456, "-123.456"},   {1234.5678, "1234.57"},
      {99999.0, "99999.0"},      {99999.99, "100000.0"},   {100000.0, "1.00000E+05"},
      {250000.0, "2.50000E+05"}, {1.0e300, "1.00000+300"}, {inf, "Infinity"},
      {-inf, "-Infinity"},       {std::nan(""), "NaN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(number13(c.x), right(13, c.shown)) << "value " << c.x;
  }
}

TEST(NumberField, RowEndsWithOneBlank) {
  const std::string row = field_text([](OutChannel& ch) {
    fields::blanks(ch, 5);
    fields::integer_field(ch, 5, 3);
    fields::blanks(ch, 1);
    fields::blanks(ch, 5);
    fields::number_field(ch, 14, 5, 12.5);
    fields::number_field(ch, 14, 5, 0.0025);
    fields::line_end(ch);
  });
  EXPECT_EQ(row, "         3      " + right(14, "12.5000") + right(14, "2.50000E-03") + " \r\n");
}

TEST(NumberField, SitsBetweenLayoutWrites) {
  const std::string line = field_text([](OutChannel& ch) {
    // The $ keeps the line open for the number; the last write has none and so ends the line.
    write(ch, KORVEN_LAYOUT("5X,' EQUIVALENT DIAMETER : ',$"));
    fields::number_field(ch, 13, 5, 24.0);
    write(ch, KORVEN_LAYOUT("1X,A"), "IN");
  });
  EXPECT_EQ(line, "      EQUIVALENT DIAMETER : " + right(13, "24.0000") + " IN\r\n");
}

// Integers that do not fit become asterisks, while text is cut or padded on the right: width 3
// gives ABC, and FT with one blank.
TEST(IntegerAndTextFields, WidthsAndCuts) {
  const std::string line = field_text([](OutChannel& ch) {
    fields::integer_field(ch, 5, 42);
    fields::integer_field(ch, 5, -1234);
    fields::integer_field(ch, 5, 123456);
    fields::integer_field(ch, 13, -7);
    fields::text_field(ch, 1, "FT");
    fields::text_field(ch, 2, "FT");
    fields::text_field(ch, 3, "FT");
    fields::text_field(ch, 3, "ABCD");
  });
  EXPECT_EQ(line, "   42-1234*****" + right(13, "-7") + "FFTFT ABC");
}

TEST(FieldHelpers, NoBlanksForCountsBelowOne) {
  OutChannel ch;
  ch.open_memory();
  fields::blanks(ch, 0);
  fields::blanks(ch, -3);
  EXPECT_EQ(ch.line(), "");
  EXPECT_FALSE(ch.line_open());
}

TEST(FieldHelpers, RejectNonsenseArguments) {
  OutChannel ch;
  ch.open_memory();
  EXPECT_THROW(fields::integer_field(ch, 0, 1), LayoutError);
  EXPECT_THROW(fields::number_field(ch, 0, 5, 1.0), LayoutError);
  EXPECT_THROW(fields::number_field(ch, 13, -1, 1.0), LayoutError);
  // A text width of 4 is refused even though ABCD would fit it exactly.
  EXPECT_THROW(fields::text_field(ch, 4, "ABCD"), LayoutError);
  EXPECT_THROW(fields::text_field(ch, 0, "A"), LayoutError);
}

}  // namespace
}  // namespace korven
