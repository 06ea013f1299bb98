#pragma once

// Small scanners shared by the colour text parsers.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace color {

// 0..15 for a hexadecimal digit, -1 otherwise.
int hex_digit_value(char ch);
// Splits at every separator; empty pieces are kept.
std::vector<std::string_view> split_keep_empty(std::string_view text, char sep);
// Splits at runs of ASCII white space (space, tab, LF, FF, CR); no empty pieces.
std::vector<std::string_view> split_ascii_white_space(std::string_view text);
// A decimal float in the usual syntax (optional sign, digits, point, exponent,
// "inf", "nan"); the whole text must be consumed.
std::optional<float> parse_float_text(std::string_view text);
std::optional<double> parse_double_text(std::string_view text);
// A signed 32-bit decimal integer with an optional "+" or "-".
std::optional<std::int32_t> parse_i32_text(std::string_view text);
bool is_ascii_white_space(char ch);

}  // namespace color
