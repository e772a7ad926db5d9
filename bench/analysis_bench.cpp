// A complete analysis of a 408-increment wall with 100 user p-y curves,
// loaded by generated earth pressure: through files, in memory with every
// text, and in memory with numbers only. Then many analyses of a small
// example at once on threads.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "korven/analysis.h"
#include "korven/run.h"

namespace {

namespace fs = std::filesystem;

std::string wall_input() {
  std::ostringstream in;
  in << "Benchmark wall: 34 ft sheet pile, 100 user curves, generated earth pressure\n";
  // English; 1 wall section, 1 cross section; earth pressure option 2; p-y option 1.
  in << "1 0 1 1 0 2 1 100 1 0 0 0 0 0 0\n";
  in << "408 1.0 20.0 1.0E-5 204.0 12.0 408.0 100 0 0 0\n";
  in << "0.0 34.0 1\n";
  in << "0 0 0 0\n'PZ27'\n18 0 0 0 0 0 0 0\n0 0 0 184.2 0 0 0 0 29000000 0 0 0\n"
        "0 0 0 0 0 0 0 0 0\n'NONE'\n0 0\n";
  in << "0\n0\n";                       // no stiffness-and-load records, no restraints
  in << "204 12 12 600 600 1 0 0 0\n";  // wall information: dry sand
  in << "0 0 0 0 0 0\n0\n";             // no surcharge
  in << "1 1 0\n4 0 500\n0.07 0 32 0 50 0\n0.07 0 32 0 50 0\n";
  for (int c = 0; c < 100; ++c) {
    const int station = 208 + 2 * c;
    const double z = (station - 204) * 1.0;
    const double pu = 2.0 * z + 10.0;  // lb/in, growing with depth below the cut
    in << station << " 5 1.0 1.0\n";
    in << "-2.0 " << pu << "\n-0.1 " << 0.8 * pu << "\n0.0 0.0\n0.1 " << -0.8 * pu << "\n2.0 "
       << -pu << "\n";
  }
  in << "0\n";
  return in.str();
}

void BM_CompleteAnalysis(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("korven_bench_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const auto file = [&](const char* name) { return (dir / name).string(); };
  std::ofstream(file("input.dat")) << wall_input();
  for (const char* f : {"report.out", "plot.plt", "monitor.mon", "py.tmp", "ep.tmp"}) {
    std::ofstream(file(f)) << "";
  }
  {
    std::ofstream names(file("NAMES.dat"));
    names << "bench\n\n\n0\n";
    for (const char* f :
         {"input.dat", "report.out", "plot.plt", "monitor.mon", "py.tmp", "ep.tmp"}) {
      names << file(f) << "\n";
    }
  }
  korven::RunOptions options;
  options.clock = [] { return korven::DateTime{2024, 3, 5, 9, 7, 3}; };
  std::ostringstream console;
  options.error_stream = &console;
  int iterations = 0;
  for (auto _ : state) {
    const korven::RunResult r = korven::run(file("NAMES.dat"), options);
    if (r.problems.empty() || r.problems[0].outcome != korven::ProblemOutcome::Completed) {
      state.SkipWithError("the benchmark wall did not complete");
      break;
    }
    iterations = r.problems[0].iterations;
    benchmark::DoNotOptimize(iterations);
  }
  state.counters["iterations"] = iterations;
  fs::remove_all(dir);
}
BENCHMARK(BM_CompleteAnalysis)->Unit(benchmark::kMillisecond);

korven::AnalysisOptions fixed_clock(bool texts) {
  korven::AnalysisOptions o;
  o.clock = [] { return korven::DateTime{2024, 3, 5, 9, 7, 3}; };
  o.report = o.plot = o.monitor = texts;
  return o;
}

void run_in_memory(benchmark::State& state, const std::string& input, bool texts) {
  const korven::AnalysisOptions options = fixed_clock(texts);
  for (auto _ : state) {
    const korven::Analysis a = korven::analyse(input, options);
    if (a.problems.empty() || a.problems[0].summary.outcome != korven::ProblemOutcome::Completed) {
      state.SkipWithError("the analysis did not complete");
      break;
    }
    benchmark::DoNotOptimize(a.problems[0].stations.deflection.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_InMemoryAllTexts(benchmark::State& state) {
  run_in_memory(state, wall_input(), true);
}
BENCHMARK(BM_InMemoryAllTexts)->Unit(benchmark::kMillisecond);

void BM_InMemoryNumbersOnly(benchmark::State& state) {
  run_in_memory(state, wall_input(), false);
}
BENCHMARK(BM_InMemoryNumbersOnly)->Unit(benchmark::kMillisecond);

std::string example(const char* name) {
  std::ifstream in(std::string(KORVEN_SOURCE_DIR "/examples/") + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Analyses per second of the cantilever example, numbers only, on 1 and 2
// threads (items_per_second counts every thread's analyses).
void BM_CantileverSandThroughput(benchmark::State& state) {
  static const std::string input = example("cantilever-sand.dat");
  run_in_memory(state, input, false);
}
BENCHMARK(BM_CantileverSandThroughput)->Threads(1)->Threads(2)->UseRealTime();

}  // namespace
