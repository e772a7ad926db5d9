/*
 * Pins down how FreeReader turns text into lines and list-directed records. A test builds a reader
 * over a literal string, or over a file in the temporary directory, then compares the values and
 * the line counter after calls to read_line, read_title, read_values and read. Calls on one reader
 * share its position, so their order is part of the case: a new record starts on the line after
 * the last one used. Fields often start at a marker value, which shows whether a read set them or
 * left them alone. Failures are checked through ReadError's line, expected and found.
 */
#include "input/free_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace korven {
namespace {

std::string padded(std::string s, std::size_t width) {
  s.resize(width, ' ');
  return s;
}

// ---- lines ----------------------------------------------------------------

TEST(FreeReaderLines, CrLfAndLfReadTheSameAndAFinalLineWithoutEndCounts) {
  FreeReader r("first\r\nsecond\nthird");
  EXPECT_EQ(r.line_number(), 0);
  EXPECT_EQ(r.read_line(), "first");
  EXPECT_EQ(r.read_line(), "second");
  EXPECT_EQ(r.read_line(), "third");
  EXPECT_EQ(r.line_number(), 3);
  EXPECT_TRUE(r.at_end());
}

TEST(FreeReaderLines, EmptyLinesAreLinesButATrailingLineEndAddsNone) {
  FreeReader r("\r\n\nx\n");
  EXPECT_EQ(r.read_line(), "");
  EXPECT_EQ(r.read_line(), "");
  EXPECT_EQ(r.read_line(), "x");
  EXPECT_TRUE(r.at_end());
  EXPECT_TRUE(FreeReader("").at_end());
}

TEST(FreeReaderLines, TitleKeepsItsFirstCharactersBlankPadded) {
  // Five characters more than the 70 that read_title keeps by default, so the expected title is 70
  // T and ten blanks up to the width of 80.
  const std::string long_line(75, 'T');
  FreeReader r(long_line + "\nShort title\r\n");
  EXPECT_EQ(r.read_title(), padded(std::string(70, 'T'), 80));
  EXPECT_EQ(r.read_title(12, 20), "Short title         ");
}

TEST(FreeReaderLines, ReadingPastTheEndIsAReadError) {
  FreeReader r("only\n");
  r.read_line();
  try {
    r.read_title();
    FAIL() << "no error";
  } catch (const ReadError& e) {
    // The line that does not exist has no number of its own, so the error carries that of the last
    // line read.
    EXPECT_EQ(e.line(), 1);
    EXPECT_EQ(e.expected(), "a record");
    EXPECT_EQ(e.found(), "end of file");
    EXPECT_STREQ(e.what(), "line 1: expected a record, found end of file");
  }
  EXPECT_THROW(FreeReader("").read_line(), ReadError);
}

// ---- records over lines ---------------------------------------------------

TEST(FreeReaderRecords, FifteenIntegersOverThreeLinesAreOneRecord) {
  FreeReader r("1 2 3 4 5\n6, 7 ,8,9 10\n  11 12 13 14 15\n99\n");
  std::vector<int> v(15, -1);
  r.read({v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13],
          v[14]});
  for (int i = 0; i < 15; ++i) EXPECT_EQ(v[static_cast<std::size_t>(i)], i + 1);
  EXPECT_EQ(r.line_number(), 3);
  int next = 0;
  r.read_values(next);
  EXPECT_EQ(next, 99);
}

TEST(FreeReaderRecords, ASecondRecordOnTheSameLineIsNotSeen) {
  FreeReader r("1 2   3 4\n5 6\n");
  int a = 0, b = 0, c = 0, d = 0;
  r.read_values(a, b);
  r.read_values(c, d);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 5);
  EXPECT_EQ(d, 6);
}

