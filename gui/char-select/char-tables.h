#pragma once

// The character selector's static tables, embedded in the program and read
// once per process on first use (from any thread): every named Unicode
// character with its aliases, sorted by name; the emoji list in its standard
// order with groups, skin-tone variants and shortcodes.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "config/actions/overlay-args.h"

namespace gui::char_select {

struct NamedChar {
  std::string_view name;
  char32_t code_point = 0;
};

struct EmojiVariant {
  std::string_view text;
  std::string_view name;
};

struct Emoji {
  std::string_view text;  // UTF-8, possibly several code points
  std::string_view name;
  config::CharSelectGroup group = config::CharSelectGroup::SmileysAndEmotion;
  std::vector<EmojiVariant> skin_tones;  // in list order
  std::vector<std::string_view> shortcodes;
};

std::span<const NamedChar> unicode_names();
const std::vector<Emoji>& emoji_list();
// The emoji or variant whose text is exactly `text`.
const EmojiVariant* find_emoji(std::string_view text);

}  // namespace gui::char_select
