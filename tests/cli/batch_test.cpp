// Many inputs in one call of the command-line tool, as a user runs it.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "korven/analysis.h"
#include "support/run_fixture.h"

namespace korven {
namespace {

using testing::HostDir;
using testing::read_file;

// Runs the command-line tool through the shell in a scratch folder and checks its exit status, its
// two output streams and the files it writes. Both streams are redirected to files in that folder
// and read back once the command has ended, so an Outcome is complete when a test sees it. The
// tests set a batch on several threads against single runs, and the JSON summary against a direct
// call of analyse() on the same deck. One test needs standard error to be a terminal and goes
// through a small Python script that provides one.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Runs a command line in the host directory with a fixed report date.
Outcome run_shell(const HostDir& host, const std::string& command) {
  // These two files are overwritten by the next command, so their text is read into the Outcome
  // before returning.
  const std::string out = host.path("stdout.txt").string();
  const std::string err = host.path("stderr.txt").string();
  // The cd makes relative input names and --out folders land in the host directory. Paths are put
  // in single quotes, so they must not contain one themselves.
  const std::string cmd = "cd '" + host.dir().string() + "' && SOURCE_DATE_EPOCH=1709629623 " +
                          command + " > '" + out + "' 2> '" + err + "'";
  const int raw = std::system(cmd.c_str());
  // system() returns a wait status, not an exit code; -1 stands for a shell that could not be
  // started or did not exit normally.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(out), read_file(err)};
}

Outcome run_cli(const HostDir& host, const std::string& args) {
  return run_shell(host, std::string("'") + KORVEN_CLI_PATH + "' " + args);
}

// KORVEN_SOURCE_DIR must be a string literal, as it is joined to the one beside it at compile
// time.
std::string example(const std::string& name) {
  return read_file(std::string(KORVEN_SOURCE_DIR "/examples/") + name);
}

// A deck that is read as far as the soil data and then refused as an input error, which gives its
// run status 1.
const std::string kInputError =
    "Bad\n7 0 0 0 0 0 0 0 1 0 0 0 0 0 0\n4 12 5 .001 0 12 48 0 0 0 0\n0\n";

TEST(CliBatch, ManyInputsOnThreadsWriteWhatSingleRunsWrite) {
  HostDir host("cli_batch");
  host.write("a.dat", example("cantilever-sand.dat"));
  host.write("b.dat", example("tied-back-wall.dat"));
  host.write("c.dat", example("braced-terzaghi-peck.dat"));
  // Three inputs on two jobs, so one has to wait for a free thread and the inputs may finish in
  // another order than they were given.
  const Outcome batch = run_cli(host, "run a.dat b.dat c.dat --jobs 2 --out batch");
  EXPECT_EQ(batch.status, 0) << batch.err;
  // One summary line per problem, each naming its input, in input order.
  const auto a = batch.out.find("a.dat: problem 1: ANALYSIS COMPLETED");
  const auto b = batch.out.find("b.dat: problem 1: ANALYSIS COMPLETED");
  const auto c = batch.out.find("c.dat: problem 1: ANALYSIS COMPLETED");
  ASSERT_NE(a, std::string::npos);
  ASSERT_NE(b, std::string::npos);
  ASSERT_NE(c, std::string::npos);
  // Rising positions in the text prove the order, whichever input finished first.
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  // No progress bar when standard error is a file.
  EXPECT_EQ(batch.err.find('\r'), std::string::npos);

  for (const char* name : {"a", "b", "c"}) {
    const std::string input = std::string(name) + ".dat";
    // Each single run gets a folder of its own, so it cannot overwrite the batch's files.
    const Outcome single = run_cli(host, "run " + input + " --out single_" + name);
    ASSERT_EQ(single.status, 0);
    // These four must match byte for byte, without any adjustment.
    for (const char* ext : {".plt", ".mon", ".pyc", ".epr"}) {
      EXPECT_EQ(read_file(host.path("batch/" + std::string(name) + ext)),
                read_file(host.path("single_" + std::string(name) + "/" + name + ext)))
          << name << ext;
    }
    // The reports differ only in the directory their frame names.
    std::string report = read_file(host.path("single_" + std::string(name) + "/" + name + ".out"));
    const std::string from = (host.dir() / ("single_" + std::string(name))).string();
    const std::string to = (host.dir() / "batch").string();
    // Rewrites single_a to batch wherever the path occurs. The search resumes at the replaced
    // spot, which ends because the new path does not contain the old one.
    for (auto at = report.find(from); at != std::string::npos; at = report.find(from, at)) {
      report.replace(at, from.size(), to);
    }
    EXPECT_EQ(read_file(host.path("batch/" + std::string(name) + ".out")), report) << name;
  }
}

TEST(CliBatch, ExitStatusIsTheMostSevereAndQuietDropsConsoleLines) {
  HostDir host("cli_batch_status");
  host.write("good.dat", example("cantilever-sand.dat"));
  host.write("bad.dat", kInputError);
  // The statuses are 0 and 1, and the call returns 1.
  Outcome o = run_cli(host, "run good.dat bad.dat -j 2");
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find(" READ SOIL DATA...."), std::string::npos);
  // Adding an unreadable input raises the result to 66, which outranks the 1 of bad.dat. The
  // console lines go, but the message about the missing file stays in spite of --quiet.
  o = run_cli(host, "run good.dat bad.dat missing.dat --quiet");
  EXPECT_EQ(o.status, 66);
  EXPECT_EQ(o.err.find("READ SOIL DATA"), std::string::npos);
  EXPECT_NE(o.err.find("missing.dat"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(host.path("good.out")));

  // Two inputs of one name would overwrite each other's outputs.
  std::filesystem::create_directories(host.path("other"));
  host.write("other/good.dat", example("cantilever-sand.dat"));
  // Both would write same/good.out. The call is refused before any work, as the absent folder
  // shows.
  o = run_cli(host, "run good.dat other/good.dat --out same");
  EXPECT_EQ(o.status, 64);
  EXPECT_FALSE(std::filesystem::exists(host.path("same")));
  // Zero, a word that is no number, and two options whose value is missing are all usage errors.
  for (const char* bad : {"--jobs 0", "--jobs x", "--jobs", "--summary"}) {
    EXPECT_EQ(run_cli(host, std::string("run good.dat ") + bad).status, 64) << bad;
  }
}

TEST(CliBatch, JsonSummaryCarriesTheResultsOfEveryProblem) {
  HostDir host("cli_batch_json");
  host.write("wall.dat", example("tied-back-wall.dat"));
  host.write("bad.dat", kInputError);
  // One good and one bad input, so the document has to describe both and still carry the overall
  // status 1.
  const Outcome o = run_cli(host, "run wall.dat bad.dat --json --summary summary.json");
  EXPECT_EQ(o.status, 1);
  // --json puts the document alone on standard output.
  const nlohmann::json doc = nlohmann::json::parse(o.out);
  // Parsed documents are compared, so spacing and line breaks do not matter.
  EXPECT_EQ(nlohmann::json::parse(read_file(host.path("summary.json"))), doc);
  EXPECT_EQ(doc["schema"], "korven-summary/2");
  EXPECT_EQ(doc["status"], 1);
  ASSERT_EQ(doc["inputs"].size(), 2u);
  const auto& wall = doc["inputs"][0];
  EXPECT_EQ(wall["input"], "wall.dat");
  EXPECT_EQ(wall["status"], 0);
  EXPECT_EQ(wall["run"], "completed");
  EXPECT_EQ(doc["inputs"][1]["input_error"], true);
  EXPECT_EQ(doc["inputs"][1]["status"], 1);

  // The numbers are the engine's, unrounded.
  const Analysis a = analyse(example("tied-back-wall.dat"));
  const ProblemResult& p = a.problems[0];
  const auto& problem = wall["problems"][0];
  EXPECT_EQ(problem["outcome"], "completed");
  EXPECT_EQ(problem["iterations"], p.summary.iterations);
  EXPECT_EQ(problem["units"]["moment"], "lb-in");
  // Exact equality of doubles: it holds only if the JSON carries enough digits to give back the
  // same value.
  EXPECT_EQ(problem["max_deflection"]["value"].get<double>(), p.summary.max_deflection);
  EXPECT_EQ(problem["max_moment"]["depth"].get<double>(), p.summary.max_moment_depth);
  EXPECT_EQ(problem["max_shear"]["value"].get<double>(), p.summary.max_shear);
  EXPECT_EQ(problem["max_soil_reaction"]["value"].get<double>(), p.summary.max_soil_reaction);
  ASSERT_EQ(problem["supports"].size(), p.supports.kind.size());
  EXPECT_EQ(problem["supports"][0]["kind"], "tie back");
  EXPECT_EQ(problem["supports"][0]["force_per_support"].get<double>(),
            p.supports.force_per_support[0]);
  // A refused problem still has its entry, with null instead of a number that could be taken for a
  // result.
  EXPECT_TRUE(doc["inputs"][1]["problems"][0]["max_deflection"].is_null());
}

// An outcome is named by the words every client shares: the console line in the
// report's words, the JSON by its slug.
TEST(CliBatch, OutcomesAreNamedAsEveryClientNamesThem) {
  HostDir host("cli_batch_words");
  std::string deck = example("cantilever-sand.dat");
  // One iteration allowed: the generated curves cannot close in it.
  const std::string limit = " 360.0 100 0 0 0\n";
  // Without a match, find would return npos and replace would throw, so a changed example stops
  // the test here with a clear failure.
  ASSERT_NE(deck.find(limit), std::string::npos);
  deck.replace(deck.find(limit), limit.size(), " 360.0 1 0 0 0\n");
  host.write("short.dat", deck);
  const Outcome o = run_cli(host, "run short.dat --summary summary.json");
  // An analysis that does not close has a status of its own, 2, apart from the 1 of an input
  // error.
  EXPECT_EQ(o.status, 2) << o.err;
  EXPECT_NE(o.out.find("problem 1: NOT CLOSED WITHIN TOLERANCE, "), std::string::npos) << o.out;
  const nlohmann::json doc = nlohmann::json::parse(read_file(host.path("summary.json")));
  EXPECT_EQ(doc["inputs"][0]["problems"][0]["outcome"], "not-closed");
  EXPECT_EQ(doc["status"], 2);
}

TEST(CliBatch, ProgressBarOnlyOnATerminal) {
  HostDir host("cli_batch_tty");
  // Three inputs, so that a finished bar reads 3/3.
  for (const char* name : {"a.dat", "b.dat", "c.dat"}) {
    host.write(name, example("cantilever-sand.dat"));
  }
  // A pseudo-terminal stands in for the user's: the tool's standard error is a tty.
  const std::string script = host.path("terminal.py").string();
  // The child gets the pseudo-terminal as both standard output and standard error. The parent
  // reads until the terminal closes, which Linux reports as an OSError, then passes on the
  // collected text and the child's exit code.
  host.write("terminal.py",
             "import os, pty, sys\n"
             "pid, fd = pty.fork()\n"
             "if pid == 0:\n"
             "    os.execv(sys.argv[1], sys.argv[1:])\n"
             "out = b''\n"
             "while True:\n"
             "    try:\n"
             "        chunk = os.read(fd, 4096)\n"
             "    except OSError:\n"
             "        break\n"
             "    if not chunk:\n"
             "        break\n"
             "    out += chunk\n"
             "_, status = os.waitpid(pid, 0)\n"
             "sys.stdout.buffer.write(out)\n"
             "sys.exit(os.waitstatus_to_exitcode(status))\n");
  // Both streams of the tool arrive in tty.out, so the bar and the summary lines are looked for
  // there, while tty.err holds only what the script itself complains of.
  const Outcome tty = run_shell(host, "python3 '" + script + "' '" + KORVEN_CLI_PATH +
                                          "' run a.dat b.dat c.dat --quiet --jobs 2");
  EXPECT_EQ(tty.status, 0) << tty.err;
  EXPECT_NE(tty.out.find("] 3/3"), std::string::npos) << tty.out;
  EXPECT_NE(tty.out.find("c.dat: problem 1: ANALYSIS COMPLETED"), std::string::npos);
  // The same arguments with standard error sent to a file: no bar, and with --quiet nothing else
  // either.
  const Outcome file = run_cli(host, "run a.dat b.dat c.dat --quiet --jobs 2");
  EXPECT_EQ(file.err, "");
}

}  // namespace
}  // namespace korven
