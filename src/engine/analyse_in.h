#pragma once
// The in-memory analysis in a context the caller keeps, for the engine's own
// callers that need more of the run than korven::Analysis holds.

#include <functional>
#include <string_view>

#include "korven/analysis.h"
#include "run/run_context.h"

namespace korven {

// korven::analyse in `ctx`; `before_run`, when set, is called once the input
// is in place and before the first record is read.
Analysis analyse_in(RunContext& ctx, std::string_view input_text, const AnalysisOptions& options,
                    const std::function<void(RunContext&)>& before_run);

}  // namespace korven
