#pragma once
// The formatting core shared by the layout writer and the field helpers: one
// value edited into exactly w characters, the way Fortran formatted output
// does it (correctly rounded, asterisks when the field is too narrow).

#include <cstdint>
#include <iterator>

namespace korven::edit {

// Widths and decimals beyond this are rejected when a layout is parsed.
inline constexpr int kMaxWidth = 255;

// The powers of ten that a double holds exactly.
inline constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr int kLargestExactPower = static_cast<int>(std::size(kExactPowers)) - 1;

// The first `count` significant digits of a finite, non-negative value,
// correctly rounded, into `digits` (count characters, no point), and the
// decimal exponent of the d.ddd form (0 for zero). The same digits as
// std::to_chars in scientific form with count - 1 decimals.
void significant_digits(double magnitude, int count, char* digits, int& exponent);

// The same digits as one integer of `count` digits (count at most 19).
std::uint64_t significand(double magnitude, int count, int& exponent);

// A finite, non-negative value correctly rounded to `precision` decimals, as
// std::to_chars writes it in fixed form; nullptr when it does not fit.
char* fixed_text(char* first, char* last, double magnitude, int precision);

// Iw.m: right-aligned, at least m digits; Iw.0 of zero is all blanks.
void integer(char* out, int w, int m, std::int64_t value);

// Fw.d under scale factor k (the value is shown times 10**k).
void fixed(char* out, int w, int d, int k, double value);

// Ew.d / Dw.d (letter 'E' or 'D'), exponent digits e (0: two, or three
// without the letter when needed), scale factor k (1 gives d.ddd).
// Throws LayoutError when k does not suit d.
void exponent(char* out, int w, int d, int e, int k, char letter, double value);

}  // namespace korven::edit
