#pragma once

// REP: the character before the cursor is written again n times, up to a
// screenful of copies.

#include <cstdint>

#include "term/terminal/cursor-scroll.h"

namespace term {

// Writes min(n, repeat_count_limit) copies, row by row.
void repeat_preceding_character(CursorScroll& state, std::uint32_t n);
// The most copies one REP writes: a screenful (rows * cols).
std::uint64_t repeat_count_limit(const Screen& screen);

}  // namespace term
