// Every input that ever made a fuzz target fail, replayed through the same
// target in the normal test run (and so under the sanitizers too). A target
// that fails again aborts the test program.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/targets.h"
#include "support/run_fixture.h"

namespace korven {
namespace {

namespace fs = std::filesystem;

using Target = void (*)(const std::uint8_t*, std::size_t);

// The inputs kept for one target: tests/fuzz/regressions/TARGET/*.
std::vector<fs::path> regressions(const std::string& target) {
  std::vector<fs::path> files;
  const fs::path dir = fs::path(KORVEN_SOURCE_DIR) / "tests/fuzz/regressions" / target;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  return files;
}

int replay(const std::string& target, Target run) {
  int count = 0;
  for (const fs::path& file : regressions(target)) {
    SCOPED_TRACE(file.string());
    const std::string input = testing::read_file(file);
    run(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    ++count;
  }
  return count;
}

TEST(FuzzRegressions, EveryKeptInputReplaysCleanly) {
  const int kept = replay("engine", fuzz::engine) + replay("layout", fuzz::layout) +
                   replay("free_reader", fuzz::free_reader);
  EXPECT_GE(kept, 3);  // the corpus is found, not silently empty
}

// The seed corpus of the engine target: every example runs through it.
TEST(FuzzRegressions, EverySeedExampleRunsThroughTheEngineTarget) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(KORVEN_SOURCE_DIR) / "examples")) {
    if (entry.path().extension() != ".dat") continue;
    const std::string input = testing::read_file(entry.path());
    fuzz::engine(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    fuzz::free_reader(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    ++count;
  }
  EXPECT_GE(count, 10);
}

}  // namespace
}  // namespace korven
