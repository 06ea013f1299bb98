// Line flags to scales and direction.

#include "gui/line-clusters/line-layout.h"

namespace gui::line_clusters {

using surface::LineBits;

LineScale line_scale(LineBits bits) {
  LineScale s;
  // Any one of the three flags is enough for double width, even a height flag without
  // DOUBLE_WIDTH.
  if (bits.intersects(LineBits::DOUBLE_WIDTH | LineBits::DOUBLE_HEIGHT_TOP |
                      LineBits::DOUBLE_HEIGHT_BOTTOM)) {
    s.width = 2.0f;
  }
  // Double height needs both flags: with DOUBLE_HEIGHT_TOP alone the width is 2 and the height
  // stays 1. The mask keeps unrelated line flags out of the comparison.
  if ((bits.value & LineBits::DOUBLE_WIDTH_HEIGHT_MASK) ==
      (LineBits::DOUBLE_WIDTH | LineBits::DOUBLE_HEIGHT_TOP)) {
    s.height = 2.0f;
  }
  return s;
}

bool is_double_height_bottom(LineBits bits) {
  return (bits.value & LineBits::DOUBLE_WIDTH_HEIGHT_MASK) ==
         (LineBits::DOUBLE_WIDTH | LineBits::DOUBLE_HEIGHT_BOTTOM);
}

std::optional<bidi::ParagraphDirectionHint> bidi_hint(LineBits bits) {
  using H = bidi::ParagraphDirectionHint;
  // Without this flag the other two direction flags are ignored.
  if (!bits.contains(LineBits::BIDI_ENABLED)) return std::nullopt;
  const bool rtl = bits.contains(LineBits::RTL);
  // RTL picks the side in both modes; this flag only selects the Auto form of the hint.
  if (bits.contains(LineBits::AUTO_DETECT_DIRECTION)) {
    return rtl ? H::AutoRightToLeft : H::AutoLeftToRight;
  }
  return rtl ? H::RightToLeft : H::LeftToRight;
}

}  // namespace gui::line_clusters
