#pragma once

// Texts of numbers and strings as users read them in debug texts and option
// values: the shortest decimal that reads back to the same number, in the
// debug form (always with a fraction: 1.0, 1e16) or the plain form (1, 0.5),
// and texts quoted with their control characters escaped.

#include <string>
#include <string_view>

namespace dynamic_value {

// Debug form of a single: as format_f64 (value.h), with the digits that
// identify the single (0.1f is 0.1, not 0.10000000149011612).
std::string format_f32(float f);

// Plain form: no exponent, no fraction for whole numbers (12, 0.5, -3,
// 100000000000000000000); NaN, inf, -inf.
std::string format_decimal(double d);
std::string format_decimal(float f);

// `s` between double quotes; quote, backslash and control characters
// escaped (\", \\, \n, \r, \t, \0, \u{7f}); bytes that are not UTF-8 as
// \x{ff}.
void append_quoted(std::string& out, std::string_view s);

}  // namespace dynamic_value
