#pragma once

// The character sets a program can designate for G0 and G1: a one-byte
// cluster printed while one is in force is shown as its counterpart.

#include <string_view>

#include "term/screen/saved-cursor.h"

namespace term {

// The text to show for a one-byte cluster under the character set; the
// cluster itself when the set leaves it unchanged.
std::string_view translate_for_charset(CharSet charset, std::string_view cluster);

}  // namespace term
