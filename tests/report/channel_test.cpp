/*
 * Checks the text an output channel produces, once kept in memory and once written to a file on
 * disk. In both cases pieces are appended to a pending line, which gains CR LF when it is ended or
 * when the channel is closed.
 */
#include "report/channel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace korven {
namespace {

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(OutChannel, LinesEndWithCrLfAndOpenLinesContinue) {
  OutChannel ch;
  ch.open_memory();
  ch.append("AB");
  ch.mark_line_open();
  ch.append("C");
  ch.end_line();
  ch.end_line();
  ch.append("D");
  ch.close();
  EXPECT_EQ(ch.text(), "ABC\r\n\r\nD\r\n");
}

TEST(OutChannel, NeverCreatesAFileAndReplacesOldContent) {
  const auto dir = std::filesystem::temp_directory_path() / "korven_channel_test";
  std::filesystem::create_directories(dir);
  const auto missing = dir / "missing.out";
  std::filesystem::remove(missing);
  OutChannel ch;
  EXPECT_FALSE(ch.open_existing(missing.string()));
  EXPECT_FALSE(std::filesystem::exists(missing));

  const auto existing = dir / "existing.out";
  { std::ofstream(existing) << "a much longer text than the run will write\n"; }
  // The old text is longer than the new one, so leftover bytes would show up below if the old
  // content were not cut off.
  ASSERT_TRUE(ch.open_existing(existing.string()));
  ch.append("X");
  ch.end_line();
  ch.close();
  EXPECT_EQ(slurp(existing), "X\r\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace korven
