#pragma once

// The generated tables (unicode-names.tsv, emoji.tsv) embedded at build time
// by char-select/sources.cmake.

#include <cstdint>
#include <span>
#include <string_view>

namespace gui::char_select {

struct EmbeddedCharTable {
  std::string_view name;
  std::span<const std::uint8_t> data;
};

std::span<const EmbeddedCharTable> embedded_char_tables();

}  // namespace gui::char_select
