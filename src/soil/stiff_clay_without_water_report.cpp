/*
 * Prints the heading of one curve side of stiff clay without free water: unit-labelled column
 * titles, a line of side values and the titles of the y and p columns. It recomputes the
 * parameters from the side and writes no curve points itself.
 */
#include "soil/stiff_clay_without_water_report.h"

#include "report/layout.h"
#include "report/units.h"
#include "soil/stiff_clay_without_water.h"

namespace korven::py {

void print_stiff_clay_without_water_side(OutChannel& out, const UnitLabels& l, const CurveSide& s) {
  const StiffClayWithoutWaterParameters k = stiff_clay_without_water_parameters(s);
  write(out,
        KORVEN_LAYOUT("/,/,10X,'DEPTH BELOW GS',5X,'DIAM',8X,'C',7X,'CAVG',4X,'GAMMA AVG',5X,"
                      "'E50',/,"
                      "17X,A2,10X,A2,5X,A3,A1,A2,A2,A1,1X,A3,A1,A2,A2,A1,1X,A3,A1,A2,A2,A1"),
        depth_label(l), l.short_length, l.short_force, l.slash, l.short_length, l.power, l.digit2,
        l.short_force, l.slash, l.short_length, l.power, l.digit2, l.short_force, l.slash,
        l.short_length, l.power, l.digit3);
  // The scale factor 1P stands after the depth and width, so it shapes only the four E fields and
  // leaves both F values unscaled.
  write(out, KORVEN_LAYOUT("10X,F10.2,5X,F10.3,1P,4E10.2"), report_depth(s), s.b, k.c, k.ca, k.gbar,
        k.e50);
  write(out, KORVEN_LAYOUT("/,37X,'Y,',A2,13X,'P,',A3,A1,A2"), l.short_length, l.short_force,
        l.slash, l.short_length);
}

}  // namespace korven::py
