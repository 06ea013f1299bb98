#pragma once

// Bounds on what a tmux peer can make the control-mode code hold or walk.

#include <cstddef>

namespace escape_parser::tmux_cc {

// Longest control line and longest collected command reply, in bytes.
inline constexpr std::size_t kMaxLineBytes = std::size_t{128} << 20;
inline constexpr std::size_t kMaxBlockOutputBytes = std::size_t{128} << 20;

// Deepest nesting of splits in a window layout.
inline constexpr int kMaxLayoutDepth = 1024;

// How much of an unrecognised line or a reply goes into a log record.
inline constexpr std::size_t kMaxLoggedBytes = 256;

}  // namespace escape_parser::tmux_cc
