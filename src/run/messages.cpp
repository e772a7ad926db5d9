/*
 * Writes error messages to the report and records them as the channel's last error; the stop
 * variants then end the analysis by throwing AnalysisStop.
 */
#include "run/messages.h"

#include "report/layout.h"
#include "run/stops.h"

namespace korven {

void write_error(OutChannel& report, std::string_view message) {
  write(report, KORVEN_LAYOUT("/,/,A"), message);
  // Needed because a layout keeps an error by itself only when its own text contains ERROR STOP.
  report.keep_error(std::string(message));
}

void write_capacity_error(OutChannel& report) {
  write(report, KORVEN_LAYOUT("/,/,A,/,/"), msg::kTooMuchData);
  report.keep_error(std::string(msg::kTooMuchData));
}

void stop_with_error(OutChannel& report, std::string_view message) {
  write_error(report, message);
  throw AnalysisStop();
}

void stop_with_capacity_error(OutChannel& report) {
  write_capacity_error(report);
  throw AnalysisStop();
}

}  // namespace korven
