// `korven studio` as a user runs it: a copy of the tool in a prefix of its own
// finds the page in PREFIX/share/korven and writes it with the deck inside. The
// real page opened in a browser is tests/view/studio_test.mjs's part.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/cli_process.h"
#include "support/run_fixture.h"

namespace korven {
namespace {

namespace fs = std::filesystem;
using testing::CliOutcome;
using testing::HostDir;
using testing::read_file;

const std::string kHead =
    "<!DOCTYPE html>\n<script type=\"application/json\" id=\"korven-studio-deck\">";
const std::string kTail = "</script>\n<script type=\"module\">start()</script>\n";

// The tool copied to PREFIX/bin, the page (when given) in PREFIX/share/korven.
fs::path install(const HostDir& host, const std::string& prefix, const std::string* page) {
  const fs::path bin = host.path(prefix + "/bin");
  fs::create_directories(bin);
  fs::copy_file(KORVEN_CLI_PATH, bin / "korven");
  if (page != nullptr) {
    fs::create_directories(host.path(prefix + "/share/korven"));
    host.write(prefix + "/share/korven/korven-studio.html", *page);
  }
  return bin / "korven";
}

// Runs `korven ARGS` in the host's folder, with the host's xdg/ as the system's
// only shared-data folder.
CliOutcome studio(const HostDir& host, const fs::path& korven, const std::string& args) {
  const std::string cmd = "cd '" + host.dir().string() + "' && XDG_DATA_DIRS='" +
                          host.path("xdg").string() + "' '" + korven.string() + "' " + args +
                          " > stdout.txt 2> stderr.txt";
  const int raw = std::system(cmd.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(host.path("stdout.txt")),
          read_file(host.path("stderr.txt"))};
}

TEST(StudioCommand, WritesThePageWithTheDeckAsInertJson) {
  HostDir host("studio_writes");
  const std::string page = kHead + "null" + kTail;
  const fs::path korven = install(host, "prefix", &page);
  // A Latin-1 deck that tries to close the element and open a comment.
  host.write("wall.dat", "Wall </script><!-- \xE9\r\n\"q\" \\ \t1\n");

  CliOutcome o = studio(host, korven, "studio wall.dat");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "page: wall-studio.html\n");
  EXPECT_EQ(
      read_file(host.path("wall-studio.html")),
      kHead +
          R"({"name":"wall.dat","text":"Wall \u003c/script>\u003c!-- \u00e9\r\n\"q\" \\ \t1\n"})" +
          kTail);

  // Without a deck the page opens on the browser's last session: the element says null.
  o = studio(host, korven, "studio");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(read_file(host.path("korven-studio.html")), page);

  o = studio(host, korven, "studio --output=pages/w.html wall.dat");
  EXPECT_EQ(o.status, 73) << "no folder pages/ to write in";
  fs::create_directory(host.path("pages"));
  o = studio(host, korven, "studio -o pages/w.html wall.dat");
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(read_file(host.path("pages/w.html")), read_file(host.path("wall-studio.html")));
}

TEST(StudioCommand, AToolWithoutThePageBesideItFindsTheSystemsPage) {
  HostDir host("studio_xdg");
  const fs::path bare = install(host, "bare", nullptr);
  fs::create_directories(host.path("xdg/korven"));
  host.write("xdg/korven/korven-studio.html", kHead + "null" + kTail);
  host.write("wall.dat", "deck\n");
  const CliOutcome o = studio(host, bare, "studio wall.dat");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(read_file(host.path("wall-studio.html")),
            kHead + R"({"name":"wall.dat","text":"deck\n"})" + kTail);
}

TEST(StudioCommand, RefusalsSayWhyAndWriteNothing) {
  HostDir host("studio_refusals");
  const std::string page = kHead + "null" + kTail;
  const fs::path korven = install(host, "good", &page);
  const fs::path bare = install(host, "bare", nullptr);
  const std::string foreign = "<!DOCTYPE html><p>a page of something else</p>\n";
  const fs::path other = install(host, "other", &foreign);
  host.write("wall.dat", "deck\n");
  fs::create_directory(host.path("folder.dat"));
  struct Case {
    fs::path korven;
    std::string args;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {korven, "studio missing.dat", 66, "cannot read input data file 'missing.dat'"},
      {korven, "studio folder.dat", 66, "'folder.dat': is a directory"},
      {korven, "studio wall.dat -o wall.dat", 64, "over the input data file 'wall.dat'"},
      {korven, "studio wall.dat other.dat", 64, "Try 'korven studio --help'."},
      {bare, "studio wall.dat", 69,
       "not installed with this korven; looked for:\n  " +
           host.path("bare/share/korven/korven-studio.html").string() + "\n  " +
           host.path("bare/web/korven-studio.html").string() + "\n  " +
           host.path("xdg/korven/korven-studio.html").string() + "\n"},
      {other, "studio wall.dat", 69, "is not the studio page"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const CliOutcome o = studio(host, c.korven, c.args);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(host.path("wall-studio.html")));
  }
  EXPECT_EQ(read_file(host.path("wall.dat")), "deck\n");
}

}  // namespace
}  // namespace korven
