#pragma once
// Input errors of the wall structure: each writes its report line (after two
// empty lines) and throws AnalysisStop.

#include "report/channel.h"

namespace korven::structure {

[[noreturn]] void stop_negative_cross_section_count(OutChannel& report, int nxsec);
[[noreturn]] void stop_negative_user_table_count(OutChannel& report, int nuserei);
[[noreturn]] void stop_bad_section_reference(OutChannel& report, int wall_section, int section,
                                             int nxsec);
[[noreturn]] void stop_unknown_elastic_type(OutChannel& report, int section, int type);
[[noreturn]] void stop_unknown_nonlinear_type(OutChannel& report, int section, int type);
// `counted` names what the count counts: "REBARS", "STRANDS", ...
[[noreturn]] void stop_negative_section_count(OutChannel& report, int section, const char* counted,
                                              int count);
[[noreturn]] void stop_negative_user_points(OutChannel& report, int table, int count);
[[noreturn]] void stop_negative_set_points(OutChannel& report, int section, int set, int count);
[[noreturn]] void stop_missing_user_table(OutChannel& report, int section, int index,
                                          int tables_read);
[[noreturn]] void stop_short_table(OutChannel& report, int section, int points);

}  // namespace korven::structure
