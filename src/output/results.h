#pragma once
// The results block of a problem in the output report.

#include <string>

namespace korven {

struct RunContext;
struct IterationResult;

// Heading, outcome line (also to the iteration monitor file) and, for a closed
// analysis, the station table and the support tables. Fills the support results
// kept for the plot data file.
void write_results(RunContext& ctx, const IterationResult& result);

// Why a failed solve failed, as its outcome line says it (without the asterisks).
std::string failure_text(const IterationResult& result);

// Force along a support from its horizontal force; 0 for a vertical support.
double force_along_support(double horizontal_force, double angle_degrees);

}  // namespace korven
