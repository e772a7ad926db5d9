// Analyses an input data file of a free-standing cantilever through the installed
// engine and checks it the way mechanics does: both ends of the wall are free, so
// they carry no moment, and with no support the forces on the wall balance.
//
//   consumer INPUT.dat
#include <korven/analysis.h>
#include <korven/outcomes.h>
#include <korven/version.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Counts failed checks so that one run reports them all. main turns any count above zero into exit
// status 1.
int failures = 0;

// Reports and carries on. Where later code depends on the condition, main tests it again and
// returns.
void check(bool ok, std::string_view what) {
  if (!ok) {
    std::cerr << "consumer: FAILED: " << what << '\n';
    ++failures;
  }
}

// Largest absolute value, or 0 for an empty column.
double largest(const std::vector<double>& column) {
  double m = 0.0;
  for (double v : column) m = std::max(m, std::abs(v));
  return m;
}

}  // namespace

// Exit status 2 means wrong usage or an unreadable file, 1 a failed check, 0 that all passed.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: consumer INPUT.dat\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "consumer: cannot read " << argv[1] << '\n';
    return 2;
  }
  std::ostringstream text;
  text << in.rdbuf();

  korven::AnalysisOptions options;
  // Plot and monitor output are not looked at here. The report option keeps its default because a
  // check below searches the report text.
  options.plot = false;
  options.monitor = false;
  const korven::Analysis analysis = korven::analyse(text.str(), options);

  check(analysis.status == korven::RunStatus::Completed && !analysis.input_error,
        "the run completes: " + analysis.message);
  check(analysis.problems.size() == 1, "one problem");
  // front() on an empty list is undefined, so this cannot be left to check().
  if (analysis.problems.size() != 1) return 1;
  const korven::ProblemResult& problem = analysis.problems.front();
  check(korven::outcome_slug(problem.summary.outcome) == "completed", "the iteration closes");
  check(analysis.report && analysis.report->find("ANALYSIS COMPLETED") != std::string::npos,
        "the report says the analysis completed");
#ifdef KORVEN_PACKAGE_VERSION
  check(std::string_view(korven::kVersion) == KORVEN_PACKAGE_VERSION,
        "the header's version is the package's");
#endif

  const korven::StationTable& s = problem.stations;
  // Stations sit at both ends of every increment: 10 increments give 11 rows.
  check(s.moment.size() == static_cast<std::size_t>(problem.increments) + 1, "a row per station");
  if (s.moment.size() < 2) return 1;
  const double moment = largest(s.moment);
  check(moment > 0.0, "the wall is loaded");
  // The tolerance scales with the largest moment, so it holds in any units: for 5000 the ends may
  // carry 0.005.
  check(std::abs(s.moment.front()) <= 1e-6 * moment, "no moment at the free head");
  check(std::abs(s.moment.back()) <= 1e-6 * moment, "no moment at the free toe");
  double sum = 0.0, total = 0.0;
  // The signed sum should cancel while the absolute sum gives the scale. Forces 600, -400 and -200
  // sum to 0 against a total of 1200, which allows 1.2.
  for (double f : s.net_force) {
    sum += f;
    total += std::abs(f);
  }
  check(total > 0.0 && std::abs(sum) <= 1e-3 * total, "the forces on the wall balance");
  if (failures) std::cerr << "consumer: sum of the net forces " << sum << " of " << total << '\n';
  // Compared exactly: the summary must hold the very value found in the table, not a rounded one.
  check(problem.summary.max_moment == moment, "the summary's largest moment is the table's");

  if (failures) return 1;
  std::cout << "consumer: korven " << korven::kVersion << ", " << argv[1] << ": "
            << problem.summary.iterations << " iterations, largest moment " << moment << ' '
            << problem.units.moment << '\n';
  return 0;
}
