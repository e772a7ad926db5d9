/*
 * Turns the stresses and coefficients of the sublayers above the excavation level into forces per
 * unit width and the depths where they act. sublayer_resultant gives the earth forces of one
 * sublayer, add_water_resultants then fills pw1 and pw2 in the same entries, and net_active_force
 * adds everything up, so it has to come last.
 */
#include "pressure/layer_pressures.h"

#include "pressure/constants.h"

namespace korven::pressure {

LayerResultant sublayer_resultant(const SublayerTable& table, int j, const WaterTable& water,
                                  double surcharge_force) {
  const Sublayer& s = table.at(j);
  const double t = s.thick;
  const double sigma_top = s.sigv;
  const double sigma_bottom = table.at(j + 1).sigv;  // j lies above the excavation sublayer
  const double ck = 2.0 * s.c * s.ska;
  const double gamma_eff = s.beloww && s.drained ? s.gamma - water.gw : s.gamma;

  LayerResultant r;
  r.pa1 = t * sigma_top * s.ka * s.fmod + surcharge_force;
  r.z1 = s.ztop + t / 2.0;
  r.pa2 = s.ka * 0.5 * s.fmod * t * t * gamma_eff;
  r.z2 = s.ztop + 2.0 * t / 3.0;
  r.pa3 = -t * ck * s.fmod;
  // With ka * sigma_top = 2, ck = 5, ka * sigma_bottom = 9 and t = 7, pb is 4 and span is 3 + 4 =
  // 7, so the lowest 4 of the 7 are loaded and pa4 is 8 * fmod.
  if (r.pa1 + r.pa3 < 0.0) {
    // Cohesion holds the top of the sublayer off the wall: only the part
    // below the depth of zero net pressure pushes.
    const double pb = s.ka * sigma_bottom - ck;
    const double span = (ck - s.ka * sigma_top) + pb;
    const double t_loaded = span != 0.0 ? t * pb / span : 0.0;
    r.pa1 = r.pa2 = r.pa3 = 0.0;
    r.pa4 = pb > 0.0 ? s.fmod * 0.5 * t_loaded * pb : 0.0;
    r.z3 = table.top(j + 1) - t_loaded / 3.0;
  }
  r.pa3 = unsigned_zero(r.pa3);
  return r;
}

bool water_above_excavation(const SublayerTable& table) {
  return table.iwt >= 1 && table.iwt < table.iexc;
}

void add_water_resultants(SublayerTable& table, const WaterTable& water,
                          std::vector<LayerResultant>& resultants) {
  if (!water_above_excavation(table)) return;
  table.water_switch = true;
  for (int j = table.iwt; j < table.iexc; ++j) {
    const Sublayer& s = table.at(j);
    if (!s.drained || !s.beloww) continue;
    LayerResultant& r = resultants.at(static_cast<std::size_t>(j - 1));
    // Entry j - 1 belongs to sublayer j. Both water forces are stored negative and
    // net_active_force subtracts them, so they add to the push of the soil.
    r.pw1 = unsigned_zero(-(s.ztop - water.xw) * water.gw * s.thick * s.fmod);
    r.pw2 = unsigned_zero(-s.fmod * (water.gw / 2.0) * s.thick * s.thick);
  }
}

double net_active_force(const std::vector<LayerResultant>& resultants) {
  double f = 0.0;
  for (const LayerResultant& r : resultants) f += r.pa1 + r.pa2 + r.pa3 + r.pa4 - r.pw1 - r.pw2;
  return f;
}

}  // namespace korven::pressure
