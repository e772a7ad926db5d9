/*
 * Holds the format of the input deck as compile-time data, with two small lookups over it. A Field
 * row describes one value, an array of rows in deck order describes one record, and the Record
 * declared after that array views it through a span beside its id, group, title and section.
 * kRecords points at the records in reading order, and find_record searches that list by id.
 * Nothing here reads or checks a deck: the ranges and fallbacks are texts for people, so editing
 * one changes a description and no behaviour in this header.
 */
#pragma once
// What an input data file holds: every record the engine's readers read, with
// the names, units, meanings, allowed values and defaults of its fields. The
// readers name the record they read from this table, the deck records of
// korven/deck.h carry these names, and docs/input.md, the Python deck builder
// and the studio's forms describe the deck from it.
//
// A record's group is the name a read error gives ("the soil layers"); its
// section is the section of docs/input.md that explains it. Fields named
// UNUSED_n (n their position) are read and not used.

#include <cstdint>
#include <span>
#include <string_view>

namespace korven::deck {

// The kind also says which value member of a DeckField is set. A new enumerator needs its own case
// in kind_name, or it would be handed out as "text".
enum class Kind : std::uint8_t { Integer, Real, Text };

// The kind's name as bindings hand it out ("integer", "real", "text").
constexpr std::string_view kind_name(Kind kind) {
  // There is no default label, so a compiler that warns about unhandled enumerators can point at
  // this switch when Kind grows. Text leaves through the break to the last return, which also
  // gives a value cast from outside the enumeration a result.
  switch (kind) {
    case Kind::Integer:
      return "integer";
    case Kind::Real:
      return "real";
    case Kind::Text:
      break;
  }
  return "text";
}

// Rows initialise this aggregate by position, so the order of the members is part of the tables.
// Six of the seven members are string views: swapping two of them, say english and si, would still
// compile and silently exchange the units in every row. The views point at string literals, which
// last for the whole program, so a Field can be copied and kept freely.
struct Field {
  std::string_view name;
  Kind kind;
  // A label for display, not a key to look units up by. It can list alternatives, as "lb, lb/in,
  // psi" does for a surcharge whose unit follows its type, or carry a remark, as in "lb/in³ (weak
  // rock psi)". It can also hold characters outside ASCII: in UTF-8 "in⁴" is three characters but
  // five bytes, so size() is no column width.
  std::string_view english;  // unit in English decks; empty when it has none
  std::string_view si;       // unit in SI decks
  std::string_view meaning;
  // Prose that may lean on other fields, such as "FROM to N+1" or "1 to NXSEC", so it cannot be
  // parsed as a plain pair of limits. It is empty for the UNUSED_n fields and for some others
  // without a stated range.
  std::string_view allowed;
  // The texts tell how far a value is remembered. "0" means that nothing is carried over,
  // "previous record's value" carries down a list of records, and "previous problem's value"
  // carries from one problem of the file to the next. Reordering records or problems in a deck
  // with nulls can therefore change what those nulls stand for.
  std::string_view fallback;  // what the field holds when a null or a slash leaves it unread

