#pragma once

// The font configuration of a terminal window, told where font problems
// go: a configured font that no source provides to the configuration's
// error callback (the error window), once for all windows, characters that
// no font has to a desktop notification.
//
//   auto fonts = make_window_font_configuration(config::state::current_config(), dpi);

#include <cstdint>

#include "config/state/config-handle.h"
#include "errors/error.h"
#include "font/loaded/font-configuration.h"

namespace gui::render_metrics {

errors::Result<font::loaded::FontConfiguration> make_window_font_configuration(
    const config::state::ConfigHandle& config, std::uint32_t dpi);

// Hands the text to the configuration's error callback, once per
// configuration generation.
font::loaded::ConfigErrorSink config_error_sink();
// Shows the notice as a desktop notification.
font::loaded::Notifier desktop_notifier();

}  // namespace gui::render_metrics
