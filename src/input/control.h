#pragma once
// Control records, their echo, and the specified deflections and slopes.

namespace korven {

struct RunContext;

// Fifteen integers; the unit-system code is reset to English before the read.
void read_first_control_record(RunContext& ctx);
// Selects the unit labels; any code other than 1 or 2 is rejected.
void select_unit_labels(RunContext& ctx);
// Echo of the first control record, the second record and its geometry echo.
// Stops the analysis (AnalysisStop) for a negative KMAXIT.
void read_control_parameters(RunContext& ctx);
// Resets the condition codes, then reads, checks and echoes NDEFL records.
void read_specified_deflections(RunContext& ctx);

}  // namespace korven
