#pragma once

// The tables behind BlockKey::from_char, one function per block of code
// points; each answers none (or an empty list) outside its block.

#include <cstdint>
#include <optional>
#include <span>

#include "gui/custom-glyph/block-key.h"

namespace gui::custom_glyph {

// U+2500 to U+257F.
std::span<const Poly> box_drawing_polys(char32_t c);
// U+2580 to U+259F and U+1FB70 to U+1FB97.
std::span<const BlockShape> block_shapes(char32_t c);
// U+E0B0 to U+E0BF, U+EE00 to U+EE0B, U+F5D0 to U+F60D.
std::optional<BlockKey> private_use_key(char32_t c);
// U+1FB00 to U+1FBE7 and the octants of U+1CD00 to U+1CEAB, except the
// block shapes above.
std::optional<BlockKey> legacy_computing_key(char32_t c);

}  // namespace gui::custom_glyph
