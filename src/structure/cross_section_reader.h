#pragma once
// Reading of the cross-section records.

namespace korven {
struct RunContext;
}

namespace korven::structure {

// Resets cross sections 1..NXSEC, reads their records, and sets EI at both
// ends and the equivalent diameter of each. NXSEC is checked by the caller.
void read_cross_sections(RunContext& ctx);

}  // namespace korven::structure
