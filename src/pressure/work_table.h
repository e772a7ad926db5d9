#pragma once
// The work table: the pressure on the wall at closely spaced depths (one row
// per inch, or per 0.05 m), split into its soil, water and surcharge parts.

#include "model/pressure.h"
#include "pressure/surcharge.h"

namespace korven::pressure {

struct WorkTableInput {
  double free_height = 0.0;  // H
  double xw = 0.0;           // backfill water table
  double xwe = 0.0;          // excavation-side water table
  double gw = 0.0;           // unit weight of water
  bool si = false;
  int option = 2;            // earth pressure option
  double wall_length = 0.0;  // N*h
};

// Rows of sublayer j: NINT of its thickness in row steps.
long long rows_in_sublayer(const Sublayer& s, bool si);

// The row count down to the wall tip, as announced in the hand-off file.
long long rows_to_wall_tip(const SublayerTable& table, bool si, double wall_length);

// The first row and the rows of every sublayer in order. Needs IEXC >= 1.
WorkTable build_work_table(const SublayerTable& table, const WorkTableInput& in,
                           const SurchargePressure& ps);

}  // namespace korven::pressure
