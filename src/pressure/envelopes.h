#pragma once
// Apparent-pressure envelopes of anchored and braced walls: above the
// excavation level the computed pressure gives way to a trapezoid (FHWA, a
// uniform clay layer, or Terzaghi and Peck).

#include "model/pressure.h"
#include "model/supports.h"
#include "pressure/constants.h"

namespace korven::pressure {

bool is_envelope_option(int option);

// A trapezoid over the free height: rising from 0 over `rise`, constant over
// `plateau`, falling back to 0 over `fall`.
struct EnvelopeShape {
  double rise = 0.0;
  double plateau = 0.0;
  double fall = 0.0;
};

// The ordinate at depth z of the trapezoid whose plateau is `p`.
double envelope_pressure(const EnvelopeShape& shape, double p, double z);

// What the supports of the wall tell the envelopes.
struct SupportLevels {
  double first = 0.0;  // depth of the first support
  double last = 0.0;   // depth of the last support
  int records = 0;     // stiffness-and-load, restraint, tie back and strut records
};

SupportLevels support_levels(const SupportTable& supports);

// Rise over two thirds of the first support depth, fall over two thirds of
// the height below the last support (below the first when there is only one).
EnvelopeShape anchored_wall_shape(double free_height, const SupportLevels& s);

// The FHWA plateau for an active thrust `integral` over the free height:
// 1.3 times the thrust over the effective height; 0 without supports.
double fhwa_ordinate(double integral, double free_height, const SupportLevels& s);

// Soil properties averaged over the free height (Terzaghi and Peck).
struct SoilAverages {
  double unit_weight = 0.0;    // total
  double sand_fraction = 0.0;  // share of the free height in soil with friction
  double cohesion = 0.0;
  double friction = 0.0;  // radians
};

SoilAverages free_height_averages(const SublayerTable& table, double free_height);

struct Envelope {
  EnvelopeShape shape;
  double pa = 0.0;  // plateau of the total pressure (column 2)
  double pn = 0.0;  // plateau of the soil pressure that loads the wall
};

Envelope terzaghi_peck_envelope(const SublayerTable& table, const WorkTable& work,
                                double free_height);
Envelope uniform_clay_envelope(const SublayerTable& table, const WorkTable& work,
                               double free_height, const SupportLevels& s);
Envelope fhwa_envelope(const WorkTable& work, double free_height, const SupportLevels& s);

// Rewrites the work table rows of an envelope option: the rows above the
// excavation level carry the envelope, and columns 7 to 9 of every row the
// parts on which the net pressure is built.
void apply_envelope(WorkTable& work, const SublayerTable& table, int option, double free_height,
                    const SupportLevels& s);

}  // namespace korven::pressure
