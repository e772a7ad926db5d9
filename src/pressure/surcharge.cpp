/*
 * Computes the lateral pressure that point, line and strip surcharges put on the wall.
 * SurchargePressure sums every entry of a list at a depth snapped to a grid of 200 steps over the
 * wall length. The other path reduces the list to one record with single_surcharges, which
 * sublayer_surcharge_force integrates over a thickness. Both use the same three load formulas.
 */
#include "pressure/surcharge.h"

#include <cmath>

#include "pressure/constants.h"

namespace korven::pressure {

namespace {

constexpr double kPointFar = static_cast<double>(1.77F);
constexpr double kPointNear = static_cast<double>(0.28F);
constexpr double kLineNear = static_cast<double>(0.203F);
constexpr double kNearSquared = static_cast<double>(0.16F);
constexpr double kNearLimit = static_cast<double>(0.4F);
constexpr int kGridSteps = 200;

double cube(double x) {
  return x * x * x;
}

}  // namespace

double point_load_pressure(double load, double m, double z, double h) {
  const double n = z / h;
  // From 0.4 down the pressure no longer depends on m. The two forms nearly meet there: 1.77 *
  // 0.16 = 0.283 against 0.28.
  if (m > kNearLimit) {
    return kPointFar * load * m * m * n * n / (h * h * cube(m * m + n * n));
  }
  return kPointNear * load * n * n / (h * h * cube(kNearSquared + n * n));
}

double line_load_pressure(double load, double m, double z, double h) {
  const double n = z / h;
  if (m > kNearLimit) {
    const double s = m * m + n * n;
    return 4.0 * load * m * m * n / (kPi * h * s * s);
  }
  const double s = kNearSquared + n * n;
  return kLineNear * load * n / (h * s * s);
}

double strip_load_pressure(double stress, double hdist, double width, double z) {
  // Angles from the vertical to the near and far edge of the strip, so z must be above zero. With
  // hdist 10, width 4 and z 8 they are 45 and 56.3 degrees, and the pressure is about 0.15 of the
  // stress.
  const double theta1 = std::atan((hdist - width / 2.0) / z);
  const double theta2 = std::atan((hdist + width / 2.0) / z);
  const double beta = theta2 - theta1;
  return (2.0 * stress / kPi) * (beta - std::sin(beta) * std::cos(theta1 + theta2));
}

// Only the address of the list is kept, so the list must outlive this object. The free height is a
// divisor later, hence the `defined_` flag that makes at() return zero when it is too small.
SurchargePressure::SurchargePressure(const std::vector<Surcharge>& list, double free_height,
                                     double wall_length)
    : list_(&list),
      h_(free_height),
      step_(wall_length / kGridSteps),
      defined_(free_height >= kNoFreeHeight) {}

double SurchargePressure::entry_pressure(const Surcharge& s, double zk) const {
  const double m = s.hdist / h_;
  switch (s.type) {
    case kLineLoad:
      return line_load_pressure(s.load(), m, zk, h_);
    case kStripLoad:
      return strip_load_pressure(s.load(), s.hdist, s.width, zk);
    default:
      return point_load_pressure(s.load(), m, zk, h_);
  }
}

double SurchargePressure::at(double z) const {
  if (!defined_ || list_->empty() || !(step_ > 0.0)) return 0.0;
  double total = 0.0;
  for (const Surcharge& s : *list_) {
    const double zs = z + s.vdist;
    if (!(zs > step_)) continue;  // no grid depth above the point
    // The deepest grid depth strictly above the point, at most the wall length.
    const double guess = std::floor(zs / step_);
    // The division can round across a grid depth, so the loops below correct the guess. With a
    // step of 1 and zs = 10 the guess is 10, which is not strictly above the point, and k becomes
    // 9.
    int k = guess > kGridSteps ? kGridSteps : static_cast<int>(guess);
    while (k >= 1 && k * step_ >= zs) --k;
    while (k < kGridSteps && (k + 1) * step_ < zs) ++k;
    if (k >= 1) total += entry_pressure(s, k * step_);
  }
  return total;
}

SurchargeRecord single_surcharges(const SurchargeData& data) {
  SurchargeRecord r = data.record;
  // Each recognised entry overwrites the one before and zeroes the other two magnitudes, so the
  // last one wins. An empty list returns the record unchanged.
  for (const Surcharge& s : data.list) {
    if (s.type != kPointLoad && s.type != kLineLoad && s.type != kStripLoad) continue;
    r.p0 = s.type == kPointLoad ? s.mag : 0.0;
    r.ql0 = s.type == kLineLoad ? s.mag : 0.0;
    r.qs0 = s.type == kStripLoad ? s.mag : 0.0;
    r.x0 = s.hdist;
    if (s.type == kStripLoad) r.b0 = s.width;
  }
  return r;
}

double sublayer_surcharge_force(const SurchargeRecord& single, double free_height, double t) {
  if (free_height < kNoFreeHeight) return 0.0;
  const double m = single.x0 / free_height;
  const double dt = t / 10.0;
  double force = 0.0;
  for (int k = 1; k <= 10; ++k) {
    // The pressure is taken at the lower end of each of ten slices: t = 5 gives depths 0.5, 1.0,
    // ... 5.0. Depth zero, where the strip formula would divide by zero, is not used.
    const double z = k * dt;
    double p = 0.0;
    if (single.p0 > kNoSurcharge) p += point_load_pressure(single.p0, m, z, free_height);
    if (single.ql0 > kNoSurcharge) p += line_load_pressure(single.ql0, m, z, free_height);
    if (single.qs0 > kNoSurcharge) p += strip_load_pressure(single.qs0, single.x0, single.b0, z);
    force += p * dt;
  }
  return force;
}

}  // namespace korven::pressure
