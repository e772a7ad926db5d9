// The deck as records: what the engine's readers read, the writer back to a
// deck, and the description every record is named by.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "korven/analysis.h"
#include "korven/deck.h"
#include "korven/deck_fields.h"
#include "support/run_fixture.h"

namespace korven {
namespace {

using testing::read_file;

using testing::example_inputs;

Analysis analysed(const std::string& text) {
  AnalysisOptions o;
  o.clock = [] { return DateTime{2024, 3, 5, 9, 7, 3}; };
  o.results = false;
  return analyse(text, o);
}

// The n-th record of a kind, const or not as the deck is.
template <class D>
auto& nth(D& d, std::string_view id, int n = 1) {
  for (auto& r : d.records)
    if (r.id == id && --n == 0) return r;
  throw std::out_of_range("no such record");
}

// Two problems of a small cantilever in sand: a title, the control records,
// one wall and cross section, a tie back (stage 2), the soil, the end records.
// Stage 2's second control record ends with a slash, its tie back record is
// short, and its layer values use a repeat count and nulls.
const char* kTwoStages =
    "Cantilever in sand, stage 1\n"
    "1 0 1 1 0 2 2 0 2 0 0 0 0 0 0\n"
    "30 12.0 10.0 1.0E-4 96.0 12.0 360.0 100 0 0 0\n"
    "0.0 30.0 1\n"
    "0 0 0 0\n"
    "'PZ 27, SHEET/PILE'\n"
    "18.0 0 0 0 0 0 0 0\n"
    "0 0 0 184.2 0 0 0 0 29.0D6 0 0 0\n"
    "0 0 0 0 0 0 0 0 0\n"
    "NONE\n"
    "0 0\n"
    "0\n"
    "0\n"
    "96.0 12.0 12.0 600.0 600.0 1.0 0 0.0 0.0\n"
    "0 0 0 0 0 0\n"
    "0\n"
    "1 1 0\n"
    "4 0.0 480.0\n"
    "0.0694 0 32.0 0 0 0\n"
    "0.0694 0 32.0 0 0 0\n"
    "1\n"
    "Cantilever in sand, stage 2\n"
    "1 0 1 1 0 2 2 0 2 0 1 0 0 0 0\n"
    "30 12.0 10.0 1.0E-4\n"
    "   120.0 12.0 360.0 100 /\n"
    "0.0 30.0 1\n"
    "0 0 0 0\n"
    "'PZ 27, SHEET/PILE'\n"
    "18.0 0 0 0 0 0 0 0\n"
    "0 0 0 184.2 0 0 0 0 29.0D6 0 0 0\n"
    "0 0 0 0 0 0 0 0 0\n"
    "NONE\n"
    "0 0\n"
    "0\n"
    "0\n"
    "5.0 1.5 29.0E6 20.0 15.0 8.0 /\n"
    "120.0 12.0 12.0 600.0 600.0 1.0 0 0.0 0.0\n"
    "0 0 0 0 0 0\n"
    "0\n"
    "1 1 0\n"
    "4 0.0 480.0\n"
    "0.0694,,32.0,3*0\n"
    "0.0694 0 32.0 0 2*\n"
    "2\n";

TEST(DeckRecords, AreWhatTheReadersRead) {
  const Deck d = read_deck(kTwoStages);
  ASSERT_FALSE(d.error) << d.error->group;
  EXPECT_TRUE(d.unread.empty());

  const DeckRecord& title = d.records.front();
  EXPECT_EQ(title.id, "title");
  EXPECT_EQ(title.fields[0].text, "Cantilever in sand, stage 1");

  // Line numbers, problems and the group a read error would name.
  const DeckRecord& second = nth(d, "second_control", 2);
  EXPECT_EQ(second.problem, 2);
  EXPECT_EQ(second.group, "the second control record");
  EXPECT_EQ(second.line, 24);
  EXPECT_EQ(second.end_line, 25);
  // A slash leaves the last fields as the previous problem left them.
  const DeckField* kmaxit = second.field("KMAXIT");
  EXPECT_EQ(kmaxit->state, FieldState::Given);
  EXPECT_EQ(kmaxit->integer, 100);
  EXPECT_EQ(second.field("EI_SCALING")->state, FieldState::Slash);
  EXPECT_EQ(second.field("EXCAVATION_DEPTH")->real, 120.0);

  // The text as read, not padded to the engine's width; a number as written.
  const DeckRecord& name = nth(d, "section_name");
  EXPECT_EQ(name.fields[0].text, "PZ 27, SHEET/PILE");
  EXPECT_EQ(nth(d, "catalogue_name").fields[0].text, "NONE");
  const DeckField* modulus = nth(d, "elastic_properties").field("P9");
  EXPECT_EQ(modulus->real, 29.0e6);
  EXPECT_EQ(modulus->written, "29.0D6");

  // A short tie back record: the prestress keeps the value a tie back record
  // before it would have left, 0 for the first.
  const DeckRecord& tie = nth(d, "tie_back");
  EXPECT_EQ(tie.field("SPACING")->real, 8.0);
  EXPECT_EQ(tie.field("PRESTRESS")->state, FieldState::Slash);
  EXPECT_EQ(tie.field("PRESTRESS")->real, 0.0);

  // Nulls and repeat counts; a null keeps the same layer's previous value.
  const DeckRecord& top = nth(d, "layer_top", 2);
  EXPECT_EQ(top.field("C")->state, FieldState::Null);
  EXPECT_EQ(top.field("K")->state, FieldState::Given);
  EXPECT_EQ(top.field("F6")->written, "0");
  const DeckRecord& bottom = nth(d, "layer_bottom", 2);
  EXPECT_EQ(bottom.field("K")->state, FieldState::Null);
  EXPECT_EQ(bottom.field("F6")->state, FieldState::Null);

  EXPECT_EQ(d.records.back().id, "end_of_problem");
  EXPECT_EQ(d.records.back().fields[0].integer, 2);
}

// The description names exactly the fields each read takes: a record of a
// deck carries its description's fields in order and of their kinds.
TEST(DeckRecords, CarryTheirDescribedFields) {
  const Deck d = read_deck(kTwoStages);
  for (const DeckRecord& r : d.records) {
    const deck::Record* described = deck::find_record(r.id);
    ASSERT_NE(described, nullptr) << r.id;
    EXPECT_EQ(r.group, described->group);
    ASSERT_EQ(r.fields.size(), described->fields.size()) << r.id;
    for (std::size_t k = 0; k < r.fields.size(); ++k) {
      EXPECT_EQ(r.fields[k].name, described->fields[k].name);
      EXPECT_EQ(r.fields[k].kind, described->fields[k].kind);
    }
  }
}

// Every record the description holds is read from the examples or from the
// deck of the rarer records beside this test: a described record that no
// reader reads fails here, as a read that does not match its description
// fails every deck that reaches it.
TEST(DeckRecords, EveryDescribedRecordIsRead) {
  std::vector<std::filesystem::path> decks = example_inputs();
  decks.push_back(KORVEN_SOURCE_DIR "/tests/engine/data/rare-records.dat");
  std::set<std::string> read;
  for (const auto& path : decks) {
    const Deck d = read_deck(read_file(path));
    EXPECT_TRUE(!d.error || path.filename() == "staged-cut-short.dat") << path;
    for (const DeckRecord& r : d.records) read.insert(r.id);
  }
  for (const deck::Record* r : deck::kRecords)
    EXPECT_TRUE(read.count(std::string(r->id))) << r->id << " is described but never read";
}

TEST(DeckRecords, EveryExampleWrittenBackAnalysesToTheSameReport) {
  for (const auto& path : example_inputs()) {
    SCOPED_TRACE(path.filename().string());
    const std::string original = read_file(path);
    const Deck d = read_deck(original);
    const std::string written = write_deck(d);
    const Analysis a = analysed(original);
    const Analysis b = analysed(written);
    EXPECT_EQ(*b.report, *a.report);
    EXPECT_EQ(*b.plot, *a.plot);
    EXPECT_EQ(*b.monitor, *a.monitor);
    EXPECT_EQ(d.error.has_value(), a.input_error);
    // Written again it reads to the same records.
    const Deck again = read_deck(written);
    ASSERT_EQ(again.records.size(), d.records.size());
    EXPECT_EQ(write_deck(again), written);
  }
}

// A refused deck: the analysis' error, the records read before it, and the
// rest kept, so that the written deck is refused at the same line.
TEST(DeckRecords, ARefusedDeckGivesTheAnalysisError) {
  const std::string good = kTwoStages;
  struct Case {
    const char* what;
    std::string text;
    const char* group;
    std::size_t unread;  // lines from the failed record on
  };
  const std::vector<Case> cases = {
      {"a real in an integer field", "t\n1 0 0 0 0 0 0 0 1 0 0 0 0 0 2.5\n",
       "the first control record", 1},
      {"the file ends", good.substr(0, good.find("5.0 1.5 29.0E6")),
       "the restraints, tie backs and struts", 0},
      {"a negative count",
       "t\n1 0 1 1 0 0 0 0 1 0 0 0 0 0 0\n10 12.0 1 1 0 12 120 10 0 0 0\n"
       "0 10 1\n0 0 0 0\n'A'\n0 0 0 0 0 0 0 0\n0 0 0 1 0 0 0 0 1 0 0 0\n"
       "0 0 0 0 0 0 0 0 0\n'A'\n0 0\n0\n-1\nleft unread\n",
       "the restraints, tie backs and struts", 1},
      {"an elastic type out of range",
       "t\n1 0 1 1 0 0 0 0 1 0 0 0 0 0 0\n"
       "10 12.0 1 1 0 12 120 10 0 0 0\n0 10 1\n0 0 9 0\n",
       "the cross sections", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Analysis a = analysed(c.text);
    const Deck d = read_deck(c.text);
    ASSERT_TRUE(a.input_error);
    ASSERT_TRUE(d.error);
    EXPECT_EQ(d.error->group, c.group);
    EXPECT_EQ(d.error->group, a.error_group);
    EXPECT_EQ(d.error->line, a.error_line);
    EXPECT_EQ(d.error->message, a.message);
    EXPECT_EQ(d.unread.size(), c.unread);
    const Analysis b = analysed(write_deck(d));
    EXPECT_EQ(*b.report, *a.report);
  }
}

// Variants are made by editing records: a weaker sand, a field a null had
// left, a number the writer has to spell.
TEST(DeckRecords, EditedRecordsWriteTheDeckOfTheVariant) {
  Deck d = read_deck(kTwoStages);
  for (DeckRecord& r : d.records) {
    if (r.id != "layer_top" && r.id != "layer_bottom") continue;
    r.field("PHI")->set(28.0);
    r.field("C")->state = FieldState::Given;  // a null made explicit
  }
  // A value edited in place: its written "1.0E-4" no longer reads as it.
  nth(d, "second_control").field("CLOSURE_TOLERANCE")->real = 0.1;
  const std::string text = write_deck(d);
  EXPECT_NE(text.find("0.0694 0 28 0 0 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("30 12.0 10.0 0.1 96.0"), std::string::npos) << text;

  const Deck again = read_deck(text);
  ASSERT_FALSE(again.error);
  EXPECT_EQ(nth(again, "layer_bottom", 2).field("PHI")->real, 28.0);
  EXPECT_EQ(nth(again, "second_control").field("CLOSURE_TOLERANCE")->real, 0.1);
  // A weaker soil moves the wall more.
  AnalysisOptions o;
  o.report = o.plot = o.monitor = false;
  const Analysis weak = analyse(text, o);
  const Analysis strong = analyse(kTwoStages, o);
  ASSERT_EQ(weak.problems.size(), 2u);
  EXPECT_GT(std::abs(weak.problems[0].summary.max_deflection),
            std::abs(strong.problems[0].summary.max_deflection));
}

// The writer's null and slash forms read back as the same states, in every
// position of a record.
TEST(DeckRecords, NullsAndSlashesWriteAsTheyRead) {
  Deck d = read_deck(kTwoStages);
  DeckRecord& layer = nth(d, "layer_top");
  using S = FieldState;
  const std::vector<std::vector<S>> patterns = {
      {S::Null, S::Given, S::Given, S::Given, S::Given, S::Given},
      {S::Given, S::Null, S::Null, S::Given, S::Given, S::Null},
      {S::Given, S::Given, S::Null, S::Slash, S::Slash, S::Slash},
      {S::Slash, S::Slash, S::Slash, S::Slash, S::Slash, S::Slash},
  };
  for (const auto& states : patterns) {
    for (std::size_t k = 0; k < states.size(); ++k) layer.fields[k].state = states[k];
    const Deck again = read_deck(write_deck(d));
    ASSERT_FALSE(again.error);
    const DeckRecord& read = nth(again, "layer_top");
    for (std::size_t k = 0; k < states.size(); ++k) EXPECT_EQ(read.fields[k].state, states[k]) << k;
  }
}

TEST(DeckRecords, TheWriterRefusesWhatNoDeckCanHold) {
  Deck d = read_deck(kTwoStages);
  Deck bad = d;
  nth(bad, "wall_information").field("H")->real = std::numeric_limits<double>::infinity();
  EXPECT_THROW(write_deck(bad), std::invalid_argument);
  bad = d;
  bad.records[3].id = "no_such_record";
  EXPECT_THROW(write_deck(bad), std::invalid_argument);
  bad = d;
  bad.records[3].fields.pop_back();
  EXPECT_THROW(write_deck(bad), std::invalid_argument);
  // A quote inside a name is written so that it reads back.
  bad = d;
  nth(bad, "section_name").fields[0].text = "it's \"Z\"";
  const Deck quoted = read_deck(write_deck(bad));
  EXPECT_EQ(nth(quoted, "section_name").fields[0].text, "it's \"Z\"");
}

}  // namespace
}  // namespace korven
