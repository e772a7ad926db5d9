/*
 * Prints the heading and derived values of one sand side, down to the column heads for Y and P.
 * The values come from a fresh sand_parameters call, not from a finished curve. A continuous wall
 * and a pile have separate layouts, because the wall has one resistance to show and the pile has
 * two.
 */
#include "soil/sand_report.h"

#include <string>

#include "report/layout.h"
#include "report/units.h"
#include "soil/sand.h"

namespace korven::py {

namespace {

// Force per length in three two-column pieces: "LB","S/","IN" or " K","N/"," M".
struct LinePressureLabel {
  std::string a, b, c;
};

LinePressureLabel line_pressure_label(const UnitLabels& l) {
  // The pieces are cut by position, so the label lengths matter: a joined text of fewer than four
  // characters would make the last substr throw.
  const std::string text = l.short_force + l.slash + l.short_length;
  return {text.substr(0, 2), text.substr(2, 2), text.substr(4, 2)};
}

}  // namespace

void print_sand_side(OutChannel& out, const UnitLabels& l, const CurveSide& s) {
  const SandParameters k = sand_parameters(s);
  const LinePressureLabel f = line_pressure_label(l);
  // PHI is held in radians and printed in degrees: 0.6109 appears as 35.00.
  const double phid = k.phi * 180.0 / kPi;
  const std::string depth = depth_label(l);
  if (s.continuous) {
    // The PC column shows PS, as wedge and flow resistance stay 0 for a continuous wall. In the
    // layout, 0P must come before the F5.2 fields: the scale factor 1P stays in force, and A =
    // 0.88 would otherwise print as 8.80.
    write(out,
          KORVEN_LAYOUT(
              "/,/,11X,'DEPTH BELOW GS',2X,'DIAM',3X,'PHI',2X,'GAMMA AVG',4X,'KPY',4X,4X,'A',"
              "5X,'B',5X,'PC ',/,"
              "17X,A2,9X,A2,9X,A3,A1,A2,A2,A1,1X,A3,A1,A2,A2,A1,15X,A2,A2,A2,/,"
              "10X,F10.2,4X,2F7.2,1X,1P,E9.2,1X,1P,E9.2,2X,0P,F5.2,1X,F5.2,1P,E9.2,/,/,"
              "38X,'Y',19X,'P',/,38X,A2,15X,A3,A1,A2"),
          depth, l.short_length, l.short_force, l.slash, l.short_length, l.power, l.digit3,
          l.short_force, l.slash, l.short_length, l.power, l.digit3, f.a, f.b, f.c, report_depth(s),
          s.b, phid, k.gbar, k.k, k.a, k.b, k.ps, l.short_length, l.short_force, l.slash,
          l.short_length);
    return;
  }
  // The three unit pieces are passed twice, once under PCT and once under PCD. Arguments are
  // matched to fields by order, so a new column needs its value at the same place in the list.
  write(
      out,
      KORVEN_LAYOUT("/,/,11X,'DEPTH BELOW GS',2X,'DIAM',3X,'PHI',2X,'GAMMA AVG',4X,'KPY',4X,4X,'A',"
                    "5X,'B',5X,'PCT',6X,'PCD',/,"
                    "17X,A2,9X,A2,9X,A3,A1,A2,A2,A1,1X,A3,A1,A2,A2,A1,15X,A2,A2,A2,3X,A2,A2,A2,/,"
                    "10X,F10.2,4X,2F7.2,1X,1P,E9.2,1X,1P,E9.2,2X,0P,F5.2,1X,F5.2,1P,2E9.2,/,/,"
                    "38X,'Y',19X,'P',/,38X,A2,15X,A3,A1,A2"),
      depth, l.short_length, l.short_force, l.slash, l.short_length, l.power, l.digit3,
      l.short_force, l.slash, l.short_length, l.power, l.digit3, f.a, f.b, f.c, f.a, f.b, f.c,
      report_depth(s), s.b, phid, k.gbar, k.k, k.a, k.b, k.pst, k.psd, l.short_length,
      l.short_force, l.slash, l.short_length);
}

}  // namespace korven::py
