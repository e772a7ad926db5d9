#include "structure/input_errors.h"

#include <string>

#include "engine/stops.h"
#include "report/layout.h"

namespace korven::structure {

namespace {

std::string text(int v) {
  return std::to_string(v);
}

template <class... Texts>
[[noreturn]] void stop(OutChannel& report, const Layout& layout, const Texts&... texts) {
  write(report, layout, texts...);
  throw AnalysisStop();
}

}  // namespace

void stop_negative_cross_section_count(OutChannel& report, int nxsec) {
  stop(report, KORVEN_LAYOUT("/,/,'     ERROR STOP -- NUMBER OF CROSS SECTIONS IS NEGATIVE: ',A"),
       text(nxsec));
}

void stop_negative_user_table_count(OutChannel& report, int nuserei) {
  stop(report,
       KORVEN_LAYOUT("/,/,'     ERROR STOP -- NUMBER OF USER NONLINEAR EI TABLES IS NEGATIVE: ',A"),
       text(nuserei));
}

void stop_bad_section_reference(OutChannel& report, int wall_section, int section, int nxsec) {
  stop(report,
       KORVEN_LAYOUT("/,/,'     ERROR STOP -- WALL SECTION ',A,': CROSS SECTION ',A,"
                     "' IS NOT BETWEEN 1 AND ',A"),
       text(wall_section), text(section), text(nxsec));
}

void stop_unknown_elastic_type(OutChannel& report, int section, int type) {
  stop(report,
       KORVEN_LAYOUT("/,/,'     ERROR STOP -- CROSS SECTION ',A,': ELASTIC TYPE ',A,"
                     "' IS NOT BETWEEN 0 AND 6'"),
       text(section), text(type));
}

void stop_unknown_nonlinear_type(OutChannel& report, int section, int type) {
  stop(report,
       KORVEN_LAYOUT("/,/,'     ERROR STOP -- CROSS SECTION ',A,': NONLINEAR TYPE ',A,"
                     "' IS NOT BETWEEN 1 AND 10'"),
       text(section), text(type));
}

void stop_negative_section_count(OutChannel& report, int section, const char* counted, int count) {
  stop(report,
       KORVEN_LAYOUT("/,/,'     ERROR STOP -- CROSS SECTION ',A,': NUMBER OF ',A,"
                     "' IS NEGATIVE: ',A"),
       text(section), counted, text(count));
}

void stop_negative_user_points(OutChannel& report, int table, int count) {
  stop(report,
       KORVEN_LAYOUT("/,/,'     ERROR STOP -- USER NONLINEAR EI TABLE ',A,"
                     "': NUMBER OF POINTS IS NEGATIVE: ',A"),
       text(table), text(count));
}

void stop_negative_set_points(OutChannel& report, int section, int set, int count) {
  stop(report,
       KORVEN_LAYOUT("/,/,'     ERROR STOP -- CROSS SECTION ',A,', NONLINEAR EI SET ',A,"
                     "': NUMBER OF POINTS IS NEGATIVE: ',A"),
       text(section), text(set), text(count));
}

void stop_missing_user_table(OutChannel& report, int section, int index, int tables_read) {
  stop(report,
       KORVEN_LAYOUT("/,/,'     ERROR STOP -- CROSS SECTION ',A,': NONLINEAR EI INDEX ',A,"
                     "' NAMES NO USER TABLE (',A,' READ)'"),
       text(section), text(index), text(tables_read));
}

void stop_short_table(OutChannel& report, int section, int points) {
  stop(report,
       KORVEN_LAYOUT("/,/,'     ERROR STOP -- CROSS SECTION ',A,': MOMENT-CURVATURE TABLE HAS ',"
                     "A,' POINTS, AT LEAST 2 NEEDED'"),
       text(section), text(points));
}

}  // namespace korven::structure
