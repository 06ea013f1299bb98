#pragma once

// The text modes of ls-fonts (--text, --codepoints): for each cluster of
// the text its direction, then for each glyph its text, advance, cells,
// name, position and font, as the renderer loads it; with `rasterize` also
// its bearings and its bitmap drawn with coloured full blocks.

#include <memory>
#include <string>
#include <string_view>

#include "config/state/config-handle.h"
#include "errors/error.h"
#include "font/loaded/font-configuration.h"
#include "gui/render/render-metrics.h"

namespace gui::listings {

errors::Result<std::string> shaping_report(
    std::string_view text, const config::state::ConfigHandle& config,
    const std::shared_ptr<font::loaded::FontConfiguration>& fonts,
    const render::RenderMetrics& metrics, bool rasterize);

// Every character as "\u{hex}".
std::string escaped_text(std::string_view text);

}  // namespace gui::listings
