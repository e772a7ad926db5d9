// The exported entry point: a thin shim over korven::run.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "korven/korven.h"
#include "korven/run.h"

namespace {

// Process exit status of a run stop that carries no code.
constexpr int kStopWithoutCode = 99;

int exit_status_of(const std::optional<std::string>& code) {
  if (!code) return kStopWithoutCode;
  try {
    return std::stoi(*code);
  } catch (...) {
    return kStopWithoutCode;
  }
}

}  // namespace

extern "C" KORVEN_EXPORT int32_t KORVEN_CALL IKORVEN(int32_t first, int32_t second) {
  if (first != KORVEN_ARG_FIRST || second != KORVEN_ARG_SECOND) return KORVEN_RESULT_REFUSED;
  korven::RunResult result;
  try {
    result = korven::run("NAMES.dat");
  } catch (const std::exception& e) {
    std::cerr << "korven: internal error: " << e.what() << '\n';
    return KORVEN_RESULT_NO_FILES;
  }
  switch (result.status) {
    case korven::RunStatus::Completed:
      return KORVEN_RESULT_RUN;
    case korven::RunStatus::FilesUnavailable:
      return KORVEN_RESULT_NO_FILES;
    case korven::RunStatus::RunStopped:
      // The run has closed every channel; the stop ends the host as well.
      if (result.stop_code) std::cerr << *result.stop_code << std::endl;
      std::cerr.flush();
      std::exit(exit_status_of(result.stop_code));
  }
  return KORVEN_RESULT_RUN;
}
