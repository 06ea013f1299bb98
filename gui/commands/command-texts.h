#pragma once

// The pieces from which command titles are built out of action arguments.
// Numbers from a configuration may be anywhere in their range, so "n + 1"
// and "|n|" are computed without overflow.

#include <cstdint>
#include <string>
#include <string_view>

#include "config/actions/clipboard-args.h"

namespace gui::commands {

// The ordinal text of n + plus: "1st", "2nd", "3rd", "4th", "11th", "21st",
// "111th", "0th", "-1st".
std::string signed_ordinal(std::int64_t n, std::int64_t plus = 0);
std::string unsigned_ordinal(std::uint64_t n, std::uint64_t plus = 0);
// The decimal text of n + plus.
std::string unsigned_decimal(std::uint64_t n, std::uint64_t plus = 0);

// |n|, also of the most negative value.
std::uint64_t magnitude(std::int64_t n);

// The shortest decimal form that reads back to the same double: 2.0 -> "2",
// 0.5 -> "0.5".
std::string shortest_number_text(double value);

// "Cell", "Word", "Line", "SemanticZone", "Block".
std::string_view selection_mode_name(config::SelectionMode mode);
// "Clipboard", "PrimarySelection", "ClipboardAndPrimarySelection".
std::string_view copy_destination_name(config::ClipboardCopyDestination destination);

}  // namespace gui::commands
