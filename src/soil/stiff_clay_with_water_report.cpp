/*
 * Prints the headings and input values above one side's y-p points, recomputing the parameters
 * from the side so that defaulted E50 and KS appear as used.
 */
#include "soil/stiff_clay_with_water_report.h"

#include "report/layout.h"
#include "report/units.h"
#include "soil/stiff_clay_with_water.h"

namespace korven::py {

void print_stiff_clay_with_water_side(OutChannel& out, const UnitLabels& l, const CurveSide& s) {
  const StiffClayWithWaterParameters k = stiff_clay_with_water_parameters(s);
  // Labels must follow the order of the A fields; E50 has no unit, so 15X skips its column.
  write(out,
        KORVEN_LAYOUT("/,/,9X,'DEPTH BELOW GS',6X,'DIAM',8X,'C',9X,'CAVG',4X,'GAMMA AVG',6X,"
                      "'E50',9X,'KPY',/,"
                      "15X,A2,12X,A2,5X,A3,A1,A2,A2,A1,3X,A3,A1,A2,A2,A1,3X,A3,A1,A2,A2,A1,"
                      "15X,A3,A1,A2,A2,A1"),
        depth_label(l), l.short_length, l.short_force, l.slash, l.short_length, l.power, l.digit2,
        l.short_force, l.slash, l.short_length, l.power, l.digit2, l.short_force, l.slash,
        l.short_length, l.power, l.digit3, l.short_force, l.slash, l.short_length, l.power,
        l.digit3);
  // 1P comes after the F fields because it would multiply their printed values by ten.
  write(out, KORVEN_LAYOUT("8X,F10.2,5X,F10.3,1P,5E12.4"), report_depth(s), s.b, k.c, k.ca, k.gbar,
        k.e50, k.ks);
  write(out, KORVEN_LAYOUT("/,37X,'Y,',A2,13X,'P,',A3,A1,A2"), l.short_length, l.short_force,
        l.slash, l.short_length);
}

}  // namespace korven::py
