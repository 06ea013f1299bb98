#pragma once

// Decoding the parameters of OSC 8, which opens or closes a hyperlink:
// "8;id=x:k=v;URI". The link itself is cell::Hyperlink.

#include <expected>
#include <optional>
#include <span>
#include <string_view>

#include "escape-parser/escape-parser-error.h"
#include "cell/hyperlink.h"

namespace escape_parser::osc {

// `osc_params` is the OSC split at every ";" (params[0] is "8"). Nothing when
// the sequence closes the current link.
std::expected<std::optional<cell::Hyperlink>, EscapeParserError> parse_hyperlink(
    std::span<const std::string_view> osc_params);

}  // namespace escape_parser::osc
