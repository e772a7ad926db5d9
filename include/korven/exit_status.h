#pragma once
// Exit statuses of the korven tool, and how they rank when several runs are
// combined into one: the most severe wins, in the order 64, 73, 66, 3, 1, 2, 0.

#include <array>
#include <cstddef>

namespace korven {

enum class ExitStatus : int {
  Ok = 0,            // every problem completed, or the input was only echoed
  InputError = 1,    // the run ended on an error in the input
  NotConverged = 2,  // not closed, deflection exceeded, or the solution failed
  RunStop = 3,       // a run stop ended the run
  Usage = 64,        // wrong usage, or an invalid SOURCE_DATE_EPOCH
  Incomplete = 65,   // a page was written from an incomplete plot data file
  NoInput = 66,      // the input cannot be read
  Unavailable = 69,  // a file the tool needs is not installed with it (the studio page)
  CantCreate = 73,   // an output file cannot be created
};

// Most severe first.
inline constexpr std::array<ExitStatus, 9> kExitSeverity{
    ExitStatus::Usage,      ExitStatus::Unavailable,  ExitStatus::CantCreate,
    ExitStatus::NoInput,    ExitStatus::Incomplete,   ExitStatus::RunStop,
    ExitStatus::InputError, ExitStatus::NotConverged, ExitStatus::Ok};

constexpr int exit_rank(ExitStatus s) {
  for (int i = 0; i < static_cast<int>(kExitSeverity.size()); ++i) {
    if (kExitSeverity[static_cast<std::size_t>(i)] == s) return i;
  }
  return 0;  // an unknown status is treated as the most severe
}

// The more severe of two statuses.
constexpr ExitStatus worse(ExitStatus a, ExitStatus b) {
  return exit_rank(a) <= exit_rank(b) ? a : b;
}

constexpr int code(ExitStatus s) {
  return static_cast<int>(s);
}

}  // namespace korven
