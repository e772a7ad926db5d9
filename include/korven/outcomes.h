#pragma once
// The words every client uses for a problem's outcome and a tool's exit status:
// a slug for machines (JSON, page keys, Python enum names in lower case) and
// words for people (console lines, page summaries). Defined once, here.

#include <array>
#include <string_view>

#include "korven/run.h"

namespace korven {

struct OutcomeNames {
  ProblemOutcome outcome;
  std::string_view slug;     // "not-closed"
  std::string_view words;    // "Not closed within tolerance"
  std::string_view console;  // the report's own words where it has them
};

inline constexpr std::array<OutcomeNames, 6> kOutcomeNames{{
    {ProblemOutcome::Completed, "completed", "Completed", "ANALYSIS COMPLETED"},
    {ProblemOutcome::NotClosed, "not-closed", "Not closed within tolerance",
     "NOT CLOSED WITHIN TOLERANCE"},
    {ProblemOutcome::DeflectionExceeded, "deflection-exceeded", "Maximum deflection exceeded",
     "MAX ALLOWABLE DEFLECTION EXCEEDED"},
    {ProblemOutcome::Failed, "failed", "Solution failed", "SOLUTION FAILED"},
    {ProblemOutcome::EchoOnly, "echo-only", "Echo only", "echo only"},
    {ProblemOutcome::NotSolved, "not-solved", "Not solved", "NOT SOLVED"},
}};

constexpr const OutcomeNames& outcome_names(ProblemOutcome o) {
  for (const auto& n : kOutcomeNames) {
    if (n.outcome == o) return n;
  }
  return kOutcomeNames.back();
}

constexpr std::string_view outcome_slug(ProblemOutcome o) {
  return outcome_names(o).slug;
}
constexpr std::string_view outcome_words(ProblemOutcome o) {
  return outcome_names(o).words;
}

}  // namespace korven
