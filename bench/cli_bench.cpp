// The command-line tool as a process: start-up beside /bin/true, and the
// throughput of one call on 100 copies of an example, all at once and one
// process per input.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

// Measures whole child processes rather than calls into the library. The timed work goes through
// spawn_and_wait, which starts one program, discards its output and blocks until it ends; a result
// other than 0 stops the benchmark with an error. The bulk cases first build a Copies directory,
// whose inputs and "out" folder must exist before the first spawn and are deleted when the
// benchmark function returns.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Returns the exit code of a normal exit, and -1 both when the spawn fails and when a signal ends
// the child, so callers need only compare with 0.
int spawn_and_wait(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // These pointers borrow the strings in args, which must stay alive and unchanged until
  // posix_spawn returns.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so args[0] must be a path to the program, and args must not
  // be empty.
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  // Besides timing the full run, the wait reaps the child; without it each iteration would leave a
  // zombie.
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void time_process(benchmark::State& state, const std::vector<std::string>& args) {
  for (auto _ : state) {
    if (spawn_and_wait(args) != 0) {
      state.SkipWithError("the process failed");
      break;
    }
  }
}

void BM_StartTrue(benchmark::State& state) {
  time_process(state, {"/bin/true"});
}
// Real time is needed because the work happens in the child, whose CPU time is not charged to this
// process.
BENCHMARK(BM_StartTrue)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StartKorvenVersion(benchmark::State& state) {
  time_process(state, {KORVEN_CLI_PATH, "--version"});
}
BENCHMARK(BM_StartKorvenVersion)->UseRealTime()->Unit(benchmark::kMillisecond);

// 100 copies of the cantilever example in a fresh directory.
struct Copies {
  fs::path dir;
  std::vector<std::string> inputs;
  Copies() {
    dir = fs::temp_directory_path() / ("korven_cli_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir / "out");
    for (int i = 0; i < 100; ++i) {
      const fs::path p = dir / ("wall" + std::to_string(i) + ".dat");
      fs::copy_file(KORVEN_SOURCE_DIR "/examples/cantilever-sand.dat", p,
                    fs::copy_options::overwrite_existing);
      inputs.push_back(p.string());
    }
  }
  ~Copies() {
    // The error_code overload reports failure without a filesystem exception, which would
    // terminate the program if it left a destructor.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// One call with every input, --jobs as the argument.
void BM_CliHundredInputsOneCall(benchmark::State& state) {
  const Copies copies;
  std::vector<std::string> args = {KORVEN_CLI_PATH,
                                   "run",
                                   "--quiet",
                                   "--jobs",
                                   std::to_string(state.range(0)),
                                   "--out",
                                   (copies.dir / "out").string()};
  args.insert(args.end(), copies.inputs.begin(), copies.inputs.end());
  time_process(state, args);
  // Counts inputs, not calls: 3 iterations make 300 items, comparable with the
  // one-process-per-input case.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 100);
}
BENCHMARK(BM_CliHundredInputsOneCall)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);

// One process per input, one after another.
void BM_CliHundredProcesses(benchmark::State& state) {
  const Copies copies;
  const std::string out = (copies.dir / "out").string();
  for (auto _ : state) {
    for (const std::string& in : copies.inputs) {
      if (spawn_and_wait({KORVEN_CLI_PATH, "run", "--quiet", "--out", out, in}) != 0) {
        state.SkipWithError("the process failed");
        // Leaves both loops at once; copies is still destroyed, so the directory goes too.
        return;
      }
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 100);
}
BENCHMARK(BM_CliHundredProcesses)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
