#pragma once

// UTF-8 helpers for control-mode lines, which are mostly ASCII: a check and a
// lossy decoding that skip ASCII runs quickly.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cell/utf8-check.h"

namespace escape_parser::tmux_cc {

// The first bad sequence of `bytes`, or nothing when all of it is UTF-8.
std::optional<cell::Utf8Error> check_utf8(std::string_view bytes);

// `bytes` with every bad sequence replaced by U+FFFD.
std::string decode_utf8_lossy(std::string_view bytes);

inline std::string_view as_chars(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace escape_parser::tmux_cc
