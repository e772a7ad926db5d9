/*
 * Ends the analysis on an input error: each function passes a layout and its values to stop, which
 * writes the message and throws. None of them tests its arguments, so a call belongs behind a
 * check that has already failed. The values have to follow the order and kind of the layout
 * fields, numbers for I0 and text for A.
 */
#include "structure/input_errors.h"

#include "run/stops.h"
#include "report/layout.h"

namespace korven::structure {

namespace {

template <class... Texts>
[[noreturn]] void stop(OutChannel& report, const Layout& layout, const Texts&... texts) {
  // The report line has to be written before the throw, because the exception is built without any
  // of the values.
  write(report, layout, texts...);
  throw AnalysisStop();
}

}  // namespace

void stop_negative_cross_section_count(OutChannel& report, int nxsec) {
  stop(report, KORVEN_LAYOUT("/,/,'     ERROR STOP -- NUMBER OF CROSS SECTIONS IS NEGATIVE: ',I0"),
       nxsec);
}

void stop_negative_user_table_count(OutChannel& report, int nuserei) {
  stop(
      report,
      KORVEN_LAYOUT("/,/,'     ERROR STOP -- NUMBER OF USER NONLINEAR EI TABLES IS NEGATIVE: ',I0"),
      nuserei);
}

void stop_bad_section_reference(OutChannel& report, int wall_section, int section, int nxsec) {
  // Wall section 2 naming cross section 7 when 5 exist reads: WALL SECTION 2: CROSS SECTION 7 IS
  // NOT BETWEEN 1 AND 5.
  stop(report,
       KORVEN_LAYOUT("/,/,'     ERROR STOP -- WALL SECTION ',I0,': CROSS SECTION ',I0,"
                     "' IS NOT BETWEEN 1 AND ',I0"),
       wall_section, section, nxsec);
}

void stop_unknown_elastic_type(OutChannel& report, int section, int type) {
  // The limits 0 and 6 are part of the text and do not follow the type list, so a new elastic type
  // means changing them here too.
  stop(report,
       KORVEN_LAYOUT("/,/,'     ERROR STOP -- CROSS SECTION ',I0,': ELASTIC TYPE ',I0,"
                     "' IS NOT BETWEEN 0 AND 6'"),
       section, type);
}

void stop_unknown_nonlinear_type(OutChannel& report, int section, int type) {
  stop(report,
       KORVEN_LAYOUT("/,/,'     ERROR STOP -- CROSS SECTION ',I0,': NONLINEAR TYPE ',I0,"
                     "' IS NOT BETWEEN 1 AND 10'"),
       section, type);
}

void stop_negative_section_count(OutChannel& report, int section, const char* counted, int count) {
  // With STRANDS and -3 the message ends in NUMBER OF STRANDS IS NEGATIVE: -3.
  stop(report,
       KORVEN_LAYOUT("/,/,'     ERROR STOP -- CROSS SECTION ',I0,': NUMBER OF ',A,"
                     "' IS NEGATIVE: ',I0"),
       section, counted, count);
}

void stop_negative_user_points(OutChannel& report, int table, int count) {
  stop(report,
       KORVEN_LAYOUT("/,/,'     ERROR STOP -- USER NONLINEAR EI TABLE ',I0,"
                     "': NUMBER OF POINTS IS NEGATIVE: ',I0"),
       table, count);
}

void stop_negative_set_points(OutChannel& report, int section, int set, int count) {
  stop(report,
       KORVEN_LAYOUT("/,/,'     ERROR STOP -- CROSS SECTION ',I0,', NONLINEAR EI SET ',I0,"
                     "': NUMBER OF POINTS IS NEGATIVE: ',I0"),
       section, set, count);
}

void stop_missing_user_table(OutChannel& report, int section, int index, int tables_read) {
  stop(report,
       KORVEN_LAYOUT("/,/,'     ERROR STOP -- CROSS SECTION ',I0,': NONLINEAR EI INDEX ',I0,"
                     "' NAMES NO USER TABLE (',I0,' READ)'"),
       section, index, tables_read);
}

void stop_short_table(OutChannel& report, int section, int points) {
  stop(report,
       KORVEN_LAYOUT("/,/,'     ERROR STOP -- CROSS SECTION ',I0,': MOMENT-CURVATURE TABLE HAS ',"
                     "I0,' POINTS, AT LEAST 2 NEEDED'"),
       section, points);
}

}  // namespace korven::structure
