// Outputs replaced whole or not at all: a run on a full disk, and runs killed in
// the middle of their writes, leave every output either as it was or as the new
// run writes it, never cut.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/cli_process.h"
#include "support/run_fixture.h"

// Drives the built command-line tool as a child process and compares snapshots of its folder, held
// as maps from file name to content, from before and after a run that is made to fail. The
// full-disk test keeps its files on a small mounted tmpfs, where a filler file sets how much room
// a run finds. The kill test starts the tool without a shell, so that the signal reaches the tool
// itself. A second SOURCE_DATE_EPOCH or a second deck makes new output differ from old, which is
// how the tests tell the two apart.
extern char** environ;

namespace korven {
namespace {

namespace fs = std::filesystem;
using testing::HostDir;
using testing::read_file;
using testing::run_cli;

const char* const kOutputs[] = {".out", ".plt", ".mon", ".pyc", ".epr"};
// The two times lie 31,536,000 seconds, exactly 365 days, apart: the report changes between them
// while the plot data stay the same.
const std::string kEpochA = "SOURCE_DATE_EPOCH=1709629623";
const std::string kEpochB = "SOURCE_DATE_EPOCH=1741165623";

std::string example(const std::string& name) {
  return read_file(std::string(KORVEN_SOURCE_DIR "/examples/") + name);
}

// Every file of a folder, by name.
std::map<std::string, std::string> contents(const fs::path& dir) {
  // is_regular_file follows links, so a linked output is read through its link; folders are left
  // out and not descended into.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.is_regular_file()) files[e.path().filename().string()] = read_file(e.path());
  }
  return files;
}

std::vector<std::string> temporaries(const fs::path& dir) {
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    // The marker may stand anywhere in the name, and the kind of entry does not matter.
    if (name.find(".tmp-") != std::string::npos) left.push_back(name);
  }
  return left;
}

// A small tmpfs on `dir`, unmounted when it goes. Mounting needs root.
class Tmpfs {
 public:
  // A failed mount does not throw: the folder then lies on the ordinary disk and why_ holds the
  // reason, so a caller must ask mounted() before relying on the size limit.
  Tmpfs(const fs::path& dir, const std::string& size) : dir_(dir) {
    fs::create_directories(dir);
    if (::geteuid() != 0) {
      why_ = "mounting a tmpfs needs root";
    } else if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0) {
      why_ = std::string("mount -t tmpfs failed: ") + std::strerror(errno);
    } else {
      mounted_ = true;
    }
  }
  ~Tmpfs() {
    // MNT_DETACH takes the mount out of the tree at once, even while a file on it is still open.
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  // A copy would unmount the same folder a second time.
  Tmpfs(const Tmpfs&) = delete;
  Tmpfs& operator=(const Tmpfs&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }

  // Fills the disk so that `leave` bytes stay free; 0 when the filler no longer fits.
  void fill_leaving(std::size_t leave) const {
    const fs::path filler = dir_ / "filler";
    // The old filler goes first, so that its pages count as free in the measurement below and
    // successive rounds do not add up.
    fs::remove(filler);
    struct statvfs st {};
    ASSERT_EQ(::statvfs(dir_.c_str(), &st), 0);
    // f_bavail counts blocks of f_frsize bytes. With 900 blocks of 4096 bytes free and leave =
    // 8192, the filler gets 3,686,400 - 8192 = 3,678,208 bytes.
    const std::size_t free = static_cast<std::size_t>(st.f_bavail) * st.f_frsize;
    // Guards the unsigned subtraction below, which would wrap round to a huge size if leave
    // exceeded free.
    ASSERT_GT(free, leave);
    // The unnamed stream is closed at the end of this statement, so the size check that follows
    // sees all that reached the disk.
    std::ofstream(filler, std::ios::binary) << std::string(free - leave, 'x');
    ASSERT_EQ(fs::file_size(filler), free - leave);
  }

 private:
  fs::path dir_;
  bool mounted_ = false;
  std::string why_;
};

