/*
 * Turns input text into a list of deck records and such a list back into text. Reading runs a
 * whole analysis with its outputs off and a recorder on the input, so the records are the ones the
 * analysis asked for, and the lines after the last of them are kept as plain text. Writing checks
 * each record against its description before spelling its fields. Trouble in the input ends up in
 * the deck's error, while a deck that cannot be written throws std::invalid_argument.
 */
#include "korven/deck.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "engine/analyse_in.h"
#include "input/free_reader.h"
#include "run/run_context.h"

namespace korven {

namespace {

// The date only goes into the report's heading, which read_deck does not keep, so a fixed value
// does.
DateTime no_clock() {
  return DateTime{};
}

// Ints and doubles in the shortest spelling that reads back as the same value;
// the deck's own spelling while it still does.
std::string integer_text(const DeckField& f) {
  // set() clears the old spelling, but a caller may also assign integer directly; comparing the
  // values keeps a stale spelling out of the deck.
  if (!f.written.empty() && parse_integer(f.written) == f.integer) return f.written;
  return std::to_string(f.integer);
}

std::string real_text(const DeckField& f) {
  const double v = f.real;
  if (!std::isfinite(v))
    throw std::invalid_argument("field " + f.name + ": " + std::to_string(v) +
                                " cannot be written to a deck");
  if (!f.written.empty()) {
    const auto read = parse_real(f.written);
    // 0.0 and -0.0 compare equal, so the sign is compared as well; otherwise a spelling of one
    // could stand for the other.
    if (read && *read == v && std::signbit(*read) == std::signbit(v)) return f.written;
  }
  char buffer[40];
  // Tries one more digit at a time: 0.1 is done after one digit, a third needs 16, and 17 are
  // enough for any finite double. With %g, 100.0 comes out as 1e+02.
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, v);
    const auto read = parse_real(buffer);
    if (read && *read == v) break;
  }
  return buffer;
}

// Quoted, so that blanks, commas and slashes stay inside; a quote inside is doubled.
std::string quoted_text(const std::string& text) {
  // Double quotes are used only for a text with a single quote and no double quote in it, which
  // then needs no doubling. A text with both kinds gets single quotes, and its own single quotes
  // are doubled.
  const char quote =
      text.find('\'') == std::string::npos || text.find('"') != std::string::npos ? '\'' : '"';
  std::string out(1, quote);
  for (char c : text) {
    if (c == '\n' || c == '\r') throw std::invalid_argument("a text value cannot span lines");
    if (c == quote) out += quote;
    out += c;
  }
  out += quote;
  return out;
}

std::string value_text(const DeckField& f) {
  switch (f.kind) {
    case deck::Kind::Integer:
      return integer_text(f);
    case deck::Kind::Real:
      return real_text(f);
    case deck::Kind::Text:
      return quoted_text(f.text);
  }
  return {};
}

// After a value the first comma only separates; every further comma, and a
// comma opening the record, is a null. A slash ends the record, so it is only
// written when nothing after it is given.
std::string record_text(const DeckRecord& r) {
  // Becomes the index of the first of the trailing Slash fields. A Slash field with a given one
  // after it is written as a null instead.
  std::size_t slash = r.fields.size();
  while (slash > 0 && r.fields[slash - 1].state == FieldState::Slash) --slash;
  bool any_null = false;
  for (std::size_t k = 0; k < slash; ++k)
    any_null = any_null || r.fields[k].state != FieldState::Given;
  std::string out;
  bool after_value = false;
  for (std::size_t k = 0; k < slash; ++k) {
    const DeckField& f = r.fields[k];
    if (f.state != FieldState::Given) {
      // Given 5, null, 7 and a final Slash field: "5", then ",," for the null, then "7" with no
      // further separator, then " /", which makes "5,,7 /". A second null after the first adds one
      // more comma.
      out += after_value ? ",," : ",";
      after_value = false;
      continue;
    }
    if (after_value) out += any_null ? "," : " ";
    out += value_text(f);
    after_value = true;
  }
  if (slash < r.fields.size()) out += out.empty() ? "/" : " /";
  return out;
}

// Must pass before a record is spelled: write_deck takes fields[0] of a whole-line record
// untested, and value_text picks the member to write by the field's kind.
void check_fields(const DeckRecord& r, const deck::Record& described) {
  if (r.fields.size() != described.fields.size())
    throw std::invalid_argument("record " + r.id + " has " + std::to_string(r.fields.size()) +
                                " fields, its description " +
                                std::to_string(described.fields.size()));
  for (std::size_t k = 0; k < r.fields.size(); ++k) {
    if (r.fields[k].kind != described.fields[k].kind)
      throw std::invalid_argument("field " + r.fields[k].name + " of record " + r.id +
                                  " is not of its described kind");
  }
}

}  // namespace

// The kind is left alone, so the caller has to use the overload that fits it; value_text would
// otherwise write the member that was not set.
void DeckField::set(int value) {
  integer = value;
  state = FieldState::Given;
  written.clear();
}

void DeckField::set(double value) {
  real = value;
  state = FieldState::Given;
  written.clear();
}

// written stays as it is, because quoted_text works from text alone.
void DeckField::set(std::string value) {
  text = std::move(value);
  state = FieldState::Given;
}

// Gives the first field of that name, or null. The pointer goes into fields and is lost when that
// vector reallocates.
DeckField* DeckRecord::field(std::string_view name) {
  for (DeckField& f : fields)
    if (f.name == name) return &f;
  return nullptr;
}

const DeckField* DeckRecord::field(std::string_view name) const {
  return const_cast<DeckRecord*>(this)->field(name);
}

Deck read_deck(std::string_view input_text) {
  AnalysisOptions options;
  options.report = options.plot = options.monitor = options.handoffs = options.results = false;
  options.clock = no_clock;
  Deck deck;
  RunContext ctx;
  // The recorder keeps pointers to deck.records and to the driver's reading text, so both must
  // outlive the run; the hook attaches it before the first record is read.
  const Analysis a = analyse_in(ctx, input_text, options, [&deck](RunContext& c) {
    c.input->record_into(&deck.records, &c.driver.reading);
  });
  if (a.input_error || a.status == RunStatus::RunStopped)
    deck.error = DeckError{a.message, a.error_line, a.error_group};
  // Each title record starts a new problem, so the records up to the next title share its number,
  // counted from 1.
  int problem = 0;
  for (DeckRecord& r : deck.records) {
    if (r.id == deck::kTitle.id) ++problem;
    r.problem = problem;
  }
  deck.unread = ctx.input->lines_from(deck.records.empty() ? 1 : deck.records.back().end_line + 1);
  return deck;
}

std::string write_deck(const Deck& deck) {
  std::string out;
  int line = 0;  // lines written
  for (const DeckRecord& r : deck.records) {
    const deck::Record* described = deck::find_record(r.id);
    if (described == nullptr) throw std::invalid_argument("no deck record is named " + r.id);
    check_fields(r, *described);
    if (described->whole_line) {
      // The title is the line after the record before it: no blank line may come between.
      if (r.fields[0].text.find_first_of("\r\n") != std::string::npos)
        throw std::invalid_argument("a title cannot span lines");
      out += r.fields[0].text;
    } else {
      for (; r.line > line + 1; ++line) out += '\n';
      out += record_text(r);
    }
    out += '\n';
    ++line;
  }
  for (const std::string& l : deck.unread) {
    out += l;
    out += '\n';
  }
  return out;
}

}  // namespace korven
