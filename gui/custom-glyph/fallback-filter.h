#pragma once

// Which code points the built-in glyphs take over from the fonts. While
// `custom_block_glyphs` is on, shaping draws such a code point itself, so
// font fallback need not look for a font that has it; while it is off, the
// font's glyph is used and fallback goes on as for any other character.
//
//   font.shape(text, done, fallback_filter(*config), ...);

#include <functional>
#include <optional>
#include <vector>

#include "config/schema/config.h"
#include "gui/custom-glyph/block-key.h"

namespace gui::custom_glyph {

// The built-in drawing that replaces the font's glyph for `c`; none when
// the option is off or `c` has none.
std::optional<BlockKey> builtin_glyph(char32_t c, const config::Config& config);

// Removes from the fallback request, keeping the order of the rest, every
// code point that is drawn built in.
void drop_codepoints_with_builtin_glyphs(std::vector<char32_t>& codepoints,
                                         const config::Config& config);
// The same under the current configuration.
void drop_codepoints_with_builtin_glyphs(std::vector<char32_t>& codepoints);

// The same rule as the font layer's per-character filter: true for the code
// points that still need a fallback font; empty (every one does) while the
// option is off.
std::function<bool(char32_t)> fallback_filter(const config::Config& config);

}  // namespace gui::custom_glyph
