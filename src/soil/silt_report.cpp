/*
 * Prints the block that heads one silt curve side in the report: the values are computed again
 * from the side, written as a row under their labels, and followed by the heading of the Y and P
 * columns.
 */
#include "soil/silt_report.h"

#include "report/layout.h"
#include "report/units.h"
#include "soil/silt.h"

namespace korven::py {

// The label line puts each unit under the right end of its column.
void print_silt_side(OutChannel& out, const UnitLabels& l, const CurveSide& s) {
  const SiltParameters k = silt_parameters(s);
  write(out,
        KORVEN_LAYOUT("/,/,5X,'DEPTH',6X,'DIAM',6X,'PHI',2X,'GAMMA AVG',4X,'KPY',4X,8X,'A',9X,"
                      "'B',5X,'Puc',7X,'Puí',/,"
                      "8X,A2,8X,A2,11X,A3,A1,A2,A2,A1,2X,A3,A1,A2,A2,A1,24X,A3,A1,A2,4X,A3,A1,A2"),
        depth_label(l), l.short_length, l.short_force, l.slash, l.short_length, l.power, l.digit3,
        l.short_force, l.slash, l.short_length, l.power, l.digit3, l.short_force, l.slash,
        l.short_length, l.short_force, l.slash, l.short_length);
  // 1P stays in force until 0P cancels it; without that the two F10.2 coefficients would print ten
  // times too large.
  write(out, KORVEN_LAYOUT("2F10.2,F10.1,1P,E10.3,1X,1P,E10.3,0P,2F10.2,1P,2E10.3"),
        report_depth(s), s.b, k.phi * 180.0 / kPi, k.gbar, k.k, k.a, k.b, k.pc, k.ps);
  write(out, KORVEN_LAYOUT("/,/,37X,'Y',19X,'P',/,37X,A2,16X,A3,A1,A2"), l.short_length,
        l.short_force, l.slash, l.short_length);
}

}  // namespace korven::py
