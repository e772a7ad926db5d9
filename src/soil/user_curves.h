#pragma once
// User p-y curves read from the input data file.

#include <vector>

#include "model/curves.h"

namespace korven {

struct RunContext;

// One user curve as entered: station, multipliers and its points.
struct UserCurve {
  int station = 0;
  double p_multiplier = 1.0;
  double y_multiplier = 1.0;
  std::vector<double> y;  // as entered
  std::vector<double> p;  // as entered
};

// Checks the count (above 400: capacity message; negative: silent end; above
// the table's 200: capacity message), then reads and echoes every curve.
std::vector<UserCurve> read_user_curves(RunContext& ctx, int count);

// Stores user curves in the curve table directly: FROM = TO = STATION,
// CONTD = 1 at or below the excavation surface, else 0; P times h.
void store_user_curves(CurveTable& table, const std::vector<UserCurve>& curves, double h,
                       double excavation_x);

}  // namespace korven
