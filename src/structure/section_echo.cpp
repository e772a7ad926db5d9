/*
 * Prints the report tables of the wall: the list of wall sections, the description of each cross
 * section, and a summary of section properties. Sections carry no number of their own here; they
 * are numbered from 1 by their place in the vector, so its order has to be the same for the
 * descriptions and the summary. The nonlinear() test sends a section to one of the two description
 * writers and also picks its summary table.
 */
#include "structure/section_echo.h"

#include <algorithm>

#include "report/fields.h"
#include "report/layout.h"
#include "structure/section_echo_parts.h"

namespace korven::structure {

namespace {

constexpr int kTableWidth = 14;
constexpr int kDigits = 5;

void number(OutChannel& out, double v) {
  fields::number_field(out, kTableWidth, kDigits, v);
}

// Five blanks, the number, one blank.
void row_number(OutChannel& out, int k) {
  fields::blanks(out, 5);
  fields::integer_field(out, 5, k);
  fields::blanks(out, 1);
}

void elastic_property_rows(OutChannel& out, int k, const CrossSection& cs) {
  row_number(out, k);
  // Both branches fill five columns, 1 + 3 + 1 with the label, so the diameter starts in column 17
  // either way.
  if (cs.tapered()) {
    write(out, KORVEN_LAYOUT("1X,'TOP',1X,$"));
  } else {
    fields::blanks(out, 5);
  }
  number(out, cs.top.diameter());
  number(out, cs.top.moment_of_inertia());
  fields::line_end(out);
  if (cs.tapered_flag > 0) {
    // The second row repeats no section number: 12 + 3 + 1 = 16 columns bring its numbers under
    // those of the first row.
    fields::blanks(out, 12);
    write(out, KORVEN_LAYOUT("'BOT',1X,$"));
    number(out, cs.bottom.diameter());
    number(out, cs.bottom.moment_of_inertia());
    fields::line_end(out);
  }
}

void nonlinear_property_row(OutChannel& out, int k, const CrossSection& cs) {
  row_number(out, k);
  // The blanks stand where an elastic row has its TOP label, so the diameters of both tables share
  // a column.
  fields::blanks(out, 5);
  number(out, cs.top.diameter());
  fields::line_end(out);
}

}  // namespace

void echo_wall_sections(OutChannel& out, const UnitLabels& labels,
                        const std::vector<WallSection>& wall_sections) {
  write(out, KORVEN_LAYOUT("/,5X,'* WALL SECTIONS *'"));
  write(out, KORVEN_LAYOUT("/,5X,'  SECT',9X,' TOP ',7X,'BOTTOM',5X,'SECTION'"));
  write(out, KORVEN_LAYOUT("5X,'      ',9X,1X,A2,12X,A2"), labels.short_foot, labels.short_foot);
  int k = 0;
  for (const WallSection& w : wall_sections) {
    row_number(out, ++k);
    number(out, w.top);
    number(out, w.bottom);
    fields::blanks(out, 3);
    fields::integer_field(out, 5, w.section);
    fields::line_end(out);
  }
  // The last row has already ended its own line, so this adds an empty line after the table.
  fields::line_end(out);
}

void echo_cross_section(OutChannel& out, const UnitLabels& labels, int number,
                        const CrossSection& cs) {
  write(out, KORVEN_LAYOUT("/,5X,' CROSS SECTION       : ',I5,/,5X,' SECTION NAME        : ',A32"),
        number, cs.name);
  if (cs.nonlinear()) {
    echo_nonlinear_section(out, labels, cs);
  } else {
    echo_elastic_section(out, labels, cs);
  }
}

void echo_cross_sections(OutChannel& out, const UnitLabels& labels,
                         const std::vector<CrossSection>& sections) {
  write(out, KORVEN_LAYOUT("/,5X,'* CROSS SECTIONS *'"));
  int k = 0;
  for (const CrossSection& cs : sections) echo_cross_section(out, labels, ++k, cs);
}

void echo_section_properties(OutChannel& out, const UnitLabels& labels,
                             const std::vector<CrossSection>& sections) {
  write(out, KORVEN_LAYOUT("/,/,5X,'* CROSS SECTIONS PROPERTIES *'"));
  const auto is_nonlinear = [](const CrossSection& cs) { return cs.nonlinear(); };
  // With no sections at all, all_of is true and any_of further down is false, so neither table
  // heading is printed.
  if (!std::all_of(sections.begin(), sections.end(), is_nonlinear)) {
    write(out, KORVEN_LAYOUT("/,5X,'         ELASTIC SECTIONS         '"));
    write(out, KORVEN_LAYOUT("/,5X,'  SECT',11X,'DIAM,',A2,5X,'  I,',A2,A2,A1"), labels.dimension,
          labels.dimension, labels.power, labels.digit4);
    int k = 0;
    for (const CrossSection& cs : sections) {
      // Skipped sections are counted too, so the numbers match those of echo_cross_sections: for
      // elastic, nonlinear, elastic this table shows 1 and 3 and the nonlinear one shows 2.
      ++k;
      if (!cs.nonlinear()) elastic_property_rows(out, k, cs);
    }
  }
  if (std::any_of(sections.begin(), sections.end(), is_nonlinear)) {
    write(out, KORVEN_LAYOUT("/,5X,'         NONLINEAR SECTIONS       '"));
    write(out, KORVEN_LAYOUT("/,5X,'  SECT',11X,'DIAM,',A2,5X"), labels.dimension);
    int k = 0;
    for (const CrossSection& cs : sections) {
      ++k;
      if (cs.nonlinear()) nonlinear_property_row(out, k, cs);
    }
  }
}

}  // namespace korven::structure
