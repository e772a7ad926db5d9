/*
 * Prints the heading of one soft clay curve side: its depth, width, strength, average unit weight
 * and E50, then the labels of the Y and P columns.
 */
#include "soil/soft_clay_report.h"

#include "report/layout.h"
#include "report/units.h"
#include "soil/soft_clay.h"

namespace korven::py {

void print_soft_clay_side(OutChannel& out, const UnitLabels& l, const CurveSide& s) {
  // E50 comes back with the default by strength already applied, so the row shows a positive
  // strain even where the profile gave none.
  const SoftClayParameters k = soft_clay_parameters(s);
  write(out,
        KORVEN_LAYOUT("/,9X,'DEPTH BELOW GS',7X,'DIAM',8X,'C',7X,'GAMMA AVG',6X,'E50',/,"
                      "15X,A2,13X,A2,5X,A3,A1,A2,A2,A1,2X,A3,A1,A2,A2,A1"),
        depth_label(l), l.short_length, l.short_force, l.slash, l.short_length, l.power, l.digit2,
        l.short_force, l.slash, l.short_length, l.power, l.digit3);
  write(out, KORVEN_LAYOUT("8X,F10.2,6X,F10.3,1X,1P,E11.4,1X,1P,E11.4,1X,1P,E12.4"),
        report_depth(s), s.b, k.c, k.gbar, k.e50);
  write(out, KORVEN_LAYOUT("/,37X,'Y,',A2,13X,'P,',A3,A1,A2"), l.short_length, l.short_force,
        l.slash, l.short_length);
}

}  // namespace korven::py
