/*
 * Prints the heading of a weak rock curve side and ends the run on unusable rock values. The two
 * checks fail differently: missing strength at a curve warns on the console and throws RunStop,
 * while a bad layer value is written to the report and throws AnalysisStop. The tests themselves
 * live with the curve formulas, so these functions only turn their results into output and
 * exceptions.
 */
#include "soil/weak_rock_report.h"

#include <ostream>
#include <string>

#include "run/messages.h"
#include "run/stops.h"
#include "report/layout.h"
#include "report/units.h"
#include "soil/weak_rock.h"

namespace korven::py {

void print_weak_rock_side(OutChannel& out, const UnitLabels& l, const CurveSide& s) {
  const WeakRockParameters k = weak_rock_parameters(s);
  // One layout covers titles, values and the y and p headings, so the arguments must follow its
  // edit descriptors in order. The 0P before the last number cancels the earlier 1P; otherwise RQD
  // would print ten times too large.
  write(out,
        KORVEN_LAYOUT("/,/,14X,'DEPTH',5X,'DIAM',7X,'Qu',7X,' Eu ',3X,'GAMMA AVG',6X,'E50',7X,"
                      "'RQD',/,16X,A2,7X,A2,4X,3(A3,A1,A2,A2,A1,1X),16X,'%',/,"
                      "10X,F10.2,F10.3,1P,3E10.2,1P,E12.3,0P,F9.3,/,"
                      "37X,'Y',19X,'P',/,37X,A2,16X,A3,A1,A2"),
        depth_label(l), l.short_length, l.short_force, l.slash, l.short_length, l.power, l.digit2,
        l.short_force, l.slash, l.short_length, l.power, l.digit2, l.short_force, l.slash,
        l.short_length, l.power, l.digit3, report_depth(s), s.b, k.qur, k.eir, k.gbar, k.krm, k.rqd,
        l.short_length, l.short_force, l.slash, l.short_length);
}

void stop_for_zero_rock_strength(std::ostream& console) {
  const std::string text =
      format(KORVEN_LAYOUT("/,7X,'--------------------WARNING----------------------',/,"
                           "7X,'THE COHESIVE STRENGTH IS 0 FOR ROCK ACCORING TO THE INPUT',/,"
                           "7X,'DATA. PLEASE ENTER THE CORRECT VALUE AND RUN IT AGAIN.'"));
  // The console takes plain line ends.
  for (char ch : text) {
    if (ch != '\r') console << ch;
  }
  // Flushed before the throw so that the warning is out before the stack unwinds.
  console.flush();
  throw RunStop(std::nullopt);
}

void check_weak_rock_curve(const CurveSide& s, std::ostream& console) {
  if (weak_rock_strength_missing(s)) stop_for_zero_rock_strength(console);
}

void check_weak_rock_layer(OutChannel& report, const SoilProfile& profile, int k) {
  const std::optional<WeakRockFault> fault = weak_rock_layer_fault(profile, k);
  if (!fault) return;
  // Layers are counted from 0 in the code and from 1 in the message.
  write(report, KORVEN_LAYOUT(msg::kWeakRockValueLayout), k + 1, fault->value, fault->given,
        fault->requirement);
  throw AnalysisStop();
}

}  // namespace korven::py
