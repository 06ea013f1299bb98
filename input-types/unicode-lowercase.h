#pragma once

namespace input_types {

// The Unicode lower-case form of `c` when that form is exactly one character,
// else `c` itself (so U+0130, whose lower-case form has two characters, stays).
char32_t single_char_lowercase(char32_t c);

}  // namespace input_types
