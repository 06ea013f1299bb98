#pragma once

// Reads a number from option and command-line texts: the whole text must be
// an optional sign followed by digits with an optional fraction and
// exponent ("12", "-3", ".5", "1e2"), or inf, infinity or nan in any letter
// case. No white space is skipped. Values beyond the single range read as
// infinity, values below it as zero.

#include <expected>
#include <string>
#include <string_view>

namespace config {

// Fails with "cannot parse float from empty string" or "invalid float
// literal".
std::expected<float, std::string> read_f32(std::string_view text);

}  // namespace config
