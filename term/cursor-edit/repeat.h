#pragma once

// REP: the character before the cursor is written again n times.

#include <cstdint>

#include "term/terminal/terminal-state.h"

namespace term {

void repeat_preceding_character(TerminalState& state, std::uint32_t n);

}  // namespace term
