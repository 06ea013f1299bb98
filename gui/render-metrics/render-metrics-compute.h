#pragma once

// RenderMetrics from the metrics of a window's default font and the options
// that stretch the cell and place its lines.
//
//   auto metrics = compute_render_metrics(fonts, *config);
//
// A cell is never smaller than one pixel either way, so that nothing that
// divides by the cell size divides by zero, whatever `line_height` or
// `cell_width` hold (0 and not-a-number included).

#include <cstdint>
#include <optional>
#include <string>

#include "config/types/dimension.h"
#include "errors/error.h"
#include "font/loaded/font-configuration.h"
#include "font/shape/font-metrics.h"
#include "gui/render/render-metrics.h"

namespace config {
struct Config;
}

namespace gui::render_metrics {

struct RenderMetricsOptions {
  double line_height = 1.0;
  double cell_width = 1.0;
  std::optional<config::Dimension> underline_thickness;
  std::optional<config::Dimension> underline_position;
  std::optional<config::Dimension> strikethrough_position;

  static RenderMetricsOptions from_config(const config::Config& config);
};

// "RenderMetrics { descender: -3.5, descender_row: 14, ... }".
std::string debug_string(const render::RenderMetrics& metrics);

render::RenderMetrics compute_render_metrics(const font::shape::FontMetrics& font,
                                             const RenderMetricsOptions& options,
                                             std::uint32_t dpi);

// Fails with the context "failed to get font metrics!?" when the default
// font cannot be loaded.
errors::Result<render::RenderMetrics> compute_render_metrics(
    font::loaded::FontConfiguration& fonts, const config::Config& config);

}  // namespace gui::render_metrics
