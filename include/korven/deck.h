#pragma once
// An input data file as the engine reads it: its records in reading order, each
// named by korven/deck_fields.h, and a writer that turns records back into a
// deck. Variants of a deck (other strengths, fewer stations, scaled loads) are
// made by changing records and writing them.
//
// Plain structs of strings, numbers and vectors, so that a binding can hand
// them out as dictionaries or JSON without knowing more than this header.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korven/deck_fields.h"

namespace korven {

// How a field got its value.
enum class FieldState : int {
  Given = 0,  // written in the record
  Null = 1,   // a null value (",,", "r*"): the field kept what it held
  Slash = 2,  // after the slash that ended the record: kept what it held
};

struct DeckField {
  std::string name;  // as in korven/deck_fields.h
  deck::Kind kind = deck::Kind::Integer;
  FieldState state = FieldState::Given;
  // The value the engine holds after the read, also for a field a null or a
  // slash left unread (the value it kept). Only the member of `kind` is set.
  int integer = 0;
  double real = 0.0;
  std::string text;
  // A number as the deck wrote it ("29.0E6"); the writer keeps this spelling
  // while it still reads as the value. Empty unless given.
  std::string written;

  // A new value, given: a field a null or a slash had left is written with it.
  void set(int value);
  void set(double value);
  void set(std::string value);
};

struct DeckRecord {
  std::string id;  // record id of korven/deck_fields.h ("tie_back")
  std::string
      group;         // the record group a read error names ("the restraints, tie backs and struts")
  int problem = 0;   // 1-based problem (stage) of the file
  int line = 0;      // first input line of the record; 0 for a record not read from a deck
  int end_line = 0;  // last input line it took
  std::vector<DeckField> fields;

  DeckField* field(std::string_view name);
  const DeckField* field(std::string_view name) const;
};

// The error the analysis gives for a deck the engine refuses.
struct DeckError {
  std::string message;
  int line = 0;
  std::string group;
};

struct Deck {
  std::vector<DeckRecord> records;
  std::optional<DeckError> error;
  // The input lines after the last record read whole, as they were: the rest of
  // a refused deck, or lines after the last problem that the engine never reads.
  std::vector<std::string> unread;
};

// Reads the deck with the engine's own readers: the records are what a run of
// this text reads, in order. Never throws for bad input; a refused deck has its
// error set and the records read before it.
Deck read_deck(std::string_view input_text);

// The deck text of the records, then the unread lines. A record sits on its
// input line where the records before it leave room (so that line numbers of
// a refused deck stay as they were); a record with line 0 goes on the next
// line. A given field is written with its value, a null as an empty value, a
// slash as a slash. Throws std::invalid_argument for a value that no deck can
// hold (a number that is not finite, a text with both kinds of quote, a
// record that names no record of korven/deck_fields.h).
std::string write_deck(const Deck& deck);

}  // namespace korven
