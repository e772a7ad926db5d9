// Earth pressure for a 30 m wall in 10 soil layers (SI): the work table
// (601 rows down to the tip, 801 in all), the station loads, and the whole
// generation with its report and hand-off file.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run/run_context.h"
#include "pressure/constants.h"
#include "pressure/earth_pressure.h"
#include "pressure/pressure_table.h"
#include "pressure/sublayers.h"
#include "pressure/surcharge.h"
#include "pressure/work_table.h"
#include "report/units.h"

namespace {

using namespace korven;

// Times earth pressure work at three depths on one fixed wall: building the work table, turning a
// finished table into station loads, and the whole generation through a RunContext. The first two
// call the pressure functions directly on the output of sublayers() and work_input(). The third
// fills a context with the same soil, surcharges and water levels, so a change to the wall must be
// made in both places.
constexpr double kH = 8.0;    // excavation level
constexpr double kXw = 3.0;   // backfill water table
constexpr double kXwe = 9.0;  // excavation-side water table
constexpr int kIncrements = 120;
constexpr double kIncrement = 0.25;

SoilLayers ten_layers() {
  SoilLayers soil;
  for (int i = 0; i < 10; ++i) {
    SoilLayer l;
    // Layers 0, 3, 6 and 9 are clay, the other six sand.
    l.type = i % 3 == 0 ? kSoftClay : kSand;
    // Layers meet without gaps, from 0 to 40 m, so the soil reaches 10 m below the 30 m wall.
    l.x_top = 4.0 * i;
    l.thick = 4.0;
    // The second value is set for clay only and the third for sand only: layer 3 gets 17.9, 35, 0
    // and layer 4 gets 18.2, 0, 34.
    l.top = {17.0 + 0.3 * i,
             l.type == kSand ? 0.0 : 20.0 + 5.0 * i,
             l.type == kSand ? 30.0 + i : 0.0,
             0.0,
             0.0,
             0.0};
    // Equal top and bottom values keep the properties constant through the layer.
    l.bottom = l.top;
    soil.layers.push_back(l);
  }
  return soil;
}

std::vector<Surcharge> surcharges() {
  const Surcharge strip{.type = kStripLoad, .mag = 20.0, .hdist = 3.0, .width = 2.0, .factor = 1.0};
  const Surcharge line{.type = kLineLoad, .mag = 20.0, .hdist = 5.0, .width = 2.0, .factor = 1.0};
  return {strip, line};
}

pressure::WorkTableInput work_input() {
  pressure::WorkTableInput in;
  in.free_height = kH;
  in.xw = kXw;
  in.xwe = kXwe;
  in.gw = pressure::kWaterUnitWeightSi;
  in.si = true;
  in.wall_length = kIncrements * kIncrement;
  return in;
}

SublayerTable sublayers() {
  // The table must exist before the next two calls, which fill in overburden and coefficients on
  // the same object.
  SublayerTable t = pressure::build_sublayers(ten_layers(), kH, kXw, 1.0);
  pressure::compute_overburden(t, 10.0, kXw, pressure::kWaterUnitWeightSi);
  pressure::compute_coefficients(t, 0.0, kH, 2);
  t.water_switch = true;
  return t;
}

void BM_WorkTable(benchmark::State& state) {
  const std::vector<Surcharge> list = surcharges();
  const pressure::WorkTableInput in = work_input();
  for (auto _ : state) {
    // Rebuilt in every iteration, so the sublayer and surcharge set-up count towards the measured
    // time, unlike in BM_StationLoads.
    const SublayerTable t = sublayers();
    const pressure::SurchargePressure ps(list, kH, in.wall_length);
    WorkTable work = pressure::build_work_table(t, in, ps);
    benchmark::DoNotOptimize(work.rows.data());
  }
}
BENCHMARK(BM_WorkTable);

void BM_StationLoads(benchmark::State& state) {
  const std::vector<Surcharge> list = surcharges();
  const pressure::WorkTableInput in = work_input();
  const WorkTable work = pressure::build_work_table(
      sublayers(), in, pressure::SurchargePressure(list, kH, in.wall_length));
  // Keeps the first nep rows only; the rest of the work table takes no part in the station loads.
  const std::vector<PressureRow> rows(work.rows.begin(), work.rows.begin() + work.nep);
  for (auto _ : state) {
    // Scaling and conversion to forces change the table in place, so each iteration starts from a
    // fresh copy; otherwise the 0.6 factor would compound. The copy is timed too.
    std::vector<PressureRow> table = rows;
    StationArray<double> q;
    pressure::scale_by_width(table, kH, 1.0, 0.6);
    pressure::to_station_forces(table, kIncrement);
    pressure::add_station_loads(table, kIncrement, q);
    benchmark::DoNotOptimize(q[kIncrements]);
  }
}
BENCHMARK(BM_StationLoads);

// Generation and read-back as the problem loop runs them: echo, tables,
// hand-off file written and read, plot block and station loads.
void BM_GenerateAndApply(benchmark::State& state) {
  const std::filesystem::path handoff =
      std::filesystem::temp_directory_path() / "korven_bench_handoff.tmp";
  for (auto _ : state) {
    // Filling the context is left out of the time; only the generate and apply calls are measured.
    state.PauseTiming();
    // Opening for output creates the file or empties it, so no iteration sees the previous
    // hand-off.
    std::ofstream(handoff).close();
    RunContext ctx;
    ctx.files.pressure_handoff_path = handoff.string();
    ctx.report.open_memory();
    ctx.plot.open_memory();
    ctx.monitor.open_memory();
    ctx.control.unit_system = 2;
    ctx.control.nwsec = 1;
    ctx.control.earth_pressure_option = 2;
    ctx.control.n = kIncrements;
    ctx.control.h = kIncrement;
    ctx.control.wall_length = kIncrements * kIncrement;
    ctx.control.excavation_depth = kH;
    ctx.labels = labels_for(2);
    ctx.soil = ten_layers();
    // Same 10.0 that sublayers() passes to compute_overburden.
    ctx.surcharges.record.qu = 10.0;
    ctx.surcharges.list = surcharges();
    ctx.wall_info.h = kH;
    ctx.wall_info.wa = 1.0;
    ctx.wall_info.wp = 0.6;
    ctx.wall_info.xw = kXw;
    ctx.wall_info.xwe = kXwe;
    ctx.wall_info.fmod = 1.0;
    ctx.wall_info.iwat = 1;
    ctx.wall_info.we = 1.0;
    state.ResumeTiming();
    pressure::generate_earth_pressure(ctx);
    pressure::apply_earth_pressure(ctx);
    benchmark::DoNotOptimize(ctx.wall.base_q[kIncrements]);
  }
  std::filesystem::remove(handoff);
}
BENCHMARK(BM_GenerateAndApply)->Unit(benchmark::kMicrosecond);

}  // namespace
