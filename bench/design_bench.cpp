// Full design checks (three combinations, embedment search, strength
// reduction) of the three-stage tied-back example and of the 408-increment
// wall of analysis_bench, on one and two threads. Target: under 0.5 s for the
// first.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "korven/design.h"

namespace {

std::string example(const char* name) {
  std::ifstream in(std::string(KORVEN_SOURCE_DIR "/examples/") + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The wall of analysis_bench: 408 increments, 100 user p-y curves, generated earth pressure.
std::string wall_input() {
  std::ostringstream in;
  in << "Benchmark wall: 34 ft sheet pile, 100 user curves, generated earth pressure\n";
  in << "1 0 1 1 0 2 1 100 1 0 0 0 0 0 0\n";
  in << "408 1.0 20.0 1.0E-5 204.0 12.0 408.0 100 0 0 0\n";
  in << "0.0 34.0 1\n";
  in << "0 0 0 0\n'PZ27'\n18 0 0 0 0 0 0 0\n0 0 0 184.2 0 0 0 0 29000000 0 0 0\n"
        "0 0 0 0 0 0 0 0 0\n'NONE'\n0 0\n";
  in << "0\n0\n";
  in << "204 12 12 600 600 1 0 0 0\n";
  in << "0 0 0 0 0 0\n0\n";
  in << "1 1 0\n4 0 500\n0.07 0 32 0 50 0\n0.07 0 32 0 50 0\n";
  for (int c = 0; c < 100; ++c) {
    const int station = 208 + 2 * c;
    const double z = (station - 204) * 1.0;
    const double pu = 2.0 * z + 10.0;
    in << station << " 5 1.0 1.0\n";
    in << "-2.0 " << pu << "\n-0.1 " << 0.8 * pu << "\n0.0 0.0\n0.1 " << -0.8 * pu << "\n2.0 "
       << -pu << "\n";
  }
  in << "0\n";
  return in.str();
}

void run(benchmark::State& state, const std::string& text) {
  korven::DesignRequest request;
  request.jobs = static_cast<int>(state.range(0));
  int analyses = 0;
  for (auto _ : state) {
    const korven::Design d = korven::design(text, request);
    analyses = d.analyses;
    benchmark::DoNotOptimize(d.moment.value);
  }
  state.counters["analyses"] = analyses;
}

void BM_DesignStagedTiedBack(benchmark::State& state) {
  run(state, example("staged-tied-back.dat"));
}
void BM_DesignWall408(benchmark::State& state) {
  run(state, wall_input());
}

BENCHMARK(BM_DesignStagedTiedBack)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DesignWall408)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
