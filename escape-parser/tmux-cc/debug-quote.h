#pragma once

// Quoting for diagnostic text forms: the value in double quotes with ", \ and
// control bytes escaped, so a rendering never carries raw control bytes.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace escape_parser::tmux_cc {

// UTF-8 text: characters outside ASCII are kept as they are.
std::string quote_text(std::string_view text);

// Bytes: everything outside printable ASCII is written as \xNN.
std::string quote_bytes(std::span<const std::uint8_t> bytes);

}  // namespace escape_parser::tmux_cc
