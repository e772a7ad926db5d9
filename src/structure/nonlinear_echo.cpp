/*
 * Writes the description of a nonlinear cross section in a fixed order: type, geometry, concrete,
 * casing, steel section, bars, confinement, strands, or the index of a user table. The section
 * type decides which blocks are tried, and the rebar, strand and confinement blocks also drop out
 * when their count or flag is not positive. Many lines are put together from pieces whose layouts
 * end in $, and a line end or a layout without $ has to close each of them. Rebars and strands run
 * through the same functions and differ in a table of texts.
 */
#include "report/fields.h"
#include "report/layout.h"
#include "structure/captions.h"
#include "structure/section_echo_parts.h"

namespace korven::structure {

namespace {

using namespace caption;

enum NonlinearType {
  kRectangularConcrete = 1,
  kRoundShaft = 2,
  kShaftWithCasing = 3,
  kRoundPrestressed = 4,
  kSquarePrestressed = 5,
  kOctagonalPrestressed = 6,
  kSteelPipe = 7,
  kSteelIh = 8,
  kSteelAisc = 9,
  kUserDefined = kUserDefinedStiffness,
};

// Other: an embedded steel code above 3, which names no shape; only the
// steel modulus and strength are echoed.
enum class Steel { None, Pipe, IH, Aisc, Other };

// Shape codes from here on print a diameter and a wall thickness, lower ones width, depth, flange
// and web.
constexpr int kFirstPipeShape = 12;
constexpr int kManualLayout = 2;

// This test and the two below rely on the order of the type numbers: 1 to 3 carry rebars, 4 to 6
// carry strands, and together they are the concrete types. Renumbering a type can move it into
// another block.
bool concrete(int type) {
  return type >= kRectangularConcrete && type <= kOctagonalPrestressed;
}
bool reinforced(int type) {
  return type >= kRectangularConcrete && type <= kShaftWithCasing;
}
bool prestressed(int type) {
  return type >= kRoundPrestressed && type <= kOctagonalPrestressed;
}

// The steel section of a steel pile, or the one embedded in a shaft.
Steel steel_section(const NonlinearDescription& nl) {
  switch (nl.type) {
    case kSteelPipe:
      return Steel::Pipe;
    case kSteelIh:
      return Steel::IH;
    case kSteelAisc:
      return Steel::Aisc;
    case kShaftWithCasing:
      switch (nl.embedded_steel) {
        case 0:
          return Steel::None;
        case 1:
          return Steel::Pipe;
        case 2:
          return Steel::IH;
        case 3:
          return Steel::Aisc;
        default:
          // A negative code counts as no steel. Code 5 gives Other and still leads to the modulus
          // and strength lines, while -1 leads to none.
          return nl.embedded_steel > 0 ? Steel::Other : Steel::None;
      }
    default:
      return Steel::None;
  }
}

std::string_view nonlinear_type_text(const NonlinearDescription& nl) {
  switch (nl.type) {
    case kRectangularConcrete:
      return " RECTANGULAR CONCRETE PILE  ";
    case kRoundShaft:
      return " ROUND CONCRETE SHAFT       ";
    case kShaftWithCasing:
      return " ROUND CONC. SHAFT, CASING (AND STEEL SECTION)";
    case kRoundPrestressed:
      return " ROUND PRESTRESSED PILE     ";
    case kSquarePrestressed:
      return " SQUARE PRESTRESSED PILE    ";
    case kOctagonalPrestressed:
      return " OCTOGONAL PRESTRESSED PILE ";
    case kSteelPipe:
      return " STEEL PIPE PILE            ";
    case kSteelIh:
      // Selector 1 means H and any other value I; casing_lines makes the same choice for an
      // embedded section.
      return nl.ih_selector == 1 ? " STEEL H SECTION PILE       " : " STEEL I SECTION PILE       ";
    case kSteelAisc:
      return " STEEL AISC SECTION PILE    ";
    default:
      return " USER DEFINED EI            ";
  }
}

void geometry_lines(EchoLines& e, const CrossSection& cs) {
  const NonlinearDescription& nl = cs.nonlinear_data;
  // The equivalent diameter is taken from the top end of the section, while the other dimensions
  // in this function come from the G entries.
  const double d1 = cs.top.diameter();
  switch (nl.type) {
    case kRectangularConcrete:
      e.value(kEquivalentDiameter, Unit::Length, d1);
      e.value(kExternalWidth, Unit::Length, nl.G(1));
      e.value(kExternalDepth, Unit::Length, nl.G(2));
      return;
    case kRoundShaft:
      e.value(kExternalDiameter, Unit::Length, nl.G(3));
      return;
    case kShaftWithCasing:
      // G(3) is the outside diameter of a round shaft, but with a casing it is captioned as the
      // diameter of the concrete.
      e.value(kConcreteDiameter, Unit::Length, nl.G(3));
      return;
    case kRoundPrestressed:
      e.value(kExternalDiameter, Unit::Length, nl.G(3));
      e.value(kVoidDiameter, Unit::Length, nl.G(4));
      return;
    case kSquarePrestressed:
      e.value(kEquivalentDiameter, Unit::Length, d1);
      e.value(kExternalWidth, Unit::Length, nl.G(1));
      e.value(kCornerChamfer, Unit::Length, nl.G(5));
      e.value(kVoidDiameter, Unit::Length, nl.G(4));
      return;
    case kOctagonalPrestressed:
      e.value(kEquivalentDiameter, Unit::Length, d1);
      e.value(kExternalWidth, Unit::Length, nl.G(1));
      e.value(kVoidDiameter, Unit::Length, nl.G(4));
      return;
    // Steel and user defined types print their dimensions later, in steel_section_lines and
    // user_defined_lines.
    default:
      return;
  }
}

void casing_lines(EchoLines& e, const NonlinearDescription& nl) {
  OutChannel& out = e.out();
  // A casing counts only when both its diameter and its thickness are positive: 36 with a
  // thickness of 0 prints NO CASING and leaves out the casing modulus and strength.
  if (nl.G(8) > 0.0 && nl.G(9) > 0.0) {
    e.value(kDiameterCasing, Unit::Length, nl.G(8));
    e.value(kThicknessCasing, Unit::Length, nl.G(9));
    e.value(kEsCasing, Unit::Modulus, nl.M(3));
    e.value(kFyCasing, Unit::Modulus, nl.M(4));
  } else {
    write(out, KORVEN_LAYOUT("5X,' DIAMETER CASING     : NO CASING'"));
  }
  // Only the kind of the embedded steel is named here; its dimensions follow from
  // steel_section_lines. A code without a case writes no line at all.
  switch (nl.embedded_steel) {
    case 0:
      write(out, KORVEN_LAYOUT("5X,' EMBEDDED STEEL SECT : NONE'"));
      break;
    case 1:
      write(out, KORVEN_LAYOUT("5X,' EMBEDDED STEEL SECT : PIPE'"));
      break;
    case 2:
      if (nl.ih_selector == 1) {
        write(out, KORVEN_LAYOUT("5X,' EMBEDDED STEEL SECT : H   '"));
      } else {
        write(out, KORVEN_LAYOUT("5X,' EMBEDDED STEEL SECT : I   '"));
      }
      break;
    case 3:
      write(out, KORVEN_LAYOUT("5X,' EMBEDDED STEEL SECT : AISC'"));
      break;
    default:
      break;
  }
}

void steel_pipe_lines(EchoLines& e, const NonlinearDescription& nl) {
  e.value(kDiameterSteel, Unit::Length, nl.G(10));
  // The wall thickness is kept in M(1), although the diameter next to it is in G(10).
  e.value(kThicknessSteel, Unit::Length, nl.M(1));
}

void steel_flange_lines(EchoLines& e, const NonlinearDescription& nl) {
  e.value(kExternalWidth, Unit::Length, nl.G(1));
  e.value(kExternalDepth, Unit::Length, nl.G(2));
  // The flange is G(7) and the web G(6), so the entries are printed in the reverse of their
  // numbering.
  e.value(kFlangeThickness, Unit::Length, nl.G(7));
  e.value(kWebThickness, Unit::Length, nl.G(6));
}

void steel_aisc_lines(EchoLines& e, const CrossSection& cs) {
  const NonlinearDescription& nl = cs.nonlinear_data;
  write(e.out(), KORVEN_LAYOUT("5X,' AISC SECTION NAME   : ',A32"), nl.steel_name);
  // A section embedded in a shaft gets no equivalent diameter here, since geometry_lines has
  // already printed the diameter of the concrete. For a steel pile a nonzero flag leaves the line
  // out as well.
  if (nl.type == kSteelAisc && nl.aisc_diameter_flag == 0) {
    e.value(kEquivalentDiameter, Unit::Length, cs.top.diameter());
  }
  if (nl.steel_shape < kFirstPipeShape) {
    steel_flange_lines(e, nl);
  } else {
    steel_pipe_lines(e, nl);
  }
}

void steel_section_lines(EchoLines& e, const CrossSection& cs) {
  const NonlinearDescription& nl = cs.nonlinear_data;
  const Steel steel = steel_section(nl);
  // Leaving here also skips the modulus and strength lines at the end, which would otherwise
  // appear for a section without steel.
  if (steel == Steel::None) return;
  if (steel == Steel::Pipe) steel_pipe_lines(e, nl);
  if (steel == Steel::IH) {
    // As with AISC shapes, the equivalent diameter is printed for a steel pile and not for a
    // section embedded in a shaft.
    if (nl.type == kSteelIh) e.value(kEquivalentDiameter, Unit::Length, cs.top.diameter());
    steel_flange_lines(e, nl);
  }
  if (steel == Steel::Aisc) steel_aisc_lines(e, cs);
  // Reached for every kind of steel except None. Other matches none of the tests above, so these
  // two lines are all it prints.
  e.value(kEsSteel, Unit::Modulus, nl.M(5));
  e.value(kFySteel, Unit::Modulus, nl.M(6));
}

// Column units of a manual layout, after its REBAR or STRAND caption.
void manual_layout_heading(EchoLines& e) {
  OutChannel& out = e.out();
  const UnitLabels& l = e.labels();
  // The heading continues the caption line that the caller left open, and the coordinate units
  // then go on a second line of their own.
  fields::blanks(out, 5);
  write(out, KORVEN_LAYOUT("'DIAM ',A2,$"), l.dimension);
  fields::blanks(out, 6);
  write(out, KORVEN_LAYOUT("'AREA ',A2,A2,A1,$"), l.short_length, l.power, l.digit2);
  fields::line_end(out);
  fields::blanks(out, 6);
  write(out, KORVEN_LAYOUT("'COORDY',A2,$"), l.dimension);
  fields::blanks(out, 6);
  write(out, KORVEN_LAYOUT("'COORDZ',A2,$"), l.dimension);
  fields::line_end(out);
}

// V2 to V5 of each record, numbered.
void manual_layout_rows(OutChannel& out, const std::vector<BarRecord>& records) {
  int k = 0;
  for (const BarRecord& v : records) {
    fields::blanks(out, 5);
    fields::integer_field(out, 5, ++k);
    // Starting at 1 leaves out V1. With five entries in a record the row is 5 + 5 + 4 * (3 + 13) =
    // 74 columns wide.
    for (std::size_t i = 1; i < v.size(); ++i) {
      fields::blanks(out, 3);
      fields::number_field(out, 13, 5, v[i]);
    }
    fields::line_end(out);
  }
}

// The caption of the coordinate rows is already written; then the units.
void coordinate_units(EchoLines& e) {
  OutChannel& out = e.out();
  fields::blanks(out, 7);
  write(out, KORVEN_LAYOUT("1X,A2,$"), e.labels().dimension);
  // The second unit starts 2 + 13 + 1 = 16 columns after the first, the same step as the 13 + 3
  // columns from one value to the next in coordinate_values.
  fields::blanks(out, 13);
  write(out, KORVEN_LAYOUT("1X,A2,$"), e.labels().dimension);
  fields::line_end(out);
}

// V3 and V4 of a record, after its row caption.
void coordinate_values(OutChannel& out, const BarRecord& v) {
  fields::number_field(out, 13, 5, v[2]);
  fields::blanks(out, 3);
  fields::number_field(out, 13, 5, v[3]);
  fields::line_end(out);
}

// The texts in which the rebar and the strand echo differ.
struct BarEchoTexts {
  Caption count, diameter, area;
  // The layouts are held by reference, so the objects bound here have to live as long as the
  // struct.
  const Layout& layout_caption;
  std::string_view layout_one;  // the name of layout 1
  const Layout& coords_caption;
  const Layout& numbered_row;
  const Layout& manual_caption;
};

const BarEchoTexts& rebar_texts() {
  // Built on the first call and kept, so the returned reference stays valid. The entries are
  // matched by position: the first three share one type, and swapping two of them would still
  // compile.
  static const BarEchoTexts texts{kNumberRebars,
                                  kDiameterReinf,
                                  kAreaReinforcement,
                                  KORVEN_LAYOUT("5X,' REINF. LAYOUT       : ',$"),
                                  " RECTANGULAR ",
                                  KORVEN_LAYOUT("5X,' REINF. COORDS       : ',$"),
                                  KORVEN_LAYOUT("5X,' - REBAR ',I4,7X,' : ',$"),
                                  KORVEN_LAYOUT("5X,'  REBAR   ',$")};
  return texts;
}

const BarEchoTexts& strand_texts() {
  // The numbered row is as wide as a caption in both tables, 10 + 4 + 6 + 3 = 23 columns here and
  // 9 + 4 + 7 + 3 = 23 for rebars, which keeps the coordinates in line with the other values.
  static const BarEchoTexts texts{kNumberStrands,
                                  kDiameterStrand,
                                  kAreaStrand,
                                  KORVEN_LAYOUT("5X,' STRAND LAYOUT       : ',$"),
                                  " SQUARE      ",
                                  KORVEN_LAYOUT("5X,' STRAND COORDS       : ',$"),
                                  KORVEN_LAYOUT("5X,' - STRAND ',I4,6X,' : ',$"),
                                  KORVEN_LAYOUT("5X,'  STRAND  ',$")};
  return texts;
}

// Layouts 0 and 1 generate the bar positions from the diameter, area and cover.
bool generated_layout(int layout) {
  return layout == 0 || layout == 1;
}

void bar_size_lines(EchoLines& e, const BarEchoTexts& t, int count, int layout, double diameter,
                    double area) {
  e.count(t.count, count);
  // In a manual layout every bar brings its own numbers in the rows, so one common diameter and
  // area are not printed.
  if (generated_layout(layout)) {
    e.value(t.diameter, Unit::Length, diameter);
    e.value(t.area, Unit::Area, area);
  }
}

// An unknown layout has no name: the line ends after the caption.
std::string_view layout_name(const BarEchoTexts& t, int layout) {
  switch (layout) {
    case 0:
      return " CIRCULAR    ";
    case 1:
      return t.layout_one;
    case kManualLayout:
      return " MANUAL      ";
    default:
      return {};
  }
}

void bar_layout_lines(EchoLines& e, const BarEchoTexts& t, int layout, double cover,
                      const std::vector<BarRecord>& bars) {
  OutChannel& out = e.out();
  write(out, t.layout_caption);
  const std::string_view name = layout_name(t, layout);
  // The empty layout only closes the line that the caption left open; without it the next line
  // would run on behind the caption.
  if (name.empty()) {
    write(out, KORVEN_LAYOUT(""));
  } else {
    write(out, KORVEN_LAYOUT("5X,A"), name);
  }
  // An unknown layout takes neither branch, so its bars are not listed.
  if (generated_layout(layout)) {
    e.value(kCover, Unit::Length, cover);
    write(out, t.coords_caption);
    coordinate_units(e);
    int k = 0;
    // The number of rows follows the length of the list and not the count printed before it.
    for (const BarRecord& v : bars) {
      write(out, t.numbered_row, ++k);
      coordinate_values(out, v);
    }
  } else if (layout == kManualLayout) {
    write(out, t.manual_caption);
    manual_layout_heading(e);
    manual_layout_rows(out, bars);
  }
}

void rebar_lines(EchoLines& e, const Rebars& r) {
  // A count of zero or less drops the whole block, with its modulus, strength and layout lines.
  if (r.count <= 0) return;
  bar_size_lines(e, rebar_texts(), r.count, r.layout, r.diameter, r.area);
  e.value(kEsReinforcement, Unit::Modulus, r.modulus);
  e.value(kFyReinforcement, Unit::Modulus, r.yield_strength);
  bar_layout_lines(e, rebar_texts(), r.layout, r.cover, r.bars);
}

void transverse_type_line(OutChannel& out, int type) {
  write(out, KORVEN_LAYOUT("5X,' TRANSV. REINF. TYPE : ',$"));
  if (type == 0) {
    write(out, KORVEN_LAYOUT("5X,' SPIRAL      '"));
  } else if (type == 1) {
    write(out, KORVEN_LAYOUT("5X,' HOOP        '"));
  } else {
    write(out, KORVEN_LAYOUT(""));  // no name: the line ends after the caption
  }
}

void strain_hardening_lines(EchoLines& e, const StrainHardening& h) {
  if (h.flag <= 0) return;
  write(e.out(), KORVEN_LAYOUT("5X,' USE STRAIN HARDENING MODEL '"));
  // The three ratios carry no unit label, so each line ends right after its number.
  e.value(kEsh, Unit::Ratio, h.esh);
  e.value(kEsu, Unit::Ratio, h.esu);
  e.value(kFuFy, Unit::Ratio, h.fu_fy);
}

void confinement_lines(EchoLines& e, const NonlinearDescription& nl) {
  const TransverseReinforcement& t = nl.transverse;
  // The flag governs the strain hardening lines too: without confinement they are not printed,
  // even if their own flag is set.
  if (t.confinement <= 0) return;
  OutChannel& out = e.out();
  write(out, KORVEN_LAYOUT("5X,' CONFINED SECTION      ',$"));
  fields::line_end(out);
  // The spiral or hoop line belongs to round shafts, and the two leg counts below to rectangular
  // piles.
  if (nl.type == kRoundShaft) transverse_type_line(out, t.type);
  e.count(kNumberTrRebars, t.count);
  if (nl.type == kRectangularConcrete) {
    e.count(kNumberLegsY, t.legs_y);
    e.count(kNumberLegsZ, t.legs_z);
  }
  e.value(kDiameterTrReinf, Unit::Length, t.diameter);
  e.value(kAreaTransvReinf, Unit::Area, t.area);
  e.value(kSpacingTrReinf, Unit::Length, t.spacing);
  e.value(kFyTransvReinf, Unit::Modulus, t.yield_strength);
  strain_hardening_lines(e, nl.hardening);
}

void strand_lines(EchoLines& e, const Strands& s) {
  if (s.count <= 0) return;
  bar_size_lines(e, strand_texts(), s.count, s.layout, s.diameter, s.area);
  e.value(kFuStrand, Unit::Modulus, s.ultimate_strength);
  e.value(kInitialPressForce, Unit::Force, s.prestress_force);
  bar_layout_lines(e, strand_texts(), s.layout, s.cover, s.strands);
}

void user_defined_lines(EchoLines& e, const CrossSection& cs) {
  e.value(kEquivalentDiameter, Unit::Length, cs.top.diameter());
  // The trailing $ holds the line open for the index, which the next layout writes and closes.
  write(e.out(), KORVEN_LAYOUT("5X,' NONLINEAR EI INDEX  : ',$"));
  write(e.out(), KORVEN_LAYOUT("I5"), cs.nonlinear_data.user_table);
}

}  // namespace

void echo_nonlinear_section(OutChannel& out, const UnitLabels& labels, const CrossSection& cs) {
  const NonlinearDescription& nl = cs.nonlinear_data;
  // Built without the tapered argument, so each value line shows a single number, and the values
  // from the section itself come from its top end.
  EchoLines e(out, labels);
  write(out, KORVEN_LAYOUT("5X,' TYPE                : ',' NONLINEAR'"));
  write_type_line(out, nonlinear_type_text(nl));
  geometry_lines(e, cs);
  if (concrete(nl.type)) e.value(kConcreteFc, Unit::Modulus, nl.M(2));
  // This has to stay directly before steel_section_lines, because it names the embedded section
  // whose dimensions come next.
  if (nl.type == kShaftWithCasing) casing_lines(e, nl);
  steel_section_lines(e, cs);
  if (reinforced(nl.type)) {
    rebar_lines(e, nl.rebars);
    // Printed even when rebar_lines has written nothing because there are no rebars.
    e.value(kEqYoungModulus, Unit::Modulus, cs.top.modulus());
  }
  // A shaft with casing has rebars but gets no confinement block.
  if (nl.type == kRectangularConcrete || nl.type == kRoundShaft) confinement_lines(e, nl);
  if (prestressed(nl.type)) {
    strand_lines(e, nl.strands);
    e.value(kEqYoungModulus, Unit::Modulus, cs.top.modulus());
  }
  if (nl.type == kUserDefined) user_defined_lines(e, cs);
}

}  // namespace korven::structure
