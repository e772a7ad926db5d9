#pragma once
// The machine-readable summary of `korven run --json` / `--summary FILE`.
// Its schema is documented in docs/summary-json.md.

#include <string>
#include <vector>

#include "batch.h"

namespace korven::cli {

inline constexpr const char* kSummarySchema = "korven-summary/2";

// The summary document of the runs, with the call's exit status.
std::string summary_json(const std::vector<InputRun>& runs, ExitStatus exit_status,
                         const std::string& version);

}  // namespace korven::cli
