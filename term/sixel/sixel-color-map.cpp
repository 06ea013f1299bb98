/*
 * Returns a new map on each call, indexed by position in the table, so redefining a register in
 * one map leaves the others unchanged.
 */
#include "term/sixel/sixel-color-map.h"

namespace term {

SixelColorMap default_sixel_color_map() {
  static constexpr std::uint32_t kColors[16] = {
      0x000000, 0x3333CC, 0xCC2323, 0x33CC33, 0xCC33CC, 0x33CCCC, 0xCCCCCC, 0x777777,
      0x444444, 0x565699, 0x994444, 0x569956, 0x995699, 0x569999, 0x999956, 0xCCCCCC,
  };
  SixelColorMap map;
  for (std::uint16_t i = 0; i < 16; ++i) map.emplace(i, escape_parser::RgbColor{kColors[i]});
  return map;
}

}  // namespace term
