/*
 * Prints the heading of one rock side and stops the run at a curve without strength. The heading
 * recomputes its values through rock_parameters, so it needs only the CurveSide and no finished
 * curve.
 */
#include "soil/rock_report.h"

#include "report/layout.h"
#include "report/units.h"
#include "soil/rock.h"
#include "soil/weak_rock_report.h"

namespace korven::py {

void print_rock_side(OutChannel& out, const UnitLabels& l, const CurveSide& s) {
  const RockParameters k = rock_parameters(s);
  // Both texts are 21 characters long to fill the A21 field, the backfill one with trailing
  // blanks.
  const char* depth_heading = s.excavation() ? "DEPTH-EXCAVATION SIDE" : "DEPTH-BACKFILL SIDE  ";
  write(out,
        KORVEN_LAYOUT("/,/,17X,A21,5X,'DIAM',8X,'C',7X,/,"
                      "30X,A2,12X,A2,5X,A3,A1,A2,A2,A1,1X,/,24X,F10.2,5X,F10.3,1P,E10.1,/,"
                      "38X,'Y',19X,'P',/,38X,A2,15X,A3,A1,A2"),
        depth_heading, depth_label(l), l.short_length, l.short_force, l.slash, l.short_length,
        l.power, l.digit2, report_depth(s), s.b, k.qu, l.short_length, l.short_force, l.slash,
        l.short_length);
}

void check_rock_curve(const CurveSide& s, std::ostream& console) {
  if (rock_strength_missing(s)) stop_for_zero_rock_strength(console);
}

}  // namespace korven::py
