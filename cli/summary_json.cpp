/*
 * Turns the digests of a batch of runs into one indented JSON document. The calls nest as the
 * document does: summary_json makes an entry per input, problem_of one per problem, and
 * supports_of and units_of fill the inner tables. A value that does not exist is written as null
 * under its key, so the key stays present. The library keeps object keys sorted, so the order of
 * insertion here does not show in the output.
 */
#include "summary_json.h"

#include <nlohmann/json.hpp>
#include <variant>

#include "korven/columns.h"

namespace korven::cli {

namespace {

using nlohmann::json;

const char* run_name(const InputRun& r) {
  // The run status is looked at after this test, so an input that was not analysed cannot be
  // reported as completed.
  if (!r.analysed) return "not run";
  return r.run_status == RunStatus::RunStopped ? "run stop" : "completed";
}

json extreme(double value, double depth) {
  return json{{"value", value}, {"depth", depth}};
}

// A row per support with every column of the column description; the kind in
// words, and the horizontal force also under the name schema 1 gave it first.
json supports_of(const SupportResults& s) {
  json list = json::array();
  // The length of `kind` sets the number of rows, and the other columns are indexed without a
  // check, so they must be at least as long.
  for (std::size_t i = 0; i < s.kind.size(); ++i) {
    json row = json::object();
    for (const Column<SupportResults>& c : kSupportColumns) {
      std::visit([&](auto member) { row[c.name] = (s.*member)[i]; }, c.member);
    }
    // Set after the column loop, so the word replaces a number stored under the same key. Any code
    // but TieBack reads as a strut.
    row["kind"] = s.kind[i] == static_cast<int>(SupportKindCode::TieBack) ? "tie back" : "strut";
    row["horizontal_force_per_station"] = s.horizontal_force[i];
    list.push_back(std::move(row));
  }
  return list;
}

json units_of(int unit_system) {
  json units = json::object();
  for (const UnitKindInfo& k : kUnitKinds) {
    if (k.kind != UnitKind::None) units[k.key] = unit_label(k.kind, unit_system);
  }
  return units;
}

json problem_of(const ProblemDigest& d) {
  const ProblemSummary& s = d.summary;
  json p{{"problem", s.problem},
         {"title", d.title},
         {"outcome", outcome_name(s.outcome)},
         {"iterations", s.iterations},
         {"unit_system", s.unit_system},
         {"units", units_of(s.unit_system)}};
  p["failure"] = s.outcome == ProblemOutcome::Failed ? json(s.failure) : json();
  // Extremes count as results for a completed problem alone. Null keeps "no result" apart from a
  // true maximum of 0.
  const bool completed = s.outcome == ProblemOutcome::Completed;
  p["max_deflection"] = completed ? extreme(s.max_deflection, s.max_deflection_depth) : json();
  p["max_moment"] = completed ? extreme(s.max_moment, s.max_moment_depth) : json();
  p["max_shear"] = completed ? extreme(s.max_shear, s.max_shear_depth) : json();
  p["max_soil_reaction"] =
      completed ? extreme(s.max_soil_reaction, s.max_soil_reaction_depth) : json();
  p["supports"] = supports_of(d.supports);
  return p;
}

}  // namespace

std::string summary_json(const std::vector<InputRun>& runs, int exit_status,
                         const std::string& version) {
  json inputs = json::array();
  for (const InputRun& r : runs) {
    json problems = json::array();
    for (const ProblemDigest& d : r.problems) problems.push_back(problem_of(d));
    inputs.push_back({{"input", r.input.string()},
                      {"report", r.report.empty() ? json() : json(r.report.string())},
                      {"status", r.status},
                      {"run", run_name(r)},
                      {"stop_code", r.stop_code ? json(*r.stop_code) : json()},
                      {"input_error", r.input_error},
                      {"problems", std::move(problems)}});
  }
  const json doc{{"schema", kSummarySchema},
                 {"korven_version", version},
                 {"status", exit_status},
                 {"inputs", std::move(inputs)}};
  // Invalid UTF-8 in a path or title is replaced rather than thrown on.
  return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace korven::cli
