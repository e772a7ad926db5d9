#include "pressure/envelopes.h"

#include <cmath>
#include <cstddef>

#include "model/soil.h"
#include "pressure/constants.h"

namespace korven::pressure {

namespace {

// 3.9, as the single-precision product of 3 and 1.3 (not the nearest float to 3.9).
constexpr double kSingleSupportFactor = 3.8999998569488525;
constexpr double kMultipleSupportFactor = static_cast<double>(1.3F);
constexpr double kSandFactor = static_cast<double>(0.65F);
constexpr double kQuarterPi = static_cast<double>(0.7853979F);
constexpr double kNoFriction = static_cast<double>(1.0E-10F);
constexpr double kSoftClayStabilityNumber = 6.0;

// A ratio whose denominator vanishes only for a wall without free height or
// with supports that leave no effective height; no envelope is drawn then.
double ratio(double numerator, double denominator) {
  return denominator != 0.0 ? numerator / denominator : 0.0;
}

bool soft_clay_first(const SublayerTable& table) {
  return table.count() > 0 && table.at(1).type == kSoftClay;
}

// The surface pressure part of an envelope ordinate: the share of v that the
// uniform surface pressure of the top sublayer makes of the plateau.
double surface_share(const SublayerTable& table, double v, double pn) {
  if (pn == 0.0) return 0.0;
  const Sublayer& s1 = table.at(1);
  return s1.sigv * s1.ka * s1.fmod * v / pn;
}

// Columns 7 to 9 of a row below the first: the net soil pressure split into
// its surface pressure part and the rest, and the net water pressure.
void split_net_pressure(PressureRow& row, double anet, double wnet, double qa) {
  if (anet >= qa) {
    row.col(7) = anet - qa;
    row.col(9) = qa;
  } else {
    row.col(7) = 0.0;
    row.col(9) = anet;
  }
  row.col(8) = wnet;
}

void apply_fhwa_row(PressureRow& row, const Envelope& env, double wnet) {
  const double z = row.depth();
  row.col(2) = envelope_pressure(env.shape, env.pa, z);
  row.col(11) = envelope_pressure(env.shape, env.pn, z);
  row.col(12) = row.col(11) + row.col(10) + wnet;
}

// Options 5 and 6: the envelope takes the water pressure in with the soil.
void apply_clay_row(PressureRow& row, const Envelope& env, const SublayerTable& table) {
  const double z = row.depth();
  const double v = envelope_pressure(env.shape, env.pn, z);
  const double qv = surface_share(table, v, env.pn);
  row.col(2) = envelope_pressure(env.shape, env.pa, z);
  row.col(11) = v;
  row.col(12) = v + row.col(10);
  row.col(9) = qv;
  row.col(7) = v - qv;
  row.col(8) = 0.0;
}

void join_water_to_soil(PressureRow& row) {
  row.col(7) += row.col(8);
  row.col(8) = 0.0;
  row.col(11) = 0.0;
}

}  // namespace

bool is_envelope_option(int option) {
  return option == kFhwaEnvelope || option == kUniformClayEnvelope ||
         option == kTerzaghiPeckEnvelope;
}

double envelope_pressure(const EnvelopeShape& shape, double p, double z) {
  if (z < shape.rise && shape.rise > 0.0) return p * z / shape.rise;
  const double plateau_end = shape.rise + shape.plateau;
  // Without a falling part the plateau reaches the excavation level.
  if (z <= plateau_end || shape.fall <= 0.0) return p;
  return p - (z - plateau_end) * p / shape.fall;
}

SupportLevels support_levels(const SupportTable& supports) {
  return {supports.first_support_depth, supports.last_support_depth, supports.record_total};
}

EnvelopeShape anchored_wall_shape(double free_height, const SupportLevels& s) {
  const double h = free_height;
  EnvelopeShape shape;
  shape.rise = 2.0 * s.first / 3.0;
  if (s.records < 2) {
    shape.plateau = h / 3.0;
    shape.fall = 2.0 * (h - s.first) / 3.0;
  } else {
    shape.fall = 2.0 * (h - s.last) / 3.0;
    shape.plateau = h - shape.rise - shape.fall;
  }
  return shape;
}

double fhwa_ordinate(double integral, double free_height, const SupportLevels& s) {
  const double h = free_height;
  if (s.records == 1) return ratio(kSingleSupportFactor * integral, 2.0 * h);
  if (s.records >= 2) {
    const double effective_height = h - ((h - s.last) + s.first) / 3.0;
    return ratio(kMultipleSupportFactor * integral, effective_height);
  }
  return 0.0;
}

SoilAverages free_height_averages(const SublayerTable& table, double free_height) {
  double weight = 0.0;  // running total of GAMMA*t down to the sublayer's bottom
  double cohesion = 0.0;
  double friction = 0.0;
  double sand = 0.0;
  for (int j = 1; j < table.iexc; ++j) {
    const Sublayer& s = table.at(j);
    const double t = s.thick;
    weight += s.gamma * t;
    if (s.phi >= kNoFriction) {
      const double phi = s.phi / kDegreesPerRadian;
      cohesion += t * weight * std::tan(phi);
      friction += t * phi;
    } else {
      cohesion += t * s.c;
      // The friction equivalent of the cohesion under the weight above.
      friction += t * std::atan2(s.c, t * weight);
    }
    if (s.phi > kNoFriction) sand += t;
  }
  SoilAverages a;
  a.unit_weight = ratio(weight, free_height);
  a.sand_fraction = ratio(sand, free_height);
  a.cohesion = ratio(cohesion, free_height);
  a.friction = ratio(friction, free_height);
  return a;
}

Envelope fhwa_envelope(const WorkTable& work, double free_height, const SupportLevels& s) {
  Envelope env;
  env.shape = anchored_wall_shape(free_height, s);
  env.pa = fhwa_ordinate(work.tla, free_height, s);
  env.pn = fhwa_ordinate(work.tln, free_height, s);
  return env;
}

Envelope uniform_clay_envelope(const SublayerTable& table, const WorkTable& work,
                               double free_height, const SupportLevels& s) {
  const double h = free_height;
  Envelope env;
  if (soft_clay_first(table)) {
    env.shape = {0.25 * h, 0.75 * h, 0.0};
  } else {
    env.shape = anchored_wall_shape(h, s);
  }
  env.pa = fhwa_ordinate(work.tla, h, s);
  // The vertical stress at the excavation level with the given coefficient of
  // the soil below it; the sublayer list always starts a sublayer there.
  if (table.iexc >= 1) {
    const Sublayer& below = table.at(table.iexc);
    env.pn = below.fmod * below.ka * below.sigv;
  }
  return env;
}

Envelope terzaghi_peck_envelope(const SublayerTable& table, const WorkTable& work,
                                double free_height) {
  const double h = free_height;
  const SoilAverages avg = free_height_averages(table, h);
  Envelope env;
  env.pa = ratio(kSingleSupportFactor * work.tla, 2.0 * h);
  if (avg.sand_fraction >= 0.5) {
    const double t = std::tan(kQuarterPi - avg.friction / 2.0);
    env.pn = kSandFactor * avg.unit_weight * h * t * t;
    env.shape = {0.0, h, 0.0};
  } else {
    env.pn = avg.unit_weight * h - 2.0 * avg.cohesion;
    const bool soft =
        avg.cohesion <= 0.0 || avg.unit_weight * h / avg.cohesion >= kSoftClayStabilityNumber;
    env.shape =
        soft ? EnvelopeShape{0.25 * h, 0.75 * h, 0.0} : EnvelopeShape{0.25 * h, 0.5 * h, 0.25 * h};
  }
  if (table.count() > 0) env.pn *= table.at(1).fmod;
  return env;
}

void apply_envelope(WorkTable& work, const SublayerTable& table, int option, double free_height,
                    const SupportLevels& s) {
  if (!is_envelope_option(option) || work.rows.empty()) return;
  Envelope env;
  if (option == kFhwaEnvelope) {
    env = fhwa_envelope(work, free_height, s);
  } else if (option == kUniformClayEnvelope) {
    env = uniform_clay_envelope(table, work, free_height, s);
  } else {
    env = terzaghi_peck_envelope(table, work, free_height);
  }
  const std::size_t last_above = static_cast<std::size_t>(work.last_above_excavation);
  for (std::size_t i = 1; i < work.rows.size(); ++i) {
    PressureRow& row = work.rows[i];
    split_net_pressure(row, work.anet[i], work.wnet[i], work.qa[i]);
    const bool above = i < last_above;  // rows 2 to r_E
    if (option == kFhwaEnvelope) {
      if (above) apply_fhwa_row(row, env, work.wnet[i]);
    } else if (above) {
      apply_clay_row(row, env, table);
    } else {
      join_water_to_soil(row);
    }
    for (double& v : row.values) v = unsigned_zero(v);
  }
}

}  // namespace korven::pressure
