#pragma once

// How keys are encoded for the program when no kitty keyboard entry is in
// force: the encoding chosen by mode (xterm or win32) and xterm's
// modifyOtherKeys level, when the program set one.

#include <cstdint>
#include <optional>

#include "input-types/term-keys/key-encoding.h"

namespace term {

struct KeyboardState {
  input_types::term_keys::KeyEncoding encoding = input_types::term_keys::KeyEncoding::xterm();
  std::optional<std::int64_t> modify_other_keys;
};

}  // namespace term
