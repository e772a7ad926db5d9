/*
 * Holds the fixed text that precedes values in the cross-section echo. The captions share one
 * shape: a leading blank, a name padded to 20 characters, a colon in column 22 and a closing
 * blank, 23 characters in all. That common width lines up whatever is printed after them, so a new
 * or changed caption must keep it. As inline constexpr objects they can be included in several
 * source files without duplicate definitions.
 */
#pragma once
// Captions of the labelled lines of the cross-section echo.

#include "structure/echo_lines.h"

namespace korven::structure::caption {

// Dimensions.
inline constexpr Caption kEquivalentDiameter{" EQUIVALENT DIAMETER : "};
inline constexpr Caption kExternalDiameter{" EXTERNAL DIAMETER   : "};
inline constexpr Caption kInternalDiameter{" INTERNAL DIAMETER   : "};
inline constexpr Caption kExternalWidth{" EXTERNAL WIDTH      : "};
inline constexpr Caption kExternalDepth{" EXTERNAL DEPTH      : "};
inline constexpr Caption kInternalWidth{" INTERNAL WIDTH      : "};
inline constexpr Caption kInternalDepth{" INTERNAL DEPTH      : "};
inline constexpr Caption kFlangeThickness{" FLANGE THICKNESS    : "};
inline constexpr Caption kWebThickness{" WEB THICKNESS       : "};
inline constexpr Caption kThickness{" THICKNESS           : "};
inline constexpr Caption kWidth{" WIDTH               : "};
inline constexpr Caption kDepth{" DEPTH               : "};
inline constexpr Caption kConcreteDiameter{" CONCRETE DIAMETER   : "};
inline constexpr Caption kVoidDiameter{" VOID DIAMETER       : "};
inline constexpr Caption kCornerChamfer{" CORNER CHAMFER      : "};
inline constexpr Caption kDiameterCasing{" DIAMETER CASING     : "};
inline constexpr Caption kThicknessCasing{" THICKNESS CASING    : "};
inline constexpr Caption kDiameterSteel{" DIAMETER STEEL      : "};
inline constexpr Caption kThicknessSteel{" THICKNESS STEEL     : "};

// Moduli and strengths.
inline constexpr Caption kYoungModulus{" YOUNG MODULUS       : "};
inline constexpr Caption kEqYoungModulus{" EQ. YOUNG MODULUS   : "};
inline constexpr Caption kConcreteFc{" CONCRETE FC         : "};
inline constexpr Caption kEsCasing{" ES CASING           : "};
inline constexpr Caption kFyCasing{" FY CASING           : "};
inline constexpr Caption kEsSteel{" ES STEEL            : "};
inline constexpr Caption kFySteel{" FY STEEL            : "};

// Reinforcement.
inline constexpr Caption kNumberRebars{" NUMBER REBARS       : "};
// Written out in full like the area caption below, this name would take 22 characters and push the
// colon out of its column.
inline constexpr Caption kDiameterReinf{" DIAMETER REINF.     : "};
inline constexpr Caption kAreaReinforcement{" AREA REINFORCEMENT  : "};
inline constexpr Caption kEsReinforcement{" ES REINFORCEMENT    : "};
inline constexpr Caption kFyReinforcement{" FY REINFORCEMENT    : "};
inline constexpr Caption kCover{" COVER               : "};
// With TRANSV. in place of TR. the name would need 21 characters, one more than the field holds.
inline constexpr Caption kNumberTrRebars{" NUMBER TR. REBARS   : "};
inline constexpr Caption kNumberLegsY{" NUMBER LEGS Y       : "};
// Differs from the caption above in its last letter alone, so a swap of the two shows up only as
// exchanged values in the echo.
inline constexpr Caption kNumberLegsZ{" NUMBER LEGS Z       : "};
inline constexpr Caption kDiameterTrReinf{" DIAMETER TR. REINF. : "};
inline constexpr Caption kAreaTransvReinf{" AREA TRANSV. REINF. : "};
inline constexpr Caption kSpacingTrReinf{" SPACING TR. REINF.  : "};
inline constexpr Caption kFyTransvReinf{" FY TRANSV. REINF.   : "};
inline constexpr Caption kEsh{" ESH                 : "};
inline constexpr Caption kEsu{" ESU                 : "};
inline constexpr Caption kFuFy{" FU/FY               : "};

// Strands.
inline constexpr Caption kNumberStrands{" NUMBER STRANDS      : "};
inline constexpr Caption kDiameterStrand{" DIAMETER STRAND     : "};
inline constexpr Caption kAreaStrand{" AREA STRAND         : "};
inline constexpr Caption kFuStrand{" FU STRAND           : "};
// Fills all 20 characters of the name, so the colon follows without a blank. Nothing can be added
// here without shifting the value.
inline constexpr Caption kInitialPressForce{" INITIAL PRESS. FORCE: "};

}  // namespace korven::structure::caption