TEST(FreeReaderRecords, BlankLinesAreSkippedBeforeAndWithinARecord) {
  // The host-reserved record of the run-control file: one integer after blanks.
  FreeReader r("\n   \n\t\n    42 ignored words\n\n 7\n\n8\nnext line\n");
  int reserved = 0, a = 0, b = 0;
  r.read({reserved});
  EXPECT_EQ(reserved, 42);
  EXPECT_EQ(r.line_number(), 4);
  r.read({a, b});
  EXPECT_EQ(a, 7);
  EXPECT_EQ(b, 8);
  EXPECT_EQ(r.read_line(), "next line");
}

TEST(FreeReaderRecords, TabsCountAsBlanks) {
  // The comma with its tabs on both sides is one separator, so no null value arises between 2 and
  // 3.
  FreeReader r("1\t2\t,\t3\t\n");
  int a = 0, b = 0, c = 0;
  r.read_values(a, b, c);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 3);
}

TEST(FreeReaderRecords, AnEmptyListTakesOneRecord) {
  FreeReader r("skipped 1 2\n5\n");
  r.read({});
  int a = 0;
  r.read({a});
  EXPECT_EQ(a, 5);
}

TEST(FreeReaderRecords, MixedKindsInOneRecord) {
  FreeReader r("3, 'PZ 22', 1.5D2, SHEET\n");
  int n = 0;
  std::string name, kind;
  double x = 0;
  r.read({n, text_target(name, 10), x, text_target(kind, 3)});
  EXPECT_EQ(n, 3);
  EXPECT_EQ(name, "PZ 22     ");
  EXPECT_DOUBLE_EQ(x, 150.0);
  EXPECT_EQ(kind, "SHE");
}

// ---- numbers --------------------------------------------------------------

TEST(FreeReaderNumbers, RealFieldsTakeEveryDecimalForm) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"1D-3", 0.001},
      {"1d-3", 0.001},
      {"2.5E2", 250.0},
      {"2.5e+2", 250.0},
      {"-4.0D0", -4.0},
      {"+.5", 0.5},
      {"5.", 5.0},
      {"17", 17.0},
      {"-0.125", -0.125},
      {"3.E1", 30.0},
      {"1e-310", 1e-310},
      // Below the smallest double: zero, as a list-directed read gives.
      {"1.0E-400", 0.0},
      {"-1D-999", 0.0},
      {"0.0001e-321", 0.0},
      {"12.5e-99999999999999", 0.0},
  };
  for (const Case& c : cases) {
    FreeReader r(std::string(c.text) + "\n");
    double v = -99;
    r.read({v});
    // Exact comparison, so a value off by its last bit fails; -0.0 equals 0.0, so the sign of an
    // underflowed -1D-999 is not checked.
    EXPECT_EQ(v, c.value) << c.text;
  }
}

TEST(FreeReaderNumbers, IntegerFieldsTakeSignedIntegersUpToInt32) {
  FreeReader r("+12 -7 007 2147483647 -2147483648\n");
  int a = 0, b = 0, c = 0, d = 0, e = 0;
  r.read_values(a, b, c, d, e);
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, -7);
  EXPECT_EQ(c, 7);
  EXPECT_EQ(d, 2147483647);
  EXPECT_EQ(e, -2147483647 - 1);
}

// ---- texts ----------------------------------------------------------------

TEST(FreeReaderTexts, AnUnquotedNameKeepsItsFirstWordAndTheSecondIsTheNextValue) {
  FreeReader r("PZ 22\n");
  std::string name;
  int size = 0;
  r.read({text_target(name, 80), size});
  EXPECT_EQ(name, padded("PZ", 80));
  EXPECT_EQ(size, 22);
}

