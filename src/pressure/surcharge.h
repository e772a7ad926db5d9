#pragma once
// Lateral pressure on the wall from point, line and strip loads on the
// backfill surface (elastic theory, as modified for walls).

#include <vector>

#include "model/pressure.h"

namespace korven::pressure {

// Pressure of one load at depth z below the load level, for a free height H.
// m = HDIST/H selects the near-wall form of the point and line formulas.
double point_load_pressure(double load, double m, double z, double h);
double line_load_pressure(double load, double m, double z, double h);
double strip_load_pressure(double stress, double hdist, double width, double z);

// PS(z): the lateral pressure of the surcharge list on a wall of length L with
// free height H, evaluated on the grid of L/200 steps above each load's depth.
class SurchargePressure {
 public:
  SurchargePressure(const std::vector<Surcharge>& list, double free_height, double wall_length);
  double at(double z) const;
  // False when H is too small for the formulas; the list then exerts nothing.
  bool defined() const { return defined_; }

 private:
  double entry_pressure(const Surcharge& s, double zk) const;

  const std::vector<Surcharge>* list_;
  double h_;
  double step_;
  bool defined_;
};

// The surcharge record's single loads as the layer table uses them: each list
// entry of a known kind replaces them in turn, so the last one counts.
SurchargeRecord single_surcharges(const SurchargeData& data);

// Lateral force of the single loads on a sublayer of thickness t, summed over
// ten points with the depth counted from the sublayer top.
double sublayer_surcharge_force(const SurchargeRecord& single, double free_height, double t);

}  // namespace korven::pressure