  // The test goes by the name alone, so the prefix must be kept exactly for a field that is read
  // and ignored. A field with a name of its own counts as used even when its meaning says it has
  // no effect, as SECOND_VALUE of a generated set does.
  constexpr bool used() const { return !name.starts_with("UNUSED_"); }
};

// Initialised by position like Field. The id is the unique key; the group, the title's wording and
// the section are for people, and several records share a group and a section.
struct Record {
  std::string_view id;     // "tie_back"
  // One group can span many records: everything from section_kind to hardening carries "the cross
  // sections". A read error that names the group therefore narrows the place down but does not
  // identify the record.
  std::string_view group;  // "the restraints, tie backs and struts"
  std::string_view title;  // "Tie back"
  // Kept as text because the number after the dot counts on: as numbers, "4.1" (the title) and
  // "4.10" (the restraints) would be equal. The group numbers in the field texts are this second
  // part, so "group 14" is section 4.14, the wall information.
  std::string_view section;
  bool whole_line;  // the title: the whole line is one text, not free-format values
  // The span does not own the rows. It refers to an array at namespace scope, which has to be
  // declared before the record, and takes its length from it: a row added to kTieBackFields makes
  // the span eight long with no other change.
  std::span<const Field> fields;
};

// The single row stands for the whole line, so commas, slashes and quotes in a title are ordinary
// characters and cannot skip or end the field.
inline constexpr Field kTitleFields[] = {
    {"TITLE", Kind::Text, "", "", "title of the problem", "any 70 characters",
     "the whole line is the title"},
};
// The one record with whole_line set. Code that writes or splits records by the free-format rules
// has to test the flag first, or a title such as "Wall 3, stage 2" would fall into two values.
inline constexpr Record kTitle{"title", "the title record", "Title", "4.1", true, kTitleFields};

// These values steer the rest of the deck: NDEFL, NTB, NST and NUSERPY, for example, say how many
// records of a kind follow, so a count that disagrees with the deck makes the reader take the next
// lines for the wrong record. UNIT_SYSTEM stands apart in its fallback. The other fields keep the
// previous problem's value, but it returns to 1, so every problem of an SI deck has to write its
// 2.
inline constexpr Field kFirstControlFields[] = {
    {"UNIT_SYSTEM", Kind::Integer, "", "", "unit-system code: 1 English, 2 SI",
     "1 or 2; anything else ends the run", "1 (reset before every problem)"},
    {"NDEFL", Kind::Integer, "", "", "number of specified deflection and slope records", "0 to 20",
     "previous problem's value"},
    {"NWSEC", Kind::Integer, "", "", "number of wall sections; 0 skips groups 5 to 16", "0 to 20",
     "previous problem's value"},
    {"NXSEC", Kind::Integer, "", "", "number of cross sections", "0 to 100",
     "previous problem's value"},
    {"NPYMF", Kind::Integer, "", "", "number of p-y modification factor records", "≥ 0",
     "previous problem's value"},
    {"EARTH_PRESSURE_OPTION", Kind::Integer, "", "",
     "earth pressure: 0 none; 1 specified table (group 13); 2 computed triangular (Rankine); 3 "
     "FHWA apparent pressure for anchored walls; 4 retained soil as springs (soil movement); 5 "
     "apparent pressure in a uniform clay layer; 6 Terzaghi and Peck apparent pressure; 7 or more "
     "as 2 without a title line; negative: none and no plot block",
     "integer", "previous problem's value"},
    {"PY_OPTION", Kind::Integer, "", "",
     "p-y curves: 2 generate from the soil layers (after any user curves); below 2 user curves "
     "only; above 2 none",
     "integer", "previous problem's value"},
    {"NUSERPY", Kind::Integer, "", "", "number of user p-y curves (group 17)", "0 to 200",
     "previous problem's value"},
    {"STAGE_COUNT", Kind::Integer, "", "",
     "greater than 1: the problems of the file are construction stages", "integer",
     "previous problem's value"},
    {"NUSEREI", Kind::Integer, "", "", "number of user-defined bending stiffness tables", "0 to 20",
     "previous problem's value"},
    {"NTB", Kind::Integer, "", "", "number of tie backs", "≥ 0", "previous problem's value"},
    {"HINGE_OPTION", Kind::Integer, "", "", "1: zero moment at every tie back except the top one",
     "0 or 1", "previous problem's value"},
    {"WALE_FLAG", Kind::Integer, "", "", "greater than 0: wales are read (group 11) and reported",
     "integer", "previous problem's value"},
    {"WALE_SUPPORT_CODE", Kind::Integer, "", "",
     "1 wales simply supported; other values continuous", "integer", "previous problem's value"},
    {"NST", Kind::Integer, "", "", "number of struts and rakers", "≥ 0",
     "previous problem's value"},
};
inline constexpr Record kFirstControl{
    "first_control", "the first control record", "First control record", "4.2",
    false,           kFirstControlFields};

// The stations run from 0 to N, one more than the increments: N = 60 with H = 12 in gives 61
// stations on a wall of 720 in. Changing N or H alone changes the wall length, and records that
// name stations then point at other depths. KMAXIT has three regimes by sign: −1 stops after the
// echo, 0 makes one linear pass and 100 allows up to 100 iterations. Positions 9 and 10 must still
// be filled to reach EI_SCALING.
inline constexpr Field kSecondControlFields[] = {
    {"N", Kind::Integer, "", "", "number of increments; stations 0 (top) to N (tip)", "1 to 408",
     "previous problem's value"},
    {"H", Kind::Real, "in", "m",
     "increment length h, the distance between stations; the wall is N·h long", "> 0",
     "previous problem's value"},
    {"MAX_ALLOWABLE_DEFLECTION", Kind::Real, "in", "m",
     "the iteration stops (failed) when a deflection exceeds it", "> 0",
     "previous problem's value"},
    {"CLOSURE_TOLERANCE", Kind::Real, "in", "m",
     "closure tolerance on the change of deflection between iterations", "> 0",
     "previous problem's value"},
    {"EXCAVATION_DEPTH", Kind::Real, "in", "m",
     "depth of the excavation below the top of the wall; replaced by H of the wall information "
     "(group 14) when p-y curves are generated",
     "≥ 0", "previous problem's value"},
    {"STRIP_WIDTH", Kind::Real, "in", "m",
     "width of wall one analysis represents; converts support forces per anchor to forces per "
     "station",
     "> 0", "previous problem's value"},
    {"WALL_HEIGHT", Kind::Real, "in", "m", "height of the wall, printed in the echo only", "any",
     "previous problem's value"},
    {"KMAXIT", Kind::Integer, "", "",
     "maximum number of iterations: negative ends the run after the echo; 0 one linear pass; "
     "positive the iteration limit",
     "integer (100 is usual)", "previous problem's value"},
    {"UNUSED_9", Kind::Integer, "", "", "", "", ""},
    {"UNUSED_10", Kind::Integer, "", "", "", "", ""},
    {"EI_SCALING", Kind::Integer, "", "",
     "1: scale the bending stiffness to the width for earth pressure WA after every iteration "
     "(EI·WA/DE)",
     "0 or 1", "previous problem's value"},
};
inline constexpr Record kSecondControl{
    "second_control",    "the second control record", "Second control record", "4.3", false,
    kSecondControlFields};

// CASE is read by range, so 0 acts as 1 and 5 acts as 3. The allowed stations depend on it: with N
// = 60 a deflection may sit at −1 to 61, one increment beyond each end, but a slope only at 0 to
// 60. Unread fields repeat the record above: after "1, 10, 0.0, 0.0" the record "2 /" fixes the
// slope at station 10 to zero. The records have to be in order of station.
inline constexpr Field kSpecifiedDeflectionFields[] = {
    {"CASE", Kind::Integer, "", "", "1 (or less) deflection fixed; 2 slope fixed; 3 (or more) both",
     "integer", "previous record's value (0 before the first)"},
    {"STATION", Kind::Integer, "", "", "station number",
     "−1 to N+1 for a deflection, 0 to N when a slope is fixed; not below the previous record's",
     "previous record's value (0 before the first)"},
    {"DEFLECTION", Kind::Real, "in", "m",
     "deflection at the station, positive toward the excavation", "any",
     "previous record's value (0 before the first)"},
    {"SLOPE", Kind::Real, "rad", "rad", "slope at the station", "any",
     "previous record's value (0 before the first)"},
};
inline constexpr Record kSpecifiedDeflection{"specified_deflection",
                                             "the specified deflections and slopes",
                                             "Specified deflection or slope",
                                             "4.4",
                                             false,
                                             kSpecifiedDeflectionFields};

// Depths are in feet in an English deck, while H of the second control record is in inches: a
// range down to 40 ft ends at station 40 when H is 12 in. Nothing is carried over from an earlier
// problem, so a problem with wall sections writes them all again. An unread SECTION holds 0, which
// names no cross section and is an error.
inline constexpr Field kWallSectionFields[] = {
    {"TOP", Kind::Real, "ft", "m", "depth of the top of the range below the top of the wall", "≥ 0",
     "0 (every problem starts from zero)"},
    {"BOTTOM", Kind::Real, "ft", "m", "depth of the bottom of the range", "≥ TOP", "0"},
    {"SECTION", Kind::Integer, "", "", "number of its cross section", "1 to NXSEC", "0 (an error)"},
};
inline constexpr Record kWallSection{"wall_section", "the wall sections", "Wall section", "4.5",
                                     false,          kWallSectionFields};

// KIND chooses between the two families of records below, those titled "Elastic section" and those
// titled "Nonlinear section". Any value other than 0 means nonlinear. ELASTIC_TYPE has a meaning
// only for an elastic section, although it stands before KIND in the record.
inline constexpr Field kSectionKindFields[] = {
    {"UNUSED_1", Kind::Integer, "", "", "", "", ""},
    {"UNUSED_2", Kind::Integer, "", "", "", "", ""},
    {"ELASTIC_TYPE", Kind::Integer, "", "",
     "for an elastic section: 0 general, 1 circular pipe, 2 rectangular pipe, 3 I section, 4 H "
     "section, 5 AISC section, 6 sheet piling",
     "0 to 6", "0"},
    {"KIND", Kind::Integer, "", "", "0 elastic; any other value nonlinear", "integer", "0"},
};
inline constexpr Record kSectionKind{
    "section_kind", "the cross sections", "Cross section: kind", "4.6", false, kSectionKindFields};

// This name is a free-format value, unlike the title: without quotes a name such as Pile A would
// end at the blank. Characters after the 32nd are not printed.
inline constexpr Field kSectionNameFields[] = {
    {"NAME", Kind::Text, "", "", "section name (first 32 characters printed)",
     "quoted when it holds blanks", "blank"},
};
inline constexpr Record kSectionName{
    "section_name", "the cross sections", "Cross section: name", "4.6", false, kSectionNameFields};

// Section dimensions are in millimetres in an SI deck, although lengths along the wall are in
// metres: a 600 mm pipe is written 600, not 0.6. Whether D1 is an equivalent or an external
// diameter is settled later, by EXTERNAL_DIAMETER_FLAG of the catalogue record.
inline constexpr Field kElasticDimensionsFields[] = {
    {"D1", Kind::Real, "in", "mm", "equivalent (or external) diameter", "≥ 0", "0"},
    {"D2", Kind::Real, "in", "mm", "internal diameter", "≥ 0", "0"},
    {"D3", Kind::Real, "in", "mm", "external width", "≥ 0", "0"},
    {"D4", Kind::Real, "in", "mm", "external depth", "≥ 0", "0"},
    {"D5", Kind::Real, "in", "mm", "internal width", "≥ 0", "0"},
    {"D6", Kind::Real, "in", "mm", "internal depth", "≥ 0", "0"},
    {"D7", Kind::Real, "in", "mm", "flange thickness", "≥ 0", "0"},
    {"D8", Kind::Real, "in", "mm", "web thickness", "≥ 0", "0"},
};
inline constexpr Record kElasticDimensions{"elastic_dimensions",
                                           "the cross sections",
                                           "Elastic section: dimensions at the top",
                                           "4.6",
                                           false,
                                           kElasticDimensionsFields};

// P4 and P9 are the two properties not marked as printed only, and their product is the bending
// stiffness. In English units 1000 in⁴ times 29,000,000 psi gives 2.9E10 lb-in². In SI the moment
// of inertia is in mm⁴ and has to be brought to m⁴ by 1E-12 first: 1E9 mm⁴ is 0.001 m⁴, and with
// 2E8 kPa that makes 200,000 kN-m². TAPERED_FLAG, last in the record, decides whether the two
// bottom records follow.
inline constexpr Field kElasticPropertiesFields[] = {
    {"P1", Kind::Real, "", "", "section property 1, printed only", "≥ 0", "0"},
    {"P2", Kind::Real, "", "", "section property 2, printed only", "≥ 0", "0"},
    {"P3", Kind::Real, "", "", "section property 3, printed only", "≥ 0", "0"},
    {"P4", Kind::Real, "in⁴", "mm⁴", "moment of inertia", "≥ 0", "0"},
    {"P5", Kind::Real, "", "", "section property 5, printed only", "≥ 0", "0"},
    {"P6", Kind::Real, "", "", "section property 6, printed only", "≥ 0", "0"},
    {"P7", Kind::Real, "", "", "section property 7, printed only", "≥ 0", "0"},
    {"P8", Kind::Real, "", "", "section property 8, printed only", "≥ 0", "0"},
    {"P9", Kind::Real, "psi", "kPa", "modulus of elasticity", "≥ 0", "0"},
    {"P10", Kind::Real, "", "", "section property 10, printed only", "≥ 0", "0"},
    {"UNUSED_11", Kind::Real, "", "", "", "", ""},
    {"TAPERED_FLAG", Kind::Integer, "", "",
     "greater than 0: bottom values follow (the two records below), and the stiffness varies "
     "linearly over each wall section that uses it",
     "integer", "0"},
};
inline constexpr Record kElasticProperties{"elastic_properties",
                                           "the cross sections",
                                           "Elastic section: properties at the top",
                                           "4.6",
                                           false,
                                           kElasticPropertiesFields};

// Present only when TAPERED_FLAG of the record before is above 0. The field names are the same as
// those of the top dimensions, so D1 alone is ambiguous and has to be looked up together with the
// record id.
inline constexpr Field kElasticBottomDimensionsFields[] = {
    {"D1", Kind::Real, "in", "mm", "bottom equivalent (or external) diameter", "≥ 0", "0"},
    {"D2", Kind::Real, "in", "mm", "bottom internal diameter", "≥ 0", "0"},
    {"D3", Kind::Real, "in", "mm", "bottom external width", "≥ 0", "0"},
    {"D4", Kind::Real, "in", "mm", "bottom external depth", "≥ 0", "0"},
    {"D5", Kind::Real, "in", "mm", "bottom internal width", "≥ 0", "0"},
    {"D6", Kind::Real, "in", "mm", "bottom internal depth", "≥ 0", "0"},
    {"D7", Kind::Real, "in", "mm", "bottom flange thickness", "≥ 0", "0"},
    {"D8", Kind::Real, "in", "mm", "bottom web thickness", "≥ 0", "0"},
};
inline constexpr Record kElasticBottomDimensions{"elastic_bottom_dimensions",
                                                 "the cross sections",
                                                 "Tapered section: dimensions at the bottom",
                                                 "4.6",
                                                 false,
                                                 kElasticBottomDimensionsFields};

// Second of the two records of a tapered section, with a B added to the names of the top values.
// P4B and P9B give the stiffness at the lower end. Since it varies linearly over the wall section,
// a top value of 4E10 and a bottom value of 2E10 lb-in² give 3E10 halfway down. There is no second
// tapered flag, so this record is one field shorter than the one for the top.
inline constexpr Field kElasticBottomPropertiesFields[] = {
    {"P1B", Kind::Real, "", "", "section property 1, printed only at the bottom", "≥ 0", "0"},
    {"P2B", Kind::Real, "", "", "section property 2, printed only at the bottom", "≥ 0", "0"},
    {"P3B", Kind::Real, "", "", "section property 3, printed only at the bottom", "≥ 0", "0"},
    {"P4B", Kind::Real, "in⁴", "mm⁴", "moment of inertia at the bottom", "≥ 0", "0"},
    {"P5B", Kind::Real, "", "", "section property 5, printed only at the bottom", "≥ 0", "0"},
    {"P6B", Kind::Real, "", "", "section property 6, printed only at the bottom", "≥ 0", "0"},
    {"P7B", Kind::Real, "", "", "section property 7, printed only at the bottom", "≥ 0", "0"},
    {"P8B", Kind::Real, "", "", "section property 8, printed only at the bottom", "≥ 0", "0"},
    {"P9B", Kind::Real, "psi", "kPa", "modulus of elasticity at the bottom", "≥ 0", "0"},
    {"P10B", Kind::Real, "", "", "section property 10, printed only at the bottom", "≥ 0", "0"},
    {"UNUSED_11", Kind::Real, "", "", "", "", ""},
};
inline constexpr Record kElasticBottomProperties{"elastic_bottom_properties",
                                                 "the cross sections",
                                                 "Tapered section: properties at the bottom",
                                                 "4.6",
                                                 false,
                                                 kElasticBottomPropertiesFields};

// The codes are not a gapless range: AISC_SHAPE goes from 3 (HP) to 11 (HSS) and 12 (PIPE), so it
// cannot serve as an index into a list of six names. For SHEET_PILE_SOURCE any value but 0 and 1
// means user defined. EXTERNAL_DIAMETER_FLAG changes the meaning of D1, which stands in an earlier
// record.
inline constexpr Field kElasticCatalogueFields[] = {
    {"AISC_SHAPE", Kind::Integer, "", "", "AISC shape code: 0 W, 1 M, 2 S, 3 HP, 11 HSS, 12 PIPE",
     "integer", "0"},
    {"UNUSED_2", Kind::Integer, "", "", "", "", ""},
    {"AISC_PIPE_THICKNESS", Kind::Real, "in", "mm", "wall thickness of an AISC pipe", "≥ 0", "0"},
    {"EXTERNAL_DIAMETER_FLAG", Kind::Integer, "", "",
     "0: D1 is an equivalent diameter; otherwise an external one", "integer", "0"},
    {"UNUSED_5", Kind::Integer, "", "", "", "", ""},
    {"UNUSED_6", Kind::Integer, "", "", "", "", ""},
    {"SHEET_PILE_SOURCE", Kind::Integer, "", "",
     "sheet piling source: 0 USS, 1 NUCOR, other user defined", "integer", "0"},
    {"SHEET_PILE_TYPE", Kind::Integer, "", "", "sheet piling type (printed only)", "integer", "0"},
    {"UNUSED_9", Kind::Integer, "", "", "", "", ""},
};
inline constexpr Record kElasticCatalogue{
    "elastic_catalogue",    "the cross sections", "Elastic section: catalogue values", "4.6", false,
    kElasticCatalogueFields};

// Takes a text record of its own, apart from the section name given earlier, so a section can
// carry both a free name and a catalogue name. Both fields are called NAME and differ only by
// record id.
inline constexpr Field kCatalogueNameFields[] = {
    {"NAME", Kind::Text, "", "", "catalogue name of the shape, one text record", "", "blank"},
};
inline constexpr Record kCatalogueName{
    "catalogue_name",    "the cross sections", "Elastic section: catalogue name", "4.6", false,
    kCatalogueNameFields};

// The numbers in the names are not positions. There is no P5 and the second value is skipped, so
// P2, P3 and P4 stand third to fifth, while P6 to P9 stand at their own numbers. Code that fills
// the record must go by row order. P4 and P9 are printed only here, unlike in an elastic section,
// where they make the stiffness.
inline constexpr Field kNonlinearPropertiesFields[] = {
    {"D1", Kind::Real, "in", "mm",
     "equivalent diameter; record of 9 reals: D1, one not used, P2, P3, P4, P6, P7, P8, P9", "≥ 0",
     "0"},
    {"UNUSED_2", Kind::Real, "", "", "", "", ""},
    {"P2", Kind::Real, "", "", "section property 2, printed only", "", "0"},
    {"P3", Kind::Real, "", "", "section property 3, printed only", "", "0"},
    {"P4", Kind::Real, "in⁴", "mm⁴", "moment of inertia, printed only", "", "0"},
    {"P6", Kind::Real, "", "", "section property 6, printed only", "", "0"},
    {"P7", Kind::Real, "", "", "section property 7, printed only", "", "0"},
    {"P8", Kind::Real, "", "", "section property 8, printed only", "", "0"},
    {"P9", Kind::Real, "psi", "kPa", "equivalent modulus, printed only", "", "0"},
};
inline constexpr Record kNonlinearProperties{
    "nonlinear_properties",    "the cross sections", "Nonlinear section: properties", "4.6", false,
    kNonlinearPropertiesFields};

// One row layout serves all ten types, so a dimension that a type does not have still takes its
// place in the record: a round shaft gives its diameter as G3, after G1 and G2. Zero is an allowed
// filler for those. TYPE has no usable fallback, since an unread value is 0 and lies outside 1 to
// 10. For type 10 the stiffness comes from the table that USER_TABLE names in a later record.
inline constexpr Field kNonlinearGeometryFields[] = {
    {"TYPE", Kind::Integer, "", "",
     "nonlinear type: 1 rectangular concrete pile, 2 round concrete shaft, 3 round shaft with "
     "casing and embedded steel, 4 round prestressed pile, 5 square prestressed pile, 6 octagonal "
     "prestressed pile, 7 steel pipe pile, 8 steel I or H pile, 9 steel AISC pile, 10 user-defined "
     "bending stiffness (record: TYPE, G1 … G10)",
     "1 to 10", "0 (an error)"},
    {"G1", Kind::Real, "in", "mm", "geometry: external width", "≥ 0", "0"},
    {"G2", Kind::Real, "in", "mm", "geometry: external depth", "≥ 0", "0"},
    {"G3", Kind::Real, "in", "mm", "geometry: external or concrete diameter", "≥ 0", "0"},
    {"G4", Kind::Real, "in", "mm", "geometry: void diameter", "≥ 0", "0"},
    {"G5", Kind::Real, "in", "mm", "geometry: corner chamfer", "≥ 0", "0"},
    {"G6", Kind::Real, "in", "mm", "geometry: web thickness", "≥ 0", "0"},
    {"G7", Kind::Real, "in", "mm", "geometry: flange thickness", "≥ 0", "0"},
    {"G8", Kind::Real, "in", "mm", "geometry: casing diameter", "≥ 0", "0"},
    {"G9", Kind::Real, "in", "mm", "geometry: casing thickness", "≥ 0", "0"},
    {"G10", Kind::Real, "in", "mm", "geometry: steel pipe diameter", "≥ 0", "0"},
};
inline constexpr Record kNonlinearGeometry{"nonlinear_geometry",
                                           "the cross sections",
                                           "Nonlinear section: type and geometry",
                                           "4.6",
                                           false,
                                           kNonlinearGeometryFields};

inline constexpr Field kNonlinearMaterialsFields[] = {
    {"M1", Kind::Real, "in", "mm", "material: steel pipe wall thickness", "≥ 0", "0"},
    {"M2", Kind::Real, "psi", "kPa", "material: concrete strength", "≥ 0", "0"},
    {"M3", Kind::Real, "psi", "kPa", "material: casing modulus", "≥ 0", "0"},
    {"M4", Kind::Real, "psi", "kPa", "material: casing yield strength", "≥ 0", "0"},
    {"M5", Kind::Real, "psi", "kPa", "material: steel modulus", "≥ 0", "0"},
    {"M6", Kind::Real, "psi", "kPa", "material: steel yield strength", "≥ 0", "0"},
    {"EMBEDDED_STEEL", Kind::Integer, "", "",
     "embedded steel section: 0 none, 1 pipe, 2 I or H, 3 AISC", "0 to 3", "0"},
    {"IH_SELECTOR", Kind::Integer, "", "", "0 I, 1 H", "0 or 1", "0"},
    {"STEEL_SHAPE", Kind::Integer, "", "", "AISC shape code of the steel section", "integer", "0"},
    {"UNUSED_10", Kind::Integer, "", "", "", "", ""},
};
inline constexpr Record kNonlinearMaterials{
    "nonlinear_materials",    "the cross sections", "Nonlinear section: materials", "4.6", false,
    kNonlinearMaterialsFields};

// The blank fallback means that a steel section without a name still needs this record in its
// place.
inline constexpr Field kSteelNameFields[] = {
    {"STEEL_NAME", Kind::Text, "", "", "name of the steel section, one text record", "", "blank"},
};
inline constexpr Record kSteelName{
    "steel_name", "the cross sections", "Nonlinear section: steel name", "4.6",
    false,        kSteelNameFields};

// In an SI deck the area is in square metres but the diameter in millimetres. A 25 mm bar has 491
// mm², which is written 0.000491 for AREA and 25 for DIAMETER; writing 491 would make the steel a
// million times too large. COUNT is at most 100. LAYOUT 2 stands for bars placed by hand, for
// which the one-bar record below has coordinates. CONFINEMENT above 0 marks a confined section and
// has the transverse reinforcement printed.
inline constexpr Field kRebarsFields[] = {
    {"UNUSED_1", Kind::Integer, "", "", "", "", ""},
    {"LAYOUT", Kind::Integer, "", "",
     "rebar layout: 0 circular, 1 rectangular, 2 manual (record: one integer not used, LAYOUT, two "
     "not used, COUNT, AREA, DIAMETER, COVER, MODULUS, YIELD_STRENGTH, CONFINEMENT)",
     "0 to 2", "0"},
    {"UNUSED_3", Kind::Integer, "", "", "", "", ""},
    {"UNUSED_4", Kind::Integer, "", "", "", "", ""},
    {"COUNT", Kind::Integer, "", "", "number of rebars", "0 to 100", "0"},
    {"AREA", Kind::Real, "in²", "m²", "area of one rebar", "≥ 0", "0"},
    {"DIAMETER", Kind::Real, "in", "mm", "diameter of one rebar", "≥ 0", "0"},
    {"COVER", Kind::Real, "in", "mm", "cover of the rebars", "≥ 0", "0"},
    {"MODULUS", Kind::Real, "psi", "kPa", "modulus of the rebars", "≥ 0", "0"},
    {"YIELD_STRENGTH", Kind::Real, "psi", "kPa", "yield strength of the rebars", "≥ 0", "0"},
    {"CONFINEMENT", Kind::Integer, "", "",
     "greater than 0: confined section (transverse reinforcement printed)", "integer", "0"},
};
inline constexpr Record kRebars{"rebars", "the cross sections", "Nonlinear section: rebars", "4.6",
                                false,    kRebarsFields};

// Describes the spirals or hoops of the cage, with the same split of SI units as the rebars: area
// in m², diameter and spacing in mm. TYPE falls back to 0, so an unread type means a spiral.
inline constexpr Field kTransverseFields[] = {
    {"TYPE", Kind::Integer, "", "", "transverse reinforcement: 0 spiral, 1 hoop", "0 or 1", "0"},
    {"UNUSED_2", Kind::Integer, "", "", "", "", ""},
    {"UNUSED_3", Kind::Integer, "", "", "", "", ""},
    {"COUNT", Kind::Integer, "", "", "number of transverse bars", "≥ 0", "0"},
    {"LEGS_Y", Kind::Integer, "", "", "legs in Y", "≥ 0", "0"},
    {"LEGS_Z", Kind::Integer, "", "", "legs in Z", "≥ 0", "0"},
    {"AREA", Kind::Real, "in²", "m²", "area of a transverse bar", "≥ 0", "0"},
    {"DIAMETER", Kind::Real, "in", "mm", "diameter of a transverse bar", "≥ 0", "0"},
    {"SPACING", Kind::Real, "in", "mm", "spacing of the transverse bars", "≥ 0", "0"},
    {"YIELD_STRENGTH", Kind::Real, "psi", "kPa", "yield strength of the transverse bars", "≥ 0",
     "0"},
};
inline constexpr Record kTransverse{
    "transverse", "the cross sections", "Nonlinear section: transverse reinforcement", "4.6",
    false,        kTransverseFields};

// One bar of a layout given by hand. The names are bare positions, so the meaning has to be taken
// from the texts: diameter, then the coordinates Y and Z, then area. The first value takes a place
// and is not printed.
inline constexpr Field kRebarFields[] = {
    {"V1", Kind::Real, "", "", "rebar: not printed", "", "0"},
    {"V2", Kind::Real, "in", "mm", "rebar: diameter", "", "0"},
    {"V3", Kind::Real, "in", "mm", "rebar: coordinate Y", "", "0"},
    {"V4", Kind::Real, "in", "mm", "rebar: coordinate Z", "", "0"},
    {"V5", Kind::Real, "in²", "m²", "rebar: area", "", "0"},
};
inline constexpr Record kRebar{"rebar", "the cross sections", "Nonlinear section: one rebar", "4.6",
                               false,   kRebarFields};

// Close to the rebar record but not the same: LAYOUT is third instead of second, and DIAMETER
// comes before AREA, the other way round than for rebars. Copying values by position from one to
// the other would put an area where a diameter belongs. The codes differ in one word too, since 1
// is a square layout here and a rectangular one there.
inline constexpr Field kStrandsFields[] = {
    {"UNUSED_1", Kind::Integer, "", "", "", "", ""},
    {"UNUSED_2", Kind::Integer, "", "", "", "", ""},
    {"LAYOUT", Kind::Integer, "", "", "strand layout: 0 circular, 1 square, 2 manual", "0 to 2",
     "0"},
    {"UNUSED_4", Kind::Integer, "", "", "", "", ""},
    {"COUNT", Kind::Integer, "", "", "number of strands", "0 to 100", "0"},
    {"DIAMETER", Kind::Real, "in", "mm", "diameter of a strand", "≥ 0", "0"},
    {"AREA", Kind::Real, "in²", "m²", "area of a strand", "≥ 0", "0"},
    {"COVER", Kind::Real, "in", "mm", "cover of the strands", "≥ 0", "0"},
    {"ULTIMATE_STRENGTH", Kind::Real, "psi", "kPa", "ultimate strength of the strands", "≥ 0", "0"},
    {"PRESTRESS_FORCE", Kind::Real, "lb", "kN", "initial prestress force", "≥ 0", "0"},
    {"UNUSED_11", Kind::Real, "", "", "", "", ""},
    {"UNUSED_12", Kind::Real, "", "", "", "", ""},
};
inline constexpr Record kStrands{
    "strands", "the cross sections", "Nonlinear section: strands", "4.6", false, kStrandsFields};

// Has the same five positions and units as the one-bar record. They are kept as separate records
// so that the id tells a strand from a bar.
inline constexpr Field kStrandFields[] = {
    {"V1", Kind::Real, "", "", "strand: not printed", "", "0"},
    {"V2", Kind::Real, "in", "mm", "strand: diameter", "", "0"},
    {"V3", Kind::Real, "in", "mm", "strand: coordinate Y", "", "0"},
    {"V4", Kind::Real, "in", "mm", "strand: coordinate Z", "", "0"},
    {"V5", Kind::Real, "in²", "m²", "strand: area", "", "0"},
};
inline constexpr Record kStrand{
    "strand", "the cross sections", "Nonlinear section: one strand", "4.6", false, kStrandFields};

// COUNT matters although the values it announces do not: with COUNT 3 three one-value records
// follow and have to be read past, or the next record would start at the first of them. A writer
// that drops those records must set COUNT to 0 as well.
inline constexpr Field kListedValuesFields[] = {
    {"COUNT", Kind::Integer, "", "",
     "a count C1 of one-value records that follow and are not used (record: C1, two integers, two "
     "reals not used)",
     "≥ 0", "0"},
    {"UNUSED_2", Kind::Integer, "", "", "", "", ""},
    {"UNUSED_3", Kind::Integer, "", "", "", "", ""},
    {"UNUSED_4", Kind::Real, "", "", "", "", ""},
    {"UNUSED_5", Kind::Real, "", "", "", "", ""},
};
inline constexpr Record kListedValues{
    "listed_values", "the cross sections", "Nonlinear section: listed values", "4.6",
    false,           kListedValuesFields};

// A placeholder for one number that is read and dropped, so its row has no unit, meaning or range.
// It exists so that each line the reader consumes can still be named.
inline constexpr Field kUnusedValueFields[] = {
    {"UNUSED_1", Kind::Real, "", "", "", "", ""},
};
inline constexpr Record kUnusedValue{
    "unused_value", "the cross sections", "Nonlinear section: one value not used", "4.6",
    false,          kUnusedValueFields};

// The record ties a section of type 10 to its stiffness table: USER_TABLE 2 takes the second table
// of group 7. The fallback 0 names no table, so a type 10 section has to write it. For other types
// the value has no table to choose. AISC_DIAMETER_FLAG affects printing alone. The strains ESH and
// ESU and the ratio FU_FY have no units, so they are the same in English and SI decks.
inline constexpr Field kUserTableIndexFields[] = {
    {"UNUSED_1", Kind::Integer, "", "", "", "", ""},
    {"UNUSED_2", Kind::Integer, "", "", "", "", ""},
    {"UNUSED_3", Kind::Integer, "", "", "", "", ""},
    {"USER_TABLE", Kind::Integer, "", "",
     "type 10: number of the user-defined table (group 7) to use (record: three integers not used, "
     "USER_TABLE, AISC_DIAMETER_FLAG, two integers not used, one real not used, ESH, ESU, FU_FY)",
     "1 to NUSEREI", "0"},
    {"AISC_DIAMETER_FLAG", Kind::Integer, "", "",
     "0: print D1 as the equivalent diameter of an AISC steel pile", "integer", "0"},
    {"UNUSED_6", Kind::Integer, "", "", "", "", ""},
    {"UNUSED_7", Kind::Integer, "", "", "", "", ""},
    {"UNUSED_8", Kind::Real, "", "", "", "", ""},
    {"ESH", Kind::Real, "", "", "strain at the start of strain hardening", "≥ 0", "0"},
    {"ESU", Kind::Real, "", "", "ultimate strain", "≥ 0", "0"},
    {"FU_FY", Kind::Real, "", "", "ratio of ultimate to yield strength", "≥ 0", "0"},
};
inline constexpr Record kUserTableIndex{"user_table_index",
                                        "the cross sections",
                                        "Nonlinear section: user table and strain hardening",
                                        "4.6",
                                        false,
                                        kUserTableIndexFields};

// Two conditions decide what comes next: COUNT records follow only when COUNT and PRESENT are both
// above 0. COUNT 4 with PRESENT 0 is followed by none, and COUNT 4 with PRESENT 1 by four
// one-value records. Changing one of the two without the other shifts the rest of the deck.
inline constexpr Field kHardeningFields[] = {
    {"FLAG", Kind::Integer, "", "", "strain-hardening flag", "integer", "0"},
    {"UNUSED_2", Kind::Integer, "", "", "", "", ""},
    {"COUNT", Kind::Integer, "", "",
     "count C2 of one-value records that follow when PRESENT is above 0 too", "integer", "0"},
    {"PRESENT", Kind::Integer, "", "", "flag C3: the C2 records are present when above 0",
     "integer", "0"},
    {"UNUSED_5", Kind::Real, "", "", "", "", ""},
    {"UNUSED_6", Kind::Real, "", "", "", "", ""},
};
inline constexpr Record kHardening{
    "hardening", "the cross sections", "Nonlinear section: strain-hardening flags", "4.6",
    false,       kHardeningFields};

// A header whose one value is ignored. The number of tables is not given here but by NUSEREI of
// the first control record.
inline constexpr Field kUserTablesFields[] = {
    {"UNUSED_1", Kind::Integer, "", "", "", "", ""},
};
inline constexpr Record kUserTables{
    "user_tables",    "the user-defined nonlinear EI tables", "User tables: header", "4.7", false,
    kUserTablesFields};

// Opens one table. The bending stiffness is tabulated for one thrust at a time, so the thrust
// comes before the points it applies to.
inline constexpr Field kUserTableThrustFields[] = {
    {"THRUST", Kind::Real, "lb", "kN", "axial thrust of the table", "any", "0"},
};
inline constexpr Record kUserTableThrust{"user_table_thrust",
                                         "the user-defined nonlinear EI tables",
                                         "User table: thrust",
                                         "4.7",
                                         false,
                                         kUserTableThrustFields};

// POINTS is the number of one-point records that follow. Its fallback of 0 is outside the range of
// 2 to 100, so it has to be written.
inline constexpr Field kUserTablePointsFields[] = {
    {"UNUSED_1", Kind::Integer, "", "", "", "", ""},
    {"POINTS", Kind::Integer, "", "", "number of points", "2 to 100", "0"},
};
inline constexpr Record kUserTablePoints{"user_table_points",
                                         "the user-defined nonlinear EI tables",
                                         "User table: points",
                                         "4.7",
                                         false,
                                         kUserTablePointsFields};

// Both columns have to increase, which gives each curvature between the points a single moment.
// The ratio of the two is a stiffness: 1.0E6 lb-in at 1.0E-4 rad/in is 1.0E10 lb-in². Curvature is
// per inch or per metre, never per millimetre, although section dimensions of an SI deck are in
// mm.
inline constexpr Field kUserTablePointFields[] = {
    {"MOMENT", Kind::Real, "lb-in", "kN-m", "moment of a point", "increasing", "0"},
    {"CURVATURE", Kind::Real, "rad/in", "rad/m", "curvature of a point", "increasing from 0", "0"},
};
inline constexpr Record kUserTablePoint{"user_table_point",
                                        "the user-defined nonlinear EI tables",
                                        "User table: one point",
                                        "4.7",
                                        false,
                                        kUserTablePointFields};

// Unlike the user tables, these belong to a cross section, and the number of sets is given here
// for each one instead of in the first control record. COUNT 0 is allowed and means that the
// section brings none.
inline constexpr Field kGeneratedSetsFields[] = {
    {"UNUSED_1", Kind::Integer, "", "", "", "", ""},
    {"COUNT", Kind::Integer, "", "", "number of sets of the cross section", "0 to 100", "0"},
};
inline constexpr Record kGeneratedSets{"generated_sets",
                                       "the generated nonlinear EI tables",
                                       "Generated tables: sets of a cross section",
                                       "4.8",
                                       false,
                                       kGeneratedSetsFields};

// SECOND_VALUE is stored without effect on the results, yet it is no UNUSED_n field, so
// Field::used() is true for it and a form built on that test will show it.
inline constexpr Field kGeneratedSetFields[] = {
    {"THRUST", Kind::Real, "lb", "kN", "axial thrust of the set", "any", "0"},
    {"SECOND_VALUE", Kind::Real, "", "", "second value of the set, stored, not used", "any", "0"},
};
inline constexpr Record kGeneratedSet{
    "generated_set",    "the generated nonlinear EI tables", "Generated set: thrust", "4.8", false,
    kGeneratedSetFields};

// The limits differ from those of a user table: up to 200 points instead of 100, and 0 is allowed
// instead of at least 2. A set copied into a user table may therefore be too long for it.
inline constexpr Field kGeneratedSetPointsFields[] = {
    {"UNUSED_1", Kind::Integer, "", "", "", "", ""},
    {"POINTS", Kind::Integer, "", "", "points of the set", "0 to 200", "0"},
};
inline constexpr Record kGeneratedSetPoints{"generated_set_points",
                                            "the generated nonlinear EI tables",
                                            "Generated set: points",
                                            "4.8",
                                            false,
                                            kGeneratedSetPointsFields};

// The rows match those of a user table point, with the same units and the same rule that both
// columns increase. The separate record id tells which kind of table a point came from.
inline constexpr Field kGeneratedPointFields[] = {
    {"MOMENT", Kind::Real, "lb-in", "kN-m", "moment of a point", "increasing", "0"},
    {"CURVATURE", Kind::Real, "rad/in", "rad/m", "curvature of a point", "increasing from 0", "0"},
};
inline constexpr Record kGeneratedPoint{"generated_point",
                                        "the generated nonlinear EI tables",
                                        "Generated set: one point",
                                        "4.8",
                                        false,
                                        kGeneratedPointFields};

// The count is on a record of its own, not in the first control record, and falls back to 0 in
// every problem. Adding or removing a load record means changing this number with it.
inline constexpr Field kLoadCountFields[] = {
    {"COUNT", Kind::Integer, "", "", "NL, number of records", "≥ 0", "0"},
};
inline constexpr Record kLoadCount{
    "load_count",    "the stiffness and load data", "Stiffness and load data: count", "4.9", false,
    kLoadCountFields};

// Q and T are per station, not per length, so refining the wall changes the total: a uniform Q
// over twice as many stations loads it twice as much unless Q is halved. P is an axial force and
// is not per station. A load at one point has FROM equal to TO. CODE 2 joins a record to the next
// one, so the last record of a chain needs CODE 1. CODE has no usable value before the first
// record, but later ones may leave it unread and repeat it.
inline constexpr Field kLoadFields[] = {
    {"CODE", Kind::Integer, "", "",
     "1 the record stands alone; 2 it is continued by the next record", "1 or 2",
     "previous record's value (0 before the first: an error)"},
    {"FROM", Kind::Integer, "", "", "first station", "−1 to N+1", "previous record's value"},
    {"TO", Kind::Integer, "", "", "last station", "FROM to N+1", "previous record's value"},
    {"Q", Kind::Real, "lb", "kN", "transverse load per station, positive toward the excavation",
     "any", "previous record's value"},
    {"T", Kind::Real, "lb-in", "kN-m", "torque (couple) per station", "any",
     "previous record's value"},
    {"P", Kind::Real, "lb", "kN", "axial load, compression positive", "any",
     "previous record's value"},
};
inline constexpr Record kLoad{
    "load", "the stiffness and load data", "Stiffness and load record", "4.9", false, kLoadFields};

// Counts the restraint records alone. Tie backs and struts share this group, but their numbers are
// NTB and NST of the first control record.
inline constexpr Field kRestraintCountFields[] = {
    {"RESTRAINTS", Kind::Integer, "", "", "NR, number of restraint records", "≥ 0", "0"},
};
inline constexpr Record kRestraintCount{"restraint_count",
                                        "the restraints, tie backs and struts",
                                        "Restraints: count",
                                        "4.10",
                                        false,
                                        kRestraintCountFields};

// The order differs from that of a load record: here the code comes third, after the two stations,
// not first. S and R are per station, so like the loads they have to be scaled when the increment
// length changes. An unread field repeats the previous restraint.
inline constexpr Field kRestraintFields[] = {
    {"FROM", Kind::Integer, "", "", "restraint: first station", "−1 to N+1",
     "previous restraint's value"},
    {"TO", Kind::Integer, "", "", "restraint: last station", "FROM to N+1",
     "previous restraint's value"},
    {"RESTRAINT_CODE", Kind::Integer, "", "", "restraint: 1 alone, 2 continued by the next record",
     "1 or 2", "previous restraint's value"},
    {"S", Kind::Real, "lb/in", "kN/m", "lateral spring stiffness per station", "≥ 0",
     "previous restraint's value"},
    {"R", Kind::Real, "lb-in/rad", "kN-m/rad", "rotational restraint per station", "≥ 0",
     "previous restraint's value"},
};
inline constexpr Record kRestraint{"restraint", "the restraints, tie backs and struts",
                                   "Restraint", "4.10",
                                   false,       kRestraintFields};

// A tie back is placed by depth, not by station number. DEPTH, UNBONDED_LENGTH and SPACING are in
// feet in an English deck, while H is in inches: a depth of 30 ft is 360 in, which is station 30
// with H = 12 in. PRESTRESS is the force of one anchor; STRIP_WIDTH of the second control record
// serves to turn such forces into forces per station. A negative PRESTRESS ends the run, while 0
// is valid.
inline constexpr Field kTieBackFields[] = {
    {"DEPTH", Kind::Real, "ft", "m", "tie back or strut: depth below the top of the wall",
     "0 to wall length", "previous support's value"},
    {"AREA", Kind::Real, "in²", "m²", "cross-section area of the tendon or strut", "> 0",
     "previous support's value"},
    {"MODULUS", Kind::Real, "psi", "kPa", "its modulus of elasticity", "> 0",
     "previous support's value"},
    {"UNBONDED_LENGTH", Kind::Real, "ft", "m", "free (unbonded) length", "> 0",
     "previous support's value"},
    {"ANGLE", Kind::Real, "deg", "deg", "angle below the horizontal", "0 to below 90",
     "previous support's value"},
    {"SPACING", Kind::Real, "ft", "m", "horizontal spacing of the anchors or struts", "> 0",
     "previous support's value"},
    {"PRESTRESS", Kind::Real, "lb", "kN", "tie backs only: lock-off (prestress) force per anchor",
     "≥ 0; a negative value ends the run with `ERROR STOP -- TIE BACK n: PRESTRESS MUST NOT BE "
     "NEGATIVE` (a tendon cannot push)",
     "previous tie back's value"},
};
inline constexpr Record kTieBack{
    "tie_back", "the restraints, tie backs and struts", "Tie back", "4.10", false, kTieBackFields};

// The same six fields as a tie back, in the same order, without PRESTRESS. An unread field takes
// the value of the previous support, which for the first strut after the tie backs is the last tie
// back, so moving or removing that tie back can change a strut written with nulls.
inline constexpr Field kStrutFields[] = {
    {"DEPTH", Kind::Real, "ft", "m", "tie back or strut: depth below the top of the wall",
     "0 to wall length", "previous support's value"},
    {"AREA", Kind::Real, "in²", "m²", "cross-section area of the tendon or strut", "> 0",
     "previous support's value"},
    {"MODULUS", Kind::Real, "psi", "kPa", "its modulus of elasticity", "> 0",
     "previous support's value"},
    {"UNBONDED_LENGTH", Kind::Real, "ft", "m", "free (unbonded) length", "> 0",
     "previous support's value"},
    {"ANGLE", Kind::Real, "deg", "deg", "angle below the horizontal", "0 to below 90",
     "previous support's value"},
    {"SPACING", Kind::Real, "ft", "m", "horizontal spacing of the anchors or struts", "> 0",
     "previous support's value"},
};
inline constexpr Record kStrut{
    "strut", "the restraints, tie backs and struts", "Strut or raker", "4.10", false, kStrutFields};

// Wale records are read when WALE_FLAG of the first control record is above 0; this count then
// says how many there are.
inline constexpr Field kWaleCountFields[] = {
    {"COUNT", Kind::Integer, "", "", "number of wale records", "≥ 0", "0"},
};
inline constexpr Record kWaleCount{"wale_count", "the wales", "Wales: count",
                                   "4.11",       false,       kWaleCountFields};

// The four values have no influence on the analysis, but each record still has to be there to
// match the count.
inline constexpr Field kWaleFields[] = {
    {"CODE", Kind::Integer, "", "", "not used", "", "previous record's value"},
    {"V1", Kind::Real, "", "", "not used", "", "previous record's value"},
    {"V2", Kind::Real, "", "", "not used", "", "previous record's value"},
    {"V3", Kind::Real, "", "", "not used", "", "previous record's value"},
};
inline constexpr Record kWale{"wale", "the wales", "Wale record", "4.11", false, kWaleFields};

// Mode 1 derives a factor from the spacing of the piles. For WA/WP = 3 it is 0.64·3^0.34 = 0.93,
// so a P_FACTOR of 0.9 gives 0.84 in all. At WA/WP = 3.75 the expression reaches 1.00, the ratio
// from which the wall information speaks of no group reduction. With any other mode the P_FACTOR
// stands alone, so it has to include the spacing effect itself.
inline constexpr Field kPyFactorModeFields[] = {
    {"MODE", Kind::Integer, "", "",
     "1: multiply the spacing factor 0.64·(WA/WP)^0.34 by the P-factor; other: the P-factor alone",
     "integer", "previous problem's value"},
};
inline constexpr Record kPyFactorMode{"py_factor_mode",
                                      "the p-y modification factors",
                                      "p-y modification factors: mode",
                                      "4.12",
                                      false,
                                      kPyFactorModeFields};

// The number of rows is NPYMF of the first control record. An unread value keeps the same row of
// the previous problem, not the row above, so inserting a row in a later stage shifts what the
// nulls under it stand for. A factor of 1 leaves p or y unchanged.
inline constexpr Field kPyFactorFields[] = {
    {"DEPTH", Kind::Real, "in", "m", "depth X below the top of the wall, increasing", "≥ 0",
     "previous problem's row"},
    {"P_FACTOR", Kind::Real, "", "", "multiplier on p", "> 0", "previous problem's row"},
    {"Y_FACTOR", Kind::Real, "", "", "multiplier on y", "> 0", "previous problem's row"},
};
inline constexpr Record kPyFactor{
    "py_factor",    "the p-y modification factors", "p-y modification factor", "4.12", false,
    kPyFactorFields};

// Belongs to EARTH_PRESSURE_OPTION 1, the table given by the user. The count starts from 0 in each
// problem, so a later stage does not inherit its length.
inline constexpr Field kPressureCountFields[] = {
    {"COUNT", Kind::Integer, "", "", "number of records", "≥ 0", "0"},
};
inline constexpr Record kPressureCount{"pressure_count",
                                       "the number of specified active earth pressures",
                                       "Specified active earth pressures: count",
                                       "4.13",
                                       false,
                                       kPressureCountFields};

// PRESSURE is already multiplied by the width it acts on: 5 psi on a width of 60 in is written 300
// lb/in. Changing the pile spacing therefore means rewriting the table. DEPTH is in inches or
// metres and may not pass the tip at N·h.
inline constexpr Field kPressureFields[] = {
    {"DEPTH", Kind::Real, "in", "m", "depth below the top of the wall, increasing", "0 to N·h",
     "previous record's value"},
    {"PRESSURE", Kind::Real, "lb/in", "kN/m", "active pressure as a force per unit length of wall",
     "any", "previous record's value"},
};
inline constexpr Record kPressure{"pressure",
                                  "the specified active earth pressures",
                                  "Specified active earth pressure",
                                  "4.13",
                                  false,
                                  kPressureFields};

// H takes the place of EXCAVATION_DEPTH when p-y curves are generated, so a stage that digs deeper
// has to change it here. The ratio WA/WP picks the wall type: 24 in over 24 in is 1.0, a
// continuous wall, and the p-y models use 12 in; 72 over 24 is 3.0, piles with a group reduction;
// 96 over 24 is 4.0, piles without one. IWAT 0 does not always switch the water off, since a water
// table above the excavation level brings the backfill pressure in anyway.
inline constexpr Field kWallInformationFields[] = {
    {"H", Kind::Real, "in", "m",
     "free height: depth X of the excavation level (replaces `EXCAVATION_DEPTH` when p-y curves "
     "are generated)",
     "> 0", "previous problem's value"},
    {"WA", Kind::Real, "in", "m",
     "width over which earth pressure acts (pile spacing, or the strip width of a continuous wall)",
     "> 0", "previous problem's value"},
    {"WP", Kind::Real, "in", "m",
     "width for soil resistance (pile width b). WA/WP below 1.1 means a continuous wall (the p-y "
     "models then use one foot in place of b: 12 in, or 0.3048 m in SI, whatever WP is); 3.75 or "
     "more, no group reduction",
     "> 0", "previous problem's value"},
    {"XW", Kind::Real, "in", "m", "depth X of the water table on the retained (backfill) side",
     "≥ 0; deeper than the soil for none", "previous problem's value"},
    {"XWE", Kind::Real, "in", "m", "depth X of the water table on the excavation side", "≥ 0",
     "previous problem's value"},
    {"FMOD", Kind::Real, "", "", "factor on the active earth pressure", "> 0 (1.0 usual)",
     "previous problem's value"},
    {"IWAT", Kind::Integer, "", "",
     "1: include the backfill water pressure (on anyway when the water table lies above the "
     "excavation level)",
     "0 or 1", "previous problem's value"},
    {"BETA", Kind::Real, "deg", "deg", "slope of the backfill surface",
     "below φ of sand above the cut", "previous problem's value"},
    {"SLOPEX", Kind::Real, "deg", "deg",
     "slope of the excavation ground (reduces the excavation-side resistance)", "≥ 0",
     "previous problem's value"},
};
inline constexpr Record kWallInformation{
    "wall_information",    "the wall information record", "Wall information", "4.14", false,
    kWallInformationFields};

// One load of each kind, besides the uniform pressure QU, with all values carried over from the
// previous problem. To remove such a load in a later stage its magnitude has to be written as 0;
// leaving the field out keeps the load.
inline constexpr Field kSurchargeFields[] = {
    {"QU", Kind::Real, "psi", "kPa", "uniform pressure on the whole backfill surface", "≥ 0",
     "previous problem's value"},
    {"X0", Kind::Real, "in", "m", "distance of the single surcharge from the wall", "≥ 0",
     "previous problem's value"},
    {"P0", Kind::Real, "lb", "kN", "point load of the single surcharge", "≥ 0",
     "previous problem's value"},
    {"QL0", Kind::Real, "lb/in", "kN/m", "line load of the single surcharge", "≥ 0",
     "previous problem's value"},
    {"QS0", Kind::Real, "psi", "kPa", "strip load of the single surcharge", "≥ 0",
     "previous problem's value"},
    {"B0", Kind::Real, "in", "m", "width of the strip load of the single surcharge", "≥ 0",
     "previous problem's value"},
};
inline constexpr Record kSurcharge{"surcharge", "the surcharge record", "Surcharge record", "4.15",
                                   false,       kSurchargeFields};

// The listed loads come on top of the single surcharge and, unlike it, are not remembered: an
// unread count is 0, so a stage that keeps them has to repeat them.
inline constexpr Field kSurchargeCountFields[] = {
    {"COUNT", Kind::Integer, "", "", "number of surcharge loads", "≥ 0", "0"},
};
inline constexpr Record kSurchargeCount{
    "surcharge_count",    "the number of surcharge loads", "Surcharge loads: count", "4.15", false,
    kSurchargeCountFields};

// The unit of MAG follows TYPE in the order given: lb for a point, lb/in for a line, psi for a
// strip. Distances in an SI deck are in millimetres here but in metres in the surcharge record, so
// the same 3 m is 3000 for HDIST and 3 for X0. FACTOR has to be written: left unread it is 0, and
// a load of 500 lb then counts as 500 times 0, which is none. HDIST goes to the middle of a strip,
// not to its near edge.
inline constexpr Field kSurchargeLoadFields[] = {
    {"TYPE", Kind::Integer, "", "",
     "1 point load, 2 line load (parallel to the wall), 3 strip load", "1 to 3",
     "0 (counts as a point load)"},
    {"MAG", Kind::Real, "lb, lb/in, psi", "kN, kN/m, kPa", "magnitude", "any", "0"},
    {"HDIST", Kind::Real, "in", "mm",
     "horizontal distance from the wall (to the middle of a strip)", "≥ 0", "0"},
    {"WIDTH", Kind::Real, "in", "mm", "width of a strip", "≥ 0", "0"},
    {"VDIST", Kind::Real, "in", "mm", "height of the load level above the top of the wall", "≥ 0",
     "0"},
    {"FACTOR", Kind::Real, "", "", "factor on MAG", "any", "0 (no load!)"},
};
inline constexpr Record kSurchargeLoad{
    "surcharge_load", "the surcharge loads", "Surcharge load", "4.15", false, kSurchargeLoadFields};

// Only 1 means static; every other LOADING is cyclic. The default of 100 cycles applies when
// NCYCLES is below 1.0E-6, so a cyclic problem with NCYCLES 0 runs with 100, but one that leaves
// the field unread after a problem with 5 cycles keeps 5.
inline constexpr Field kSoilFields[] = {
    {"NLAYER", Kind::Integer, "", "", "number of layers", "1 to 20", "previous problem's value"},
    {"LOADING", Kind::Integer, "", "", "1 static; 0 (any other) cyclic", "0 or 1",
     "previous problem's value"},
    {"NCYCLES", Kind::Real, "", "", "number of load cycles (cyclic loading)",
     "≥ 1; below 1.0E-6 with LOADING 0 becomes 100", "previous problem's value"},
};
inline constexpr Record kSoil{"soil", "the soil layers", "Soil layers: count and loading", "4.16",
                              false,  kSoilFields};

// Layers are remembered by their number across problems. A stage that inserts a layer on top
// renumbers those below, and their unread fields then take the values of what used to be a
// different layer. TYPE settles how the strength values of the next two records are read. An
// unknown code counts as soft clay and is not refused.
inline constexpr Field kLayerFields[] = {
    {"TYPE", Kind::Integer, "", "",
     "soil model: 1 soft clay (Matlock), 2 stiff clay with free water, 3 stiff clay without free "
     "water, 4 sand (Reese, Cox and Koop), 5 silt (cemented c-φ soil), 6 rock, 7 weak rock; other "
     "codes are soft clay",
     "1 to 7", "same layer in the previous problem"},
    {"X_TOP", Kind::Real, "in", "m", "depth of the layer top below the top of the wall", "≥ 0",
     "same layer in the previous problem"},
    {"X_BOTTOM", Kind::Real, "in", "m", "depth of the layer bottom", "≥ X_TOP",
     "same layer in the previous problem"},
};
inline constexpr Record kLayer{"layer", "the soil layers", "Soil layer: type and depths", "4.16",
                               false,   kLayerFields};

// Three columns change meaning with the soil model. For weak rock E50 holds the constant krm, K
// the initial modulus of the rock mass in psi or kPa, and F6 the RQD in percent; for soils they
// are a strain, a subgrade modulus and an earth pressure coefficient. Changing TYPE without these
// leaves, for example, an RQD of 50 to be taken as a coefficient of 50. Zero means "use the
// default" for E50 and K and "compute it" for F6, so it is not a real zero.
inline constexpr Field kLayerTopFields[] = {
    {"GAMMA", Kind::Real, "lb/in³", "kN/m³",
     "total unit weight (the effective weight below the water table is computed)", "> 0",
     "same layer in the previous problem"},
    {"C", Kind::Real, "psi", "kPa",
     "undrained shear strength (clays), cohesion (silt), uniaxial compressive strength (rock, weak "
     "rock)",
     "≥ 0 (> 0 for rock)", "same layer in the previous problem"},
    {"PHI", Kind::Real, "deg", "deg", "friction angle (sand, silt)", "0 to 45",
     "same layer in the previous problem"},
    {"E50", Kind::Real, "", "",
     "strain at half the peak stress (clays; 0: default by strength); for weak rock the constant "
     "krm (0.0005 to 0.00005)",
     "≥ 0", "same layer in the previous problem"},
    {"K", Kind::Real, "lb/in³ (weak rock psi)", "kN/m³ (weak rock kPa)",
     "initial modulus of subgrade reaction (sand, silt, stiff clay with free water; 0: default); "
     "for weak rock the initial modulus of the rock mass Eir",
     "≥ 0", "same layer in the previous problem"},
    {"F6", Kind::Real, "– (weak rock %)", "",
     "optional earth pressure coefficient replacing the computed KA (0: compute it); for weak rock "
     "the RQD in percent",
     "≥ 0", "same layer in the previous problem"},
};
inline constexpr Record kLayerTop{
    "layer_top", "the soil layers", "Soil layer: values at the top", "4.16",
    false,       kLayerTopFields};

// The rows repeat those of the top values, names included, so a field is identified only together
// with its record id. A text or unit changed in one of the two arrays has to be changed in the
// other. A uniform layer writes the same numbers in both records; a bottom value left unread comes
// from the previous problem, not from the top of the same layer.
inline constexpr Field kLayerBottomFields[] = {
    {"GAMMA", Kind::Real, "lb/in³", "kN/m³",
     "total unit weight (the effective weight below the water table is computed)", "> 0",
     "same layer in the previous problem"},
    {"C", Kind::Real, "psi", "kPa",
     "undrained shear strength (clays), cohesion (silt), uniaxial compressive strength (rock, weak "
     "rock)",
     "≥ 0 (> 0 for rock)", "same layer in the previous problem"},
    {"PHI", Kind::Real, "deg", "deg", "friction angle (sand, silt)", "0 to 45",
     "same layer in the previous problem"},
    {"E50", Kind::Real, "", "",
     "strain at half the peak stress (clays; 0: default by strength); for weak rock the constant "
     "krm (0.0005 to 0.00005)",
     "≥ 0", "same layer in the previous problem"},
    {"K", Kind::Real, "lb/in³ (weak rock psi)", "kN/m³ (weak rock kPa)",
     "initial modulus of subgrade reaction (sand, silt, stiff clay with free water; 0: default); "
     "for weak rock the initial modulus of the rock mass Eir",
     "≥ 0", "same layer in the previous problem"},
    {"F6", Kind::Real, "– (weak rock %)", "",
     "optional earth pressure coefficient replacing the computed KA (0: compute it); for weak rock "
     "the RQD in percent",
     "≥ 0", "same layer in the previous problem"},
};
inline constexpr Record kLayerBottom{
    "layer_bottom", "the soil layers", "Soil layer: values at the bottom", "4.16",
    false,          kLayerBottomFields};

// Both multipliers fall back to 0, not 1, so a curve taken as it stands has to write 1 for each.
// With P_MULTIPLIER unread each p becomes 0 and the curve gives no resistance. NPOINTS, 2 to 34,
// has to match the point records that follow. NUSERPY of the first control record gives the number
// of curves.
inline constexpr Field kUserCurveFields[] = {
    {"STATION", Kind::Integer, "", "", "station of the curve", "≥ −1", "0"},
    {"NPOINTS", Kind::Integer, "", "", "number of points", "2 to 34", "0 (an error)"},
    {"P_MULTIPLIER", Kind::Real, "", "", "factor on p", "any", "0 (no resistance!)"},
    {"Y_MULTIPLIER", Kind::Real, "", "", "factor on y", "any", "0"},
};
inline constexpr Record kUserCurve{"user_curve", "the user p-y curves", "User p-y curve", "4.17",
                                   false,        kUserCurveFields};

// The deflection is first, then the force, and Y has to increase from point to point. Movement
// toward the excavation is positive and the soil pushes back with the opposite sign, so a point at
// Y = 0.5 in with 200 lb/in of resistance is written 0.5, -200. P is per length of wall, not per
// station, so a new increment length does not change the curve.
inline constexpr Field kUserCurvePointFields[] = {
    {"Y", Kind::Real, "in", "m", "deflection of a point, positive toward the excavation",
     "increasing", "0"},
    {"P", Kind::Real, "lb/in", "kN/m",
     "soil force per unit length of wall at that deflection (negative resists movement toward the "
     "excavation)",
     "any", "0"},
};
inline constexpr Record kUserCurvePoint{
    "user_curve_point",   "the user p-y curves", "User p-y curve: one point", "4.17", false,
    kUserCurvePointFields};

// With STAGE_COUNT 3 the problems end with 1, 2 and 3: the first two differ from both 0 and 3 and
// let another problem follow, the third equals the count and ends the run. An unread value is 0,
// so a bare slash ends the run too. Inserting a stage means raising STAGE_COUNT and the closing
// numbers together, or the run ends before the last problem.
inline constexpr Field kEndOfProblemFields[] = {
    {"END_OF_PROBLEM", Kind::Integer, "", "",
     "0 or equal to `STAGE_COUNT`: the run ends; any other value: another problem follows (for "
     "stages write 1, 2, … and the stage count on the last; 9 makes the next problem a long-term "
     "analysis)",
     "integer", "0"},
};
inline constexpr Record kEndOfProblem{
    "end_of_problem",   "the end-of-problem record", "End of problem", "4.18", false,
    kEndOfProblemFields};

// Every record, in reading order; in a deck a record may repeat or be absent
// as counts and options say.
inline constexpr const Record* kRecords[] = {&kTitle,
                                             &kFirstControl,
                                             &kSecondControl,
                                             &kSpecifiedDeflection,
                                             &kWallSection,
                                             &kSectionKind,
                                             &kSectionName,
                                             &kElasticDimensions,
                                             &kElasticProperties,
                                             &kElasticBottomDimensions,
                                             &kElasticBottomProperties,
                                             &kElasticCatalogue,
                                             &kCatalogueName,
                                             &kNonlinearProperties,
                                             &kNonlinearGeometry,
                                             &kNonlinearMaterials,
                                             &kSteelName,
                                             &kRebars,
                                             &kTransverse,
                                             &kRebar,
                                             &kStrands,
                                             &kStrand,
                                             &kListedValues,
                                             &kUnusedValue,
                                             &kUserTableIndex,
                                             &kHardening,
                                             &kUserTables,
                                             &kUserTableThrust,
                                             &kUserTablePoints,
                                             &kUserTablePoint,
                                             &kGeneratedSets,
                                             &kGeneratedSet,
                                             &kGeneratedSetPoints,
                                             &kGeneratedPoint,
                                             &kLoadCount,
                                             &kLoad,
                                             &kRestraintCount,
                                             &kRestraint,
                                             &kTieBack,
                                             &kStrut,
                                             &kWaleCount,
                                             &kWale,
                                             &kPyFactorMode,
                                             &kPyFactor,
                                             &kPressureCount,
                                             &kPressure,
                                             &kWallInformation,
                                             &kSurcharge,
                                             &kSurchargeCount,
                                             &kSurchargeLoad,
                                             &kSoil,
                                             &kLayer,
                                             &kLayerTop,
                                             &kLayerBottom,
                                             &kUserCurve,
                                             &kUserCurvePoint,
                                             &kEndOfProblem};

// Walks kRecords from the front and compares the whole id, case included: "tie_back" is found,
// "Tie back", which is its title, is not. An id outside the table gives nullptr, so the result has
// to be tested before use. The pointer refers to an inline variable, which has one address in the
// whole program, so results can be stored and compared with the address of a record such as
// &kTitle. Being constexpr, the lookup also works in a static_assert.
constexpr const Record* find_record(std::string_view id) {
  // Ids are unique, so the first match is the only one. A record that is defined above but not
  // entered in kRecords would not be found.
  for (const Record* r : kRecords)
    if (r->id == id) return r;
  return nullptr;
}

}  // namespace korven::deck
