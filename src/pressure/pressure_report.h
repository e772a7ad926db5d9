#pragma once
// Report sections of the earth pressure computation.

#include <cstddef>
#include <vector>

#include "model/pressure.h"

namespace korven {

struct RunContext;

namespace pressure {

void write_wall_information(RunContext& ctx);
void write_surcharge_information(RunContext& ctx);
void write_free_height_warning(RunContext& ctx);
void write_soil_information(RunContext& ctx, const SublayerTable& table);
void write_overburden_table(RunContext& ctx, const SublayerTable& table);
// The coefficient table with the slope warnings before the rows they concern
// (the warnings also go to the iteration monitor file).
void write_coefficient_table(RunContext& ctx, const SublayerTable& table);
void write_layer_table(RunContext& ctx, const std::vector<LayerResultant>& resultants);
void write_water_table(RunContext& ctx, const std::vector<LayerResultant>& resultants,
                       const SublayerTable& table);
// To standard error and the report.
void write_net_force_warning(RunContext& ctx);

// The option's title and the table of depth and active earth pressure.
void write_pressure_table(RunContext& ctx, const std::vector<PressureRow>& rows,
                          const std::vector<std::size_t>& sampled);
void write_soil_above_tip_warning(RunContext& ctx);
// The earth pressure block of the plot data file. Column 2 holds forces per station.
void write_plot_block(RunContext& ctx, const std::vector<PressureRow>& rows,
                      const std::vector<std::size_t>& sampled);

}  // namespace pressure
}  // namespace korven
