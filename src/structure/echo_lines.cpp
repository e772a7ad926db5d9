/*
 * Writes one labelled line of the echo at a time: the caption opens the line, a number field
 * follows, and the unit label or a line end closes it. The caption leaves the line open, so a
 * caller that uses it alone has to finish the line itself. In the tapered layout the padded unit
 * label stands between the two numbers and keeps the line open as well.
 */
#include "structure/echo_lines.h"

#include "report/fields.h"
#include "report/layout.h"

namespace korven::structure {

namespace {
constexpr int kValueWidth = 13;
constexpr int kDigits = 5;
}  // namespace

void EchoLines::caption(Caption c) {
  // Five blanks and the 23 characters of a caption make the number field start in column 29.
  write(out_, KORVEN_LAYOUT("5X,A,$"), c.text());
}

void EchoLines::value(Caption c, Unit unit, double top, double bottom) {
  caption(c);
  fields::number_field(out_, kValueWidth, kDigits, top);
  if (tapered_) {
    unit_label(unit, true);
    fields::number_field(out_, kValueWidth, kDigits, bottom);
  }
  unit_label(unit, false);
}

void EchoLines::count(Caption c, int n) {
  caption(c);
  fields::integer_field(out_, kValueWidth, n);
  fields::line_end(out_);
}

// One blank and the label; padded to 9 columns between the top and the
// bottom value, otherwise it ends the line.
void EchoLines::unit_label(Unit unit, bool padded) {
  const UnitLabels& l = labels_;
  // The padded forms are ten columns wide for every unit, so the bottom value starts in the same
  // column: 1+2+7 for a length, 1+2+2+1+4 for an area, and 1+3+1+2+2+1 for a modulus, which needs
  // no fill.
  switch (unit) {
    case Unit::Length:
      if (padded) {
        write(out_, KORVEN_LAYOUT("1X,A2,7X,$"), l.dimension);
      } else {
        write(out_, KORVEN_LAYOUT("1X,A2"), l.dimension);
      }
      return;
    case Unit::Area:
      if (padded) {
        write(out_, KORVEN_LAYOUT("1X,A2,A2,A1,4X,$"), l.short_length, l.power, l.digit2);
      } else {
        write(out_, KORVEN_LAYOUT("1X,A2,A2,A1"), l.short_length, l.power, l.digit2);
      }
      return;
    case Unit::Modulus:
      if (padded) {
        write(out_, KORVEN_LAYOUT("1X,A3,A1,A2,A2,A1,$"), l.dimension_force, l.slash,
              l.short_length, l.power, l.digit2);
      } else {
        write(out_, KORVEN_LAYOUT("1X,A3,A1,A2,A2,A1"), l.dimension_force, l.slash, l.short_length,
              l.power, l.digit2);
      }
      return;
    case Unit::Force:
      if (padded) {
        write(out_, KORVEN_LAYOUT("1X,A3,6X,$"), l.dimension_force);
      } else {
        write(out_, KORVEN_LAYOUT("1X,A3"), l.dimension_force);
      }
      return;
    case Unit::Ratio:
      if (padded) {
        fields::blanks(out_, 10);
      } else {
        fields::line_end(out_);
      }
      return;
  }
}

}  // namespace korven::structure
