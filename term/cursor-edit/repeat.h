#pragma once

// REP: the character before the cursor is written again n times.

#include <cstdint>

#include "term/terminal/cursor-scroll.h"

namespace term {

void repeat_preceding_character(CursorScroll& state, std::uint32_t n);

}  // namespace term
