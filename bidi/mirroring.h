#pragma once

// Bidi_Mirroring_Glyph: the glyph a renderer may draw for a character shown at
// a right-to-left level.

#include <optional>

namespace bidi {

std::optional<char32_t> mirrored_glyph(char32_t code_point);

}  // namespace bidi
