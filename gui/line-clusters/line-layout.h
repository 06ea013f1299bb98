#pragma once

// How a line's flags shape its drawing: double-width and double-height
// scales, whether it is the hidden bottom half of a double-height pair,
// and the paragraph direction its clusters are ordered in.

#include <optional>

#include "bidi/paragraph-direction.h"
#include "surface/line/line-bits.h"

namespace gui::line_clusters {

struct LineScale {
  float width = 1.0f;
  float height = 1.0f;
};

// Width 2 for any double-size line; height 2 for the top half of a
// double-height pair (which covers the bottom half too).
LineScale line_scale(surface::LineBits bits);

// The bottom half of a double-height pair draws nothing.
bool is_double_height_bottom(surface::LineBits bits);

// None unless bidi is enabled on the line.
std::optional<bidi::ParagraphDirectionHint> bidi_hint(surface::LineBits bits);

}  // namespace gui::line_clusters
