/*
 * Writes the description of an elastic cross section: its type, the dimensions that go with the
 * type, and the Young modulus as the last line. The type to show is settled once, and both the
 * type text and the choice of dimension lines follow from it. EchoLines holds the tapered setting,
 * so the same dimension helpers serve sections with one value per line and those with a top and a
 * bottom value.
 */
#include "report/layout.h"
#include "structure/captions.h"
#include "structure/section_echo_parts.h"

namespace korven::structure {

namespace {

using namespace caption;

enum ElasticType {
  kGeneral = 0,
  kCircularPipe = 1,
  kRectangularPipe = 2,
  kISection = 3,
  kHSection = 4,
  kAisc = 5,
  kSheetPiling = 6,
};

// Shape codes up to 11 are rolled shapes (W, M, S, HP, HSS), from 12 on pipes.
constexpr int kFirstPipeShape = 12;

// A code without a case of its own, such as 5 or 13, gets the text that names no shape.
std::string_view aisc_type_text(int shape) {
  switch (shape) {
    case 0:
      return " AISC SECTION (W) ";
    case 1:
      return " AISC SECTION (M) ";
    case 2:
      return " AISC SECTION (S) ";
    case 3:
      return " AISC SECTION (HP)";
    case 11:
      return " AISC SECTION (HSS) ";
    case 12:
      return " AISC SECTION (PIPE)";
    default:
      return " AISC SECTION       ";
  }
}

// The shape code matters for type 5 only. Type 6 and any number without a case read as sheet
// piling, so a new type needs a case both here and in elastic_type_lines.
std::string_view elastic_type_text(int type, int aisc_shape) {
  switch (type) {
    case kGeneral:
      return " GENERAL SECTION  ";
    case kCircularPipe:
      return " CIRCULAR PIPE    ";
    case kRectangularPipe:
      return " RECTANGULAR PIPE ";
    case kISection:
      return " I SECTION        ";
    case kHSection:
      return " H SECTION        ";
    case kAisc:
      return aisc_type_text(aisc_shape);
    default:
      return " SHEET PILING     ";
  }
}

// Dimension Dk at both ends.
void dimension(EchoLines& e, Caption c, const CrossSection& cs, int k) {
  // Dimensions are numbered from 1 and the arrays from 0, so D3 is d[2]. k must be at least 1: 0
  // would turn into a huge unsigned index.
  const auto i = static_cast<std::size_t>(k - 1);
  e.value(c, Unit::Length, cs.top.d[i], cs.bottom.d[i]);
}

void general_section_lines(EchoLines& e, const CrossSection& cs) {
  dimension(e, kEquivalentDiameter, cs, 1);
}

void circular_pipe_lines(EchoLines& e, const CrossSection& cs) {
  // D1 is printed as the external diameter here, while the general, rectangular and flanged
  // sections print the same D1 as the equivalent diameter.
  dimension(e, kExternalDiameter, cs, 1);
  dimension(e, kInternalDiameter, cs, 2);
}

void rectangular_pipe_lines(EchoLines& e, const CrossSection& cs) {
  dimension(e, kEquivalentDiameter, cs, 1);
  dimension(e, kExternalWidth, cs, 3);
  dimension(e, kExternalDepth, cs, 4);
  dimension(e, kInternalWidth, cs, 5);
  dimension(e, kInternalDepth, cs, 6);
}

// Width, depth, flange and web of an I, H or rolled AISC shape.
void flange_dimensions(EchoLines& e, const CrossSection& cs) {
  dimension(e, kExternalWidth, cs, 3);
  dimension(e, kExternalDepth, cs, 4);
  dimension(e, kFlangeThickness, cs, 7);
  dimension(e, kWebThickness, cs, 8);
}

void flanged_section_lines(EchoLines& e, const CrossSection& cs) {
  dimension(e, kEquivalentDiameter, cs, 1);
  flange_dimensions(e, cs);
}

void aisc_section_lines(EchoLines& e, const CrossSection& cs) {
  const ElasticCatalogue& c = cs.catalogue;
  write(e.out(), KORVEN_LAYOUT("5X,' AISC SECTION NAME   : ',A32"), c.name);
  // The flag changes the caption only; the value is D1 either way.
  dimension(e, c.external_diameter_flag != 0 ? kExternalDiameter : kEquivalentDiameter, cs, 1);
  // Shape 11 still prints width, depth, flange and web, while shape 12 prints the internal
  // diameter and the wall thickness.
  if (c.aisc_shape < kFirstPipeShape) {
    flange_dimensions(e, cs);
  } else {
    dimension(e, kInternalDiameter, cs, 2);
    // The catalogue holds one thickness, not one for each end. That is enough because a tapered
    // section never reaches this function: its type 5 is shown as type 4.
    e.value(kThickness, Unit::Length, c.aisc_pipe_thickness);
  }
}

enum SheetPileSource { kUss = 0, kNucor = 1 };

std::string_view sheet_pile_type_text(int source, int type) {
  static constexpr std::string_view nucor[] = {"NZ",    "AZ",      "PZ",     "SCZ/SKZ",
                                               "AS/PS", "SKL/SKS", "U_PILES"};
  static constexpr std::string_view user[] = {"FLAT", " Z", "PAN", " U"};
  // An empty result tells the caller to leave out the TYPE line. The test for negative numbers has
  // to come before the tables are indexed.
  if (source == kUss || type < 0) return {};
  // NUCOR type 3 gives SCZ/SKZ, and type 7 is past the end of the table and gives no name.
  if (source == kNucor) return type < 7 ? nucor[type] : std::string_view{};
  return type < 4 ? user[type] : std::string_view{};
}

// Only some profiles have a flange thickness of their own.
bool sheet_pile_has_flange(int source, int type) {
  constexpr int kUserProfiles = 2;
  // For NUCOR these are the types from SCZ/SKZ on, for user profiles every type after FLAT; a USS
  // section never gets the flange line.
  return (source == kNucor && type >= 3) || (source == kUserProfiles && type > 0);
}

void sheet_piling_lines(EchoLines& e, const CrossSection& cs) {
  const ElasticCatalogue& c = cs.catalogue;
  OutChannel& out = e.out();
  if (c.sheet_pile_source == kUss) {
    write(out, KORVEN_LAYOUT("5X,' SOURCE              : ','USS'"));
  } else if (c.sheet_pile_source == kNucor) {
    write(out, KORVEN_LAYOUT("5X,' SOURCE              : ','NUCOR'"));
  } else {
    write(out, KORVEN_LAYOUT("5X,' SOURCE              : ','USER DEFINED'"));
  }
  const std::string_view type_text = sheet_pile_type_text(c.sheet_pile_source, c.sheet_pile_type);
  if (!type_text.empty()) write(out, KORVEN_LAYOUT("5X,' TYPE                : ',A"), type_text);
  write(out, KORVEN_LAYOUT("5X,' SECTION NAME        : ',A32"), c.name);
  // D3 and D4 appear under plain width and depth captions, and D1 is not printed for sheet piling.
  dimension(e, kWidth, cs, 3);
  dimension(e, kDepth, cs, 4);
  dimension(e, kWebThickness, cs, 8);
  if (sheet_pile_has_flange(c.sheet_pile_source, c.sheet_pile_type)) {
    dimension(e, kFlangeThickness, cs, 7);
  }
}

void elastic_type_lines(EchoLines& e, int type, const CrossSection& cs) {
  switch (type) {
    case kGeneral:
      return general_section_lines(e, cs);
    case kCircularPipe:
      return circular_pipe_lines(e, cs);
    case kRectangularPipe:
      return rectangular_pipe_lines(e, cs);
    case kISection:
    case kHSection:
      return flanged_section_lines(e, cs);
    case kAisc:
      return aisc_section_lines(e, cs);
    default:
      return sheet_piling_lines(e, cs);
  }
}

}  // namespace

void write_type_line(OutChannel& out, std::string_view type_text) {
  // The layout stops at the colon, so the type texts bring their own leading blank.
  write(out, KORVEN_LAYOUT("5X,' CROSS SECTION TYPE  :',A"), type_text);
}

void echo_elastic_section(OutChannel& out, const UnitLabels& labels, const CrossSection& cs) {
  write(out, KORVEN_LAYOUT("5X,' TYPE                : ',' ELASTIC'"));
  // The tapered layout knows types 0 to 4; catalogue shapes show as H sections.
  const int shown = cs.tapered() && cs.elastic_type > kHSection ? kHSection : cs.elastic_type;
  write_type_line(out, elastic_type_text(shown, cs.catalogue.aisc_shape));
  if (cs.tapered()) {
    // The heading stands over the two value columns: 5 blanks and a 23-character caption put the
    // top value in columns 29 to 41, and the ten-column unit label puts the bottom value in 52 to
    // 64.
    write(out,
          KORVEN_LAYOUT("5X,' TAPERED SECTION       ','         TOP                  BOTTOM'"));
  }
  EchoLines e(out, labels, cs.tapered());
  // Passing the shown type keeps the dimensions in step with the type line: a tapered section of
  // type 6 prints D1, D3, D4, D7 and D8 as an H section does, without the sheet piling lines.
  elastic_type_lines(e, shown, cs);
  e.value(kYoungModulus, Unit::Modulus, cs.top.modulus(), cs.bottom.modulus());
}

}  // namespace korven::structure
