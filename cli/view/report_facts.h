#pragma once
// Facts about each problem that the plot data file does not hold (title,
// outcome in words, iterations, excavation level, water tables), taken from the
// output report when one lies beside the plot data file. Every field is
// optional: a page drawn from a plot data file alone leaves them out.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korven::view {

enum class Outcome { Unknown, Completed, NotClosed, DeflectionExceeded, Other };

struct ProblemFacts {
  std::string heading;  // the problem heading as printed, blanks trimmed, in UTF-8
  std::optional<int> iterations;
  Outcome outcome = Outcome::Unknown;
  std::string outcome_line;  // the report's own outcome text, trimmed
  std::optional<int> stations_exceeded;
  std::optional<bool> generated_curves;  // p-y curves made from soil data
  // Report units: depths in feet (English) or metres.
  std::optional<double> excavation_depth, water_backfill, water_excavation;
  std::vector<std::string> errors;  // error lines that ended the run
};

struct ReportFacts {
  std::vector<ProblemFacts> problems;
  bool end_of_analysis = false;
};

ReportFacts read_report_facts(std::string_view report);

}  // namespace korven::view
