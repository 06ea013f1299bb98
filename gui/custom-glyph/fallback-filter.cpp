// The fallback filter of the built-in glyphs.

#include "gui/custom-glyph/fallback-filter.h"

#include <algorithm>

#include "config/state/config-state.h"

namespace gui::custom_glyph {

std::optional<BlockKey> builtin_glyph(char32_t c, const config::Config& config) {
  if (!config.custom_block_glyphs) return std::nullopt;
  return BlockKey::from_char(c);
}

void drop_codepoints_with_builtin_glyphs(std::vector<char32_t>& codepoints,
                                         const config::Config& config) {
  if (!config.custom_block_glyphs) return;
  std::erase_if(codepoints, [](char32_t c) { return BlockKey::from_char(c).has_value(); });
}

void drop_codepoints_with_builtin_glyphs(std::vector<char32_t>& codepoints) {
  drop_codepoints_with_builtin_glyphs(codepoints, *config::state::current_config());
}

std::function<bool(char32_t)> fallback_filter(const config::Config& config) {
  if (!config.custom_block_glyphs) return {};
  return [](char32_t c) { return !BlockKey::from_char(c).has_value(); };
}

}  // namespace gui::custom_glyph
