#pragma once

// Log target and short debug texts of kitty commands. Payloads show only
// their kind and size.

#include <string>
#include <string_view>

#include "escape-parser/kitty/kitty-image.h"
#include "term/log-targets.h"

namespace term::kitty {

inline constexpr std::string_view kLogTarget = kKittyLogTarget;

std::string debug_text(const escape_parser::KittyImage& image);
std::string debug_text(const escape_parser::KittyImageTransmit& transmit);
std::string debug_text(const escape_parser::KittyImagePlacement& placement);
std::string debug_text(escape_parser::KittyImageVerbosity verbosity);
// "Some(7)" or "None".
std::string optional_text(const std::optional<std::uint32_t>& value);

}  // namespace term::kitty
