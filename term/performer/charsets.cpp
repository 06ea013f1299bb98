/*
 * Maps a one-byte cluster to the text shown for it under a character set, returning a view either
 * of the caller's own text or of a string literal, so nothing is allocated.
 */
#include "term/performer/charsets.h"

#include <array>

namespace term {

namespace {

// 0x60 to 0x7E under the DEC special graphics set.
constexpr std::array<std::string_view, 31> kDecSpecialGraphics = {
    "◆", "▒", "␉", "␌", "␍", "␊", "°", "±", "␤", "␋", "┘", "┐", "┌", "└", "┼", "⎺",
    "⎻", "─", "⎼", "⎽", "├", "┤", "┴", "┬", "│", "≤", "≥", "π", "≠", "£", "·",
};

}  // namespace

std::string_view translate_for_charset(CharSet charset, std::string_view cluster) {
  if (cluster.size() != 1) return cluster;
  const auto byte = static_cast<unsigned char>(cluster[0]);
  switch (charset) {
    case CharSet::Ascii:
      return cluster;
    case CharSet::Uk:
      return byte == '#' ? std::string_view("£") : cluster;
    case CharSet::DecLineDrawing:
      // The table starts at 0x60: 'q' is 0x71, index 17, and gives ─.
      if (byte >= 0x60 && byte <= 0x7e) return kDecSpecialGraphics[byte - 0x60];
      return cluster;
  }
  return cluster;
}

}  // namespace term
