#pragma once
// The finite-difference beam-column: one pentadiagonal system over stations
// -1..N+1, solved by a forward recursion and a back substitution.

#include "model/control.h"
#include "model/wall_model.h"

namespace korven {

inline constexpr int kNoStation = -999;

// A pivot at or below this fraction of its row's largest coefficient is taken
// as zero: the elimination has cancelled the equation down to rounding.
inline constexpr double kSingularPivotRatio = 1.0e-11;

// What the back substitution saw over stations 0..N, against the deflections
// the model held before the solve.
struct SolveStats {
  double largest_change = 0.0;        // largest |new y - old y|; NaN when a deflection is NaN
  int change_count = 0;               // stations whose change exceeds the closure tolerance
  int excess_count = 0;               // stations whose |y| exceeds the maximum allowable deflection
  int singular_station = kNoStation;  // first station whose pivot is zero or negligible
  int non_finite_station = kNoStation;  // first station of -1..N+1 whose y is not finite
  bool solved() const { return singular_station == kNoStation && non_finite_station == kNoStation; }
};

// Once per problem, before the stiffness and load data: EI, base Q, base S, T,
// R and -P to zero at every station, A, B, C to zero at -3 and -2, y to zero
// at N+2 and N+3, and the torque couple list emptied. The condition codes and
// the specified deflections are left alone.
void reset_model(WallModel& wall, int n);

// Solves with the working Q and S for y at stations -1..N+1. Allocates nothing.
// Throws std::out_of_range when N lies outside 1..408 or h is not positive.
SolveStats solve(WallModel& wall, const ControlParameters& control);

// Slope, moment, shear and net force per station (torque couples taken out of
// the shear and net force), and the result rows of stations 0..N.
void derive_station_results(WallModel& wall, const ControlParameters& control);

// The first station of 0..N whose reported results (deflection, slope, moment,
// shear, net force, EI, soil reaction) are not all finite, or kNoStation.
int first_non_finite_result(const WallModel& wall, int n);

}  // namespace korven