TEST(FreeReaderTexts, QuotedTextsHoldSeparatorsAndDoubledQuotes) {
  struct Case {
    const char* line;
    const char* text;
  };
  // A quote doubled inside its own kind stands for one, and the other kind is plain text. Without
  // quotes a slash ends the text; within them it belongs to it.
  const Case cases[] = {
      {"'it''s'", "it's"},        {"\"say \"\"hi\"\"\"", "say \"hi\""},
      {"'a, b / c'", "a, b / c"}, {"\"O'Neil\"", "O'Neil"},
      {"O'Neil", "O'Neil"},       {"''", ""},
      {"   'x' , 5", "x"},        {"plain/rest", "plain"},
  };
  for (const Case& c : cases) {
    FreeReader r(std::string(c.line) + "\n");
    // The old text shows that a quoted empty text is a value, which gives twelve blanks, and not a
    // null, which would leave the field as it was.
    std::string s = "old";
    r.read({text_target(s, 12)});
    EXPECT_EQ(s, padded(c.text, 12)) << c.line;
  }
}

TEST(FreeReaderTexts, LongTextsAreCutToTheirWidth) {
  FreeReader r("ABCDEFGHIJ 'abcdefghij'\n");
  std::string a, b;
  r.read({text_target(a, 4), text_target(b, 6)});
  EXPECT_EQ(a, "ABCD");
  EXPECT_EQ(b, "abcdef");
}

TEST(FreeReaderTexts, AQuotedTextGoesOnOverALineEndWhichAddsNothing) {
  FreeReader r("'AB\nCD' 4\n5\n");
  std::string s;
  int n = 0;
  r.read({text_target(s, 6), n});
  EXPECT_EQ(s, "ABCD  ");
  EXPECT_EQ(n, 4);
  EXPECT_EQ(r.line_number(), 2);
}

// ---- slash, null values, repeat counts -----------------------------------

TEST(FreeReaderEarlyEnd, ASlashLeavesTheFieldsNotYetReadUnchanged) {
  FreeReader r("1 2.5 / 9 9\n/\n7\n");
  int a = 0, c = -3;
  double b = 0;
  std::string s = "keep";
  r.read({a, b, c, text_target(s, 8)});
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2.5);
  EXPECT_EQ(c, -3);
  // An untouched text is not even padded: it stays at four characters though its width is 8.
  EXPECT_EQ(s, "keep");
  r.read({a, b});  // a slash alone still takes its line
  EXPECT_EQ(a, 1);
  r.read({a});
  EXPECT_EQ(a, 7);
}

TEST(FreeReaderEarlyEnd, ASlashRightAfterAValueEndsIt) {
  FreeReader r("4/5\n");
  int a = 0, b = -1;
  r.read({a, b});
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, -1);
}

TEST(FreeReaderNulls, NullValuesLeaveTheirFieldsUnchanged) {
  struct Case {
    const char* content;
    std::vector<int> expected;  // fields start at -1
  };
  // A null value lies between two commas, or before a leading one. A trailing comma alone gives
  // none: after 1,2 and its comma the third value comes from the next line, while a second comma
  // there makes the third field null.
  const std::vector<Case> cases = {
      {",2,3\n", {-1, 2, 3}},
      {"1,,3\n", {1, -1, 3}},
      {"1 , , 3\n", {1, -1, 3}},
      {"1,2,,\n9\n", {1, 2, -1}},
      {"1,\n,3\n", {1, -1, 3}},
      {"1,2,\n3\n", {1, 2, 3}},
      // A line end acts as a blank, and blanks before a comma belong to it.
      {"1 2\n, 3\n", {1, 2, 3}},
      {"  ,,3\n", {-1, -1, 3}},
  };
  for (const Case& c : cases) {
    FreeReader r(c.content);
    std::vector<int> v(3, -1);
    r.read({v[0], v[1], v[2]});
    EXPECT_EQ(v, c.expected) << c.content;
  }
}

