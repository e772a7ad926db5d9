#include "soil/soil_layers.h"

#include <cstddef>

#include "run/messages.h"
#include "run/run_context.h"
#include "run/stops.h"
#include "report/layout.h"

namespace korven {

namespace {

// A cyclic analysis without a number of cycles uses this many.
constexpr double kDefaultCycles = 100.0;

void clear(SoilValues& v, double SoilValues::*member) {
  v.*member = 0.0;
}

void clear_both(SoilLayer& layer, double SoilValues::*member) {
  clear(layer.top, member);
  clear(layer.bottom, member);
}

void read_values(RunContext& ctx, const deck::Record& record, SoilValues& v) {
  ctx.in().read(record, {v.gamma, v.c, v.phi, v.e50, v.k, v.f6});
}

// A slash in a record leaves the unread fields as they were, so every read
// starts from what the same layer held before.
void read_layer(RunContext& ctx, SoilLayer& layer, int index) {
  double x_bottom = layer.x_top + layer.thick;
  ctx.in().read(deck::kLayer, {layer.type, layer.x_top, x_bottom});
  read_values(ctx, deck::kLayerTop, layer.top);
  read_values(ctx, deck::kLayerBottom, layer.bottom);
  if (x_bottom < layer.x_top) {
    write(ctx.report,
          KORVEN_LAYOUT("/,/,'     ERROR STOP -- SOIL LAYER ',I0,': X AT THE BOTTOM',1P,E11.3,"
                        "' LIES ABOVE X AT THE TOP',1P,E11.3"),
          index, x_bottom, layer.x_top);
    throw AnalysisStop();
  }
  layer.thick = x_bottom - layer.x_top;
  zero_unused_values(layer);
}

}  // namespace

void zero_unused_values(SoilLayer& layer) {
  switch (layer.type) {
    case kSoftClay:
    case kStiffClayWithoutFreeWater:
      clear_both(layer, &SoilValues::phi);
      clear_both(layer, &SoilValues::k);
      break;
    case kStiffClayWithFreeWater:
    case kWeakRock:
      clear_both(layer, &SoilValues::phi);
      break;
    case kSand:
      clear_both(layer, &SoilValues::c);
      clear_both(layer, &SoilValues::e50);
      break;
    case kRock:
      clear_both(layer, &SoilValues::phi);
      clear_both(layer, &SoilValues::e50);
      clear_both(layer, &SoilValues::k);
      break;
    default:
      break;
  }
}

void read_modification_factors(RunContext& ctx) {
  ModificationFactors& f = ctx.py_factors;
  const int count = ctx.control.npymf;
  std::vector<ModificationFactor> previous = std::move(f.rows);
  f.rows.clear();
  if (count <= 0) return;
  ctx.driver.reading = "the p-y modification factors";
  ctx.in().read(deck::kPyFactorMode, {f.mode});
  // Rows are added as they are read, so a huge count ends at the end of the file.
  for (int i = 0; i < count; ++i) {
    const auto index = static_cast<std::size_t>(i);
    ModificationFactor row = index < previous.size() ? previous[index] : ModificationFactor{};
    ctx.in().read(deck::kPyFactor, {row.depth, row.p_factor, row.y_factor});
    f.rows.push_back(row);
  }
}

void read_soil_layers(RunContext& ctx) {
  SoilLayers& soil = ctx.soil;
  ctx.driver.reading = "the soil layers";
  int nlayer = static_cast<int>(soil.layers.size());
  ctx.in().read(deck::kSoil, {nlayer, soil.loading, soil.ncycles});
  if (nlayer > kMaxSoilLayers) stop_with_capacity_error(ctx.report);
  if (nlayer < 0) {
    write(ctx.report,
          KORVEN_LAYOUT("/,/,'     ERROR STOP -- NUMBER OF SOIL LAYERS ',I0,' IS NEGATIVE'"),
          nlayer);
    throw AnalysisStop();
  }
  if (soil.loading == 0 && soil.ncycles < 1.0e-6) soil.ncycles = kDefaultCycles;

  // Fields a short record leaves unread keep the values of the layer before;
  // the table itself changes only once every layer is read.
  std::vector<SoilLayer> layers = soil.layers;
  layers.resize(static_cast<std::size_t>(nlayer));
  for (int i = 0; i < nlayer; ++i) {
    read_layer(ctx, layers[static_cast<std::size_t>(i)], i + 1);
  }
  soil.layers = std::move(layers);
}

}  // namespace korven
