#pragma once
// The p-y phase of a problem: user p-y curves, generated p-y curves, or both,
// through the p-y hand-off file into the curve table, with the p-y block of
// the plot data file.

#include <array>
#include <vector>

#include "model/curves.h"
#include "soil/py_model.h"
#include "soil/user_curves.h"

namespace korven {

struct RunContext;

// Driver step 13. p-y option 2: generated curves after any user curves; below
// 2 with user curves: the user curves alone; otherwise no curves.
void build_curve_table(RunContext& ctx);

// Generated curves after the given user curves. The user curves are those of
// the input data file, already read and echoed, or the retained-side springs
// of earth pressure option 4, which the plot data file leaves out.
void generate_curves(RunContext& ctx, const std::vector<UserCurve>& user_curves,
                     bool plot_user_curves);

namespace py {

// One side's points as written to the hand-off file: after the multipliers and
// the active offset.
struct SidePoints {
  std::array<double, kSidePoints> y{};
  std::array<double, kSidePoints> p{};
};

inline constexpr int kCombinedPoints = 2 * kSidePoints - 1;

// The active force at rest as a force per unit length: A(X)/h/r' less the
// model's cohesion term, 0 below the model's floor.
double active_offset(double a, double h, double r, double cohesion_term, double floor);

// The 33-point curve from the backfill side (movement toward the backfill,
// negative y) through (0, PA) to the excavation side. P per unit length.
PyCurve combine_sides(const SidePoints& excavation, const SidePoints& backfill);

// Adds a layer's curves to its integral F(k), curve values v at depths d.
double layer_integral(LayerIntegral rule, const std::array<double, 5>& d,
                      const std::array<double, 5>& v, double layer_bottom);

}  // namespace py

}  // namespace korven