TEST(FreeReaderRepeats, RepeatCountsGiveCopiesOrNulls) {
  struct Case {
    const char* content;
    std::vector<double> expected;  // fields start at -1
  };
  // A count with nothing after the star gives that many nulls, and the comma in 2*,7 only closes
  // them. Copies beyond the last field are dropped, as with 9*2 into four fields, and a slash
  // after a count leaves the remaining fields alone.
  const std::vector<Case> cases = {
      {"3*0.0 4\n", {0.0, 0.0, 0.0, 4.0}},
      {"2* 5 6\n", {-1, -1, 5, 6}},
      {"1 2*,7\n", {1, -1, -1, 7}},
      {"2*1.5 2*\n", {1.5, 1.5, -1, -1}},
      {"9*2\n", {2, 2, 2, 2}},
      {"1 2*3/\n", {1, 3, 3, -1}},
      {"2*/\n", {-1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    FreeReader r(c.content);
    std::vector<double> v(4, -1);
    r.read({v[0], v[1], v[2], v[3]});
    EXPECT_EQ(v, c.expected) << c.content;
  }
}

TEST(FreeReaderRepeats, ARepeatedValueIsReadAgainForEachFieldKind) {
  FreeReader r("3*'A B' 2*4 1\n");
  std::string s1, s2, s3;
  int n = 0;
  double x = 0, y = 0;
  // The 2*4 fills an int and then a double, so the repeated text must be converted anew for each
  // target; 1 is left for y.
  r.read({text_target(s1, 4), text_target(s2, 4), text_target(s3, 4), n, x, y});
  EXPECT_EQ(s1, "A B ");
  EXPECT_EQ(s3, "A B ");
  EXPECT_EQ(n, 4);
  EXPECT_EQ(x, 4.0);
  EXPECT_EQ(y, 1.0);
}

// ---- errors ---------------------------------------------------------------

enum class K { I, R, T };

struct ErrorCase {
  const char* content;
  std::vector<K> fields;
  int line;
  const char* expected;
  const char* found;
};

// Reads one record into throwaway fields of the given kinds; the caller looks only at the error.
// Field n uses slot n of the array of its kind, and the arrays outlive the read that writes
// through the targets.
void read_into(FreeReader& r, const std::vector<K>& fields) {
  int i[4] = {};
  double d[4] = {};
  std::string t[4];
  std::vector<ReadTarget> targets;
  for (std::size_t n = 0; n < fields.size(); ++n) {
    if (fields[n] == K::I) targets.emplace_back(i[n]);
    if (fields[n] == K::R) targets.emplace_back(d[n]);
    if (fields[n] == K::T) targets.emplace_back(t[n], 8);
  }
  // A braced list has its length fixed in the source, so each count has its own call. The default
  // takes three targets, which limits a row to one to three kinds.
  switch (targets.size()) {
    case 1:
      r.read({targets[0]});
      break;
    case 2:
      r.read({targets[0], targets[1]});
      break;
    default:
      r.read({targets[0], targets[1], targets[2]});
      break;
  }
}

TEST(FreeReaderErrors, EachFailureNamesItsLineWhatWasExpectedAndWhatWasFound) {
  const std::vector<ErrorCase> cases = {
      {"2.0\n", {K::I}, 1, "an integer", "2.0"},
      {"\n\n1E3\n", {K::I}, 3, "an integer", "1E3"},
      {"1\n2\n3x\n", {K::I, K::I, K::I}, 3, "an integer", "3x"},
      {"2147483648\n", {K::I}, 1, "an integer", "2147483648"},
      {"-2147483649\n", {K::I}, 1, "an integer", "-2147483649"},
      {"'5'\n", {K::I}, 1, "an integer", "'5'"},
      {"+\n", {K::I}, 1, "an integer", "+"},
      {"1.5.3\n", {K::R}, 1, "a real", "1.5.3"},
      {"1 abc\n", {K::R, K::R}, 1, "a real", "abc"},
      {"1e\n", {K::R}, 1, "a real", "1e"},
      {"1E+\n", {K::R}, 1, "a real", "1E+"},
      {".\n", {K::R}, 1, "a real", "."},
      {"inf\n", {K::R}, 1, "a real", "inf"},
      {"nan\n", {K::R}, 1, "a real", "nan"},
      {"0x10\n", {K::R}, 1, "a real", "0x10"},
      {"1e999\n", {K::R}, 1, "a real", "1e999"},
      {"0.1e310\n", {K::R}, 1, "a real", "0.1e310"},
      {"1000e99999999999999\n", {K::R}, 1, "a real", "1000e99999999999999"},
      {"1.0 2*2.5\n", {K::R, K::R, K::I}, 1, "an integer", "2.5"},
      {"0*5\n", {K::I}, 1, "an integer", "0*5"},
      {"'ab'cd\n", {K::T}, 1, "a text", "'ab'cd"},
      {"1 2\n", {K::I, K::I, K::R}, 1, "a real", "end of file"},
      {"1 2\n\n\n", {K::I, K::I, K::R}, 3, "a real", "end of file"},
      {"", {K::T}, 1, "a text", "end of file"},
      {"'never closed\nstill\n", {K::T}, 2, "a text", "end of file"},
  };
  for (const ErrorCase& c : cases) {
    FreeReader r(c.content);
    try {
      read_into(r, c.fields);
      // ADD_FAILURE records the miss and lets the loop go on, where FAIL would return and hide the
      // later rows.
      ADD_FAILURE() << "no error for " << c.content;
    } catch (const ReadError& e) {
      EXPECT_EQ(e.line(), c.line) << c.content;
      EXPECT_EQ(e.expected(), c.expected) << c.content;
      EXPECT_EQ(e.found(), c.found) << c.content;
    }
  }
}

TEST(FreeReaderErrors, AFailedRecordLeavesEveryFieldAsItWas) {
  // Counts and the tables they size change together only when a record reads whole.
  FreeReader r("4 5 x\n");
  int a = 1, b = 2, c = 3;
  EXPECT_THROW(r.read_values(a, b, c), ReadError);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 3);
  FreeReader end("7 'name'\n");
  int n = 0;
  std::string name = "old";
  double x = 9.0;
  // The inputs for n and name are both good and only x runs out of text, yet nothing is stored.
  EXPECT_THROW(end.read({n, text_target(name, 0), x}), ReadError);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(name, "old");
}

TEST(FreeReaderErrors, MessageReadsLikeTheLineItNames) {
  FreeReader r("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n2.0\n");
  for (int i = 0; i < 11; ++i) r.read_line();
  int n = 0;
  try {
    r.read({n});
    FAIL() << "no error";
  } catch (const ReadError& e) {
    EXPECT_STREQ(e.what(), "line 12: expected an integer, found 2.0");
  }
  EXPECT_EQ(r.line_number(), 12);
}

// ---- files ----------------------------------------------------------------

TEST(FreeReaderFiles, ReadsAWholeFileAndNamesTheReasonWhenItCannot) {
  const auto dir = std::filesystem::temp_directory_path() / "korven_free_reader_test";
  std::filesystem::create_directories(dir);
  const auto path = dir / "input.dat";
  {
    // Binary mode keeps the carriage returns as written on each platform, and the inner scope
    // closes the stream so that the text is on disk before it is read.
    std::ofstream out(path, std::ios::binary);
    out << "TITLE\r\n 1, 2.5D0\r\n";
  }
  FreeReader r = FreeReader::from_file(path.string());
  EXPECT_EQ(r.read_title(5, 5), "TITLE");
  int n = 0;
  double x = 0;
  r.read({n, x});
  EXPECT_EQ(n, 1);
  EXPECT_EQ(x, 2.5);

  const auto missing = dir / "missing.dat";
  std::filesystem::remove(missing);
  try {
    FreeReader::from_file(missing.string());
    FAIL() << "no error";
  } catch (const ReadError& e) {
    EXPECT_EQ(e.line(), 0);
    EXPECT_NE(e.expected().find(missing.string()), std::string::npos);
    EXPECT_EQ(e.found(), std::make_error_code(std::errc::no_such_file_or_directory).message());
  }
  // On Linux a directory can be opened for reading and fails only at the first read, so a test of
  // the open alone would miss it.
  EXPECT_THROW(FreeReader::from_file(dir.string()), ReadError);  // a directory
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace korven
