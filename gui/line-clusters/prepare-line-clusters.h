#pragma once

// Prepares a line's cluster items, through the line shape cache when the
// caller gives a key. Blinking clusters give the entry an expiry at their
// next phase change and lower the next-frame deadline to it.

#include <optional>

#include "config/schema/config.h"
#include "gui/line-clusters/line-shape-cache.h"
#include "gui/repaint/next-frame.h"
#include "gui/shaping/cluster-shape.h"
#include "gui/color-ease/color-ease.h"
#include "surface/line/line.h"
#include "term/terminal/color-palette.h"

namespace gui::line_clusters {

// The window's parts that preparation reads and moves.
struct ClusterWindow {
  LineShapeCache& cache;
  shaping::ShapeContext& shaping;
  const config::Config& config;
  color_ease::ColorEase& blink;
  color_ease::ColorEase& rapid_blink;
  repaint::NextFrameDeadline& next_frame;
  cell::SharedHyperlink highlighted_link;
  Instant now;
};

struct ClusterLine {
  const surface::Line& line;
  std::optional<LineShapeKey> key;
  const term::ColorPalette& palette;
  bool reverse_video = false;
  bool transparent_window = false;
};

struct PreparedLine {
  ClusterItems items;
  bool hover_sensitive = false;
};

render::RenderResult<PreparedLine> prepare_line_clusters(ClusterWindow& window,
                                                         const ClusterLine& line);

}  // namespace gui::line_clusters
