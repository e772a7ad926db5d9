// Executions per second of each fuzz target's body on its seed inputs: the
// examples for the reader and the engine, report layouts with values for the
// layout target. Built without the fuzzer's instrumentation, so this is the
// ceiling a fuzz run approaches; the bounded run of scripts/test.d/60-fuzz.sh
// prints what the instrumented targets reach.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/targets.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> example_decks() {
  std::vector<std::string> decks;
  for (const auto& entry : fs::directory_iterator(fs::path(KORVEN_SOURCE_DIR) / "examples")) {
    if (entry.path().extension() != ".dat") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    decks.push_back(s.str());
  }
  return decks;
}

// Layout text, a NUL, then kind bytes and values (see tests/fuzz/regressions/README.md).
std::vector<std::string> layout_inputs() {
  const char* layouts[] = {
      "2X,I4,2X,1P,E10.3,1P,7E12.3",
      "/,6X,'Stage No :',I2,2X,A70",
      "5X,2I4,I3,1X,1P,6E10.3",
      "15X,'Date:  ',A,1X,I2.2,', ',I4,5X,'Time:  ',I2.2,':',I2.2,':',I2.2",
      "10(2X,E12.5)",
  };
  std::string values;
  for (int i = 0; i < 10; ++i) {
    const double x = 1.2345e3 * (i - 4);
    const long long n = 17 * i;
    values += '\1';
    values.append(reinterpret_cast<const char*>(&x), sizeof x);
    values += '\0';
    values.append(reinterpret_cast<const char*>(&n), sizeof n);
  }
  std::vector<std::string> inputs;
  for (const char* l : layouts) inputs.push_back(std::string(l) + '\0' + values);
  return inputs;
}

void run_inputs(benchmark::State& state, const std::vector<std::string>& inputs,
                void (*target)(const std::uint8_t*, std::size_t)) {
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& in = inputs[i++ % inputs.size()];
    target(reinterpret_cast<const std::uint8_t*>(in.data()), in.size());
  }
  state.SetItemsProcessed(state.iterations());  // items per second = executions per second
}

void BM_FuzzFreeReader(benchmark::State& state) {
  static const std::vector<std::string> decks = example_decks();
  run_inputs(state, decks, korven::fuzz::free_reader);
}
BENCHMARK(BM_FuzzFreeReader);

void BM_FuzzLayout(benchmark::State& state) {
  static const std::vector<std::string> inputs = layout_inputs();
  run_inputs(state, inputs, korven::fuzz::layout);
}
BENCHMARK(BM_FuzzLayout);

void BM_FuzzEngine(benchmark::State& state) {
  static const std::vector<std::string> decks = example_decks();
  run_inputs(state, decks, korven::fuzz::engine);
}
BENCHMARK(BM_FuzzEngine)->Unit(benchmark::kMillisecond);

}  // namespace