// A tmpfs hands out whole pages, so a size is rounded up to 4096 bytes: 1 gives 4096, 4096 stays
// 4096 and 4097 gives 8192.
std::size_t pages(std::size_t bytes) {
  return (bytes + 4095) / 4096 * 4096;
}

TEST(CliAtomicOutputs, AFullDiskLeavesThePreviousOutputsWhole) {
  HostDir host("cli_full_disk");
  // Declared after host and therefore destroyed before it, so the disk is unmounted while its
  // folder still exists.
  Tmpfs disk(host.path("disk"), "4m");
  if (!disk.mounted()) {
    const char* ci = std::getenv("CI");
    // A skip is easily overlooked in a CI run, so there a missing mount counts as a failure.
    if (ci != nullptr && std::string(ci) == "true") FAIL() << "under CI: " << disk.why();
    GTEST_SKIP() << disk.why() << "; the full-disk test did not run";
  }
  const fs::path dir = host.path("disk");
  const std::string wall = "'" + (dir / "wall.dat").string() + "'";
  host.write("disk/wall.dat", example("cantilever-sand.dat"));
  // The first run gets no --summary, so this text enters the snapshot as it is, and the last round
  // must leave it alone.
  host.write("disk/summary.json", "the previous summary\n");
  const auto first = run_cli(host, "run " + wall + " --html --quiet", kEpochA);
  ASSERT_EQ(first.status, 0) << first.err;
  const std::map<std::string, std::string> before = contents(dir);
  for (const char* ext : kOutputs) ASSERT_GT(before.at(std::string("wall") + ext).size(), 0u);
  // Room is reckoned from the first run's sizes, on the premise that a run under the other date
  // needs as many pages.
  const auto size = [&](const char* ext) {
    return pages(before.at(std::string("wall") + ext).size());
  };

  struct Round {
    const char* what;
    std::string args;
    std::size_t leave;  // bytes left free on the disk
  };
  // The old outputs keep their pages while new ones are written, so each budget counts the new
  // files alone. The three budgets make the disk give out at different points of the run.
  const Round rounds[] = {
      // Room for the report, plot data and monitor: the hand-off files fail.
      {"hand-offs", "", size(".out") + size(".plt") + size(".mon") + 4096},
      // Room for all but the page.
      {"page", " --html",
       size(".out") + size(".plt") + size(".mon") + size(".pyc") + size(".epr") + 4096},
      // No room at all: the summary file fails as well.
      {"summary", " --html --summary '" + (dir / "summary.json").string() + "'", 0},
  };
  for (const Round& r : rounds) {
    SCOPED_TRACE(r.what);
    disk.fill_leaving(r.leave);
    const auto o = run_cli(host, "run " + wall + " --quiet" + r.args, kEpochB);
    EXPECT_EQ(o.status, 73) << o.err;
    EXPECT_NE(o.err.find("No space left on device"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("the previous outputs are left as they were"), std::string::npos);
    EXPECT_TRUE(temporaries(dir).empty());
    std::map<std::string, std::string> after = contents(dir);
    // The snapshot was taken before the filler existed, so the filler must go before the two maps
    // can be equal.
    after.erase("filler");
    // Compared as a plain truth value, so a failure does not print whole files.
    EXPECT_TRUE(after == before) << "an output changed";
  }

  // With room again the same call replaces every output.
  fs::remove(dir / "filler");
  const auto again = run_cli(host, "run " + wall + " --html --quiet", kEpochB);
  EXPECT_EQ(again.status, 0) << again.err;
  // The report carries the date and must change; the plot data do not, so equality there shows the
  // same results.
  EXPECT_NE(read_file(dir / "wall.out"), before.at("wall.out"));
  EXPECT_EQ(read_file(dir / "wall.plt"), before.at("wall.plt"));
  EXPECT_TRUE(temporaries(dir).empty());
}

// An output that cannot be replaced (here a folder where the hand-off file goes)
// stops the run before any other output is touched; a linked output is replaced
// through its link.
TEST(CliAtomicOutputs, AnOutputInTheWayLeavesTheOthersAsTheyWere) {
  HostDir host("cli_in_the_way");
  host.write("wall.dat", example("cantilever-sand.dat"));
  const std::string wall = "run -q '" + host.path("wall.dat").string() + "'";
  ASSERT_EQ(run_cli(host, wall, kEpochA).status, 0);
  fs::create_directories(host.path("elsewhere"));
  // The real report moves to another folder and a link takes its place, so a write to wall.out has
  // to end up in elsewhere.
  fs::rename(host.path("wall.out"), host.path("elsewhere/wall.out"));
  fs::create_symlink(host.path("elsewhere/wall.out"), host.path("wall.out"));
  fs::remove(host.path("wall.epr"));
  fs::create_directories(host.path("wall.epr"));
  const std::string report = read_file(host.path("elsewhere/wall.out"));
  const std::string plot = read_file(host.path("wall.plt"));

  const auto o = run_cli(host, wall, kEpochB);
  EXPECT_EQ(o.status, 73);
  EXPECT_NE(
      o.err.find("cannot create '" + host.path("wall.epr").string() + "': not a regular file"),
      std::string::npos)
      << o.err;
  // The report and plot data could have been written; they must stay old because one output of the
  // same run is blocked.
  EXPECT_EQ(read_file(host.path("elsewhere/wall.out")), report);
  EXPECT_EQ(read_file(host.path("wall.plt")), plot);
  EXPECT_TRUE(temporaries(host.dir()).empty());

  // The folder is empty, so fs::remove can delete it, and the next run finds the way clear.
  fs::remove(host.path("wall.epr"));
  EXPECT_EQ(run_cli(host, wall, kEpochB).status, 0);
  // Renaming a new file onto wall.out itself would destroy the link, so both the link and the
  // changed file behind it are checked.
  EXPECT_TRUE(fs::is_symlink(host.path("wall.out")));
  EXPECT_NE(read_file(host.path("elsewhere/wall.out")), report);
  EXPECT_TRUE(temporaries(host.path("elsewhere")).empty());
}

// Starts korven with `args` and its output thrown away; its process id.
pid_t spawn_cli(const std::vector<std::string>& args, const std::string& env) {
  // argv and envp hold pointers into words and env_words, so each list is complete before its
  // pointers are taken and must not grow afterwards.
  std::vector<std::string> words = {KORVEN_CLI_PATH};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_words = {env};
  for (char** e = environ; *e != nullptr; ++e) {
    // 18 is the length of the prefix with its equals sign. An inherited value is dropped, so the
    // child sees only the one in `env`.
    if (std::strncmp(*e, "SOURCE_DATE_EPOCH=", 18) != 0) env_words.emplace_back(*e);
  }
  std::vector<char*> envp;
  for (std::string& w : env_words) envp.push_back(w.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  // posix_spawn returns an error number rather than setting errno; any failure becomes -1 for the
  // caller.
  const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return started == 0 ? pid : -1;
}

// Returns the raw wait status, which callers decode with WEXITSTATUS, and reaps the child.
int wait_for(pid_t pid) {
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  return raw;
}

TEST(CliAtomicOutputs, AKilledRunLeavesEachOutputOldOrNewNeverCut) {
  HostDir host("cli_killed");
  constexpr int kInputs = 16;
  std::vector<std::string> args = {"run", "--quiet", "--jobs", "2"};
  for (int i = 0; i < kInputs; ++i) args.push_back(host.path(std::to_string(i) + ".dat").string());
  const auto write_inputs = [&](const std::string& deck) {
    for (int i = 0; i < kInputs; ++i) host.write(std::to_string(i) + ".dat", deck);
  };
  // Everything but the inputs, temporaries included.
  const auto outputs = [&] {
    std::map<std::string, std::string> files = contents(host.dir());
    std::erase_if(files, [](const auto& f) { return f.first.ends_with(".dat"); });
    return files;
  };
  // Two decks whose outputs differ in every file.
  write_inputs(example("cantilever-sand.dat"));
  ASSERT_EQ(WEXITSTATUS(wait_for(spawn_cli(args, kEpochA))), 0);
  const std::map<std::string, std::string> old_files = outputs();
  write_inputs(example("cantilever-sand-embedment.dat"));
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(WEXITSTATUS(wait_for(spawn_cli(args, kEpochB))), 0);
  const auto whole_run = std::chrono::steady_clock::now() - start;
  const std::map<std::string, std::string> new_files = outputs();
  // 16 inputs with 5 outputs each make 80 files; a leftover temporary would raise the count.
  ASSERT_EQ(old_files.size(), static_cast<std::size_t>(kInputs) * 5);
  ASSERT_EQ(new_files.size(), old_files.size());
  // Old and new must differ for each name, or the rounds below could not tell which of the two
  // they found.
  for (const auto& [name, text] : old_files) {
    ASSERT_FALSE(text.empty()) << name;
    ASSERT_FALSE(new_files.at(name).empty()) << name;
    ASSERT_NE(text, new_files.at(name)) << name;
  }

  std::mt19937 random(20261214);
  // The kill falls anywhere from the start to the measured length of a whole run, in microseconds.
  std::uniform_int_distribution<long long> moment(
      0, std::chrono::duration_cast<std::chrono::microseconds>(whole_run).count());
  int replaced = 0;
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    // Puts the old outputs back; the inputs still hold the second deck, so a finished file matches
    // new_files.
    for (const auto& [name, text] : old_files) host.write(name, text);
    const pid_t pid = spawn_cli(args, kEpochB);
    // Also protects the kill below: a process id of -1 would signal every process the user may
    // signal.
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    ::kill(pid, SIGKILL);
    // Once the child is reaped it can write nothing more, so the files read next are final.
    wait_for(pid);
    for (const auto& [name, text] : outputs()) {
      if (name.find(".tmp-") != std::string::npos) continue;  // a killed run's temporary
      ASSERT_TRUE(old_files.count(name)) << name;
      const bool is_old = text == old_files.at(name);
      const bool is_new = text == new_files.at(name);
      EXPECT_TRUE(is_old || is_new) << name << " is cut: " << text.size() << " bytes";
      // Counted for the printed line only, since how far a killed run gets depends on timing.
      replaced += is_new ? 1 : 0;
    }
    // The loop above sees only files that are there; this one catches an output removed but not
    // yet replaced.
    for (const auto& [name, text] : old_files) EXPECT_TRUE(fs::exists(host.path(name))) << name;
  }
  std::cout << "killed runs had replaced " << replaced << " of " << 8 * old_files.size()
            << " outputs\n";
}

// The statuses of a call combine by rank (64 over 73): an input the run refuses
// to overwrite stays a usage error when the summary cannot be written either.
TEST(CliAtomicOutputs, ASummaryThatCannotBeWrittenRanksBelowUsage) {
  HostDir host("cli_summary_rank");
  host.write("wall.dat", example("cantilever-sand.dat"));
  // An input named wall.out has the name of its own report, which is why the run refuses it.
  host.write("wall.out", example("cantilever-sand.dat"));
  const std::string missing = " --summary '" + host.path("missing/x.json").string() + "'";
  auto o = run_cli(host, "run '" + host.path("wall.out").string() + "'" + missing);
  EXPECT_EQ(o.status, 64) << o.err;
  EXPECT_NE(o.err.find("missing/x.json"), std::string::npos) << o.err;
  // With a sound input the unwritable summary is the only failure left, and its 73 comes through.
  o = run_cli(host, "run -q '" + host.path("wall.dat").string() + "'" + missing);
  EXPECT_EQ(o.status, 73) << o.err;
  EXPECT_NE(o.err.find("cannot create '" + host.path("missing/x.json").string() +
                       "': No such file or directory"),
            std::string::npos)
      << o.err;
}

}  // namespace
}  // namespace korven
