#pragma once

// A window's fonts and render metrics made before the window, for the first
// window of the start: its first tab's cell size and the window itself both
// need them, and each built them anew (fontconfig matching, the default
// font's faces), twice on the GUI thread's road to its first frame. Made
// once, while the GPU driver still loads, with the title font of a fancy tab
// bar and the rasterizers of the faces the first frame draws with; the tab's
// cell size reads the metrics, the window takes the fonts. Each is used only
// when its own configuration (the same Config, generation and dpi) is the
// one they were made for; otherwise the caller builds its own, as it would
// have anyway.
// GUI thread only.
//
//   prepare_window_fonts(config::state::current_config(), dpi);
//   if (const auto* metrics = window_metrics_ahead(*config, generation, dpi)) ...
//   if (auto fonts = take_window_fonts_ahead(*config, generation, dpi)) ...
//   drop_window_fonts_ahead();  // start-up is over

#include <cstdint>
#include <memory>
#include <optional>

#include "config/state/config-handle.h"
#include "font/loaded/font-configuration.h"
#include "gui/render/render-metrics.h"

namespace gui::render_metrics {

struct WindowFontsAhead {
  std::shared_ptr<font::loaded::FontConfiguration> fonts;
  render::RenderMetrics metrics;
};

// Replaces what was made before. A failure keeps nothing: the callers then
// meet the same error when they build their own.
void prepare_window_fonts(const config::state::ConfigHandle& config, std::uint32_t dpi);

// The metrics made for exactly this configuration and dpi; they stay.
const render::RenderMetrics* window_metrics_ahead(const config::Config& config, std::uint64_t generation,
                                                  std::uint32_t dpi);

// The fonts and metrics made for exactly this configuration and dpi; the
// caller owns them from here on.
std::optional<WindowFontsAhead> take_window_fonts_ahead(const config::Config& config, std::uint64_t generation,
                                                        std::uint32_t dpi);

void drop_window_fonts_ahead();

}  // namespace gui::render_metrics
