#pragma once

// Configuration errors and warnings shown to the user: they collect in one
// connection window titled "tondrel-tty Configuration Error", one after the
// other, separated by an empty line, for as long as that window is open; the
// next error after the user closed it opens a new one. A GUI installs
// `show_configuration_error_window` as the configuration's error callback.
//
//   config::state::set_config_error_callback(mux::show_configuration_error_window);

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "mux/connect-ui/connection-ui.h"

namespace mux {

inline constexpr std::string_view kConfigErrorTitle = "tondrel-tty Configuration Error";
inline constexpr std::size_t kConfigErrorColumns = 78;

// Logs the text and shows it, wrapped to kConfigErrorColumns, in the
// configuration error window. Blocks for about 50 ms when a window is open,
// to check that it still is.
void show_configuration_error_window(std::string_view text);

// A handle of the window that shows configuration errors, if one was
// opened (it may have closed since).
std::optional<ConnectionUI> configuration_error_window();

// Breaks every line of `text` at spaces so that no line is wider than
// `columns` cells; a word wider than that is cut. Line feeds in the text stay.
std::string wrap_text(std::string_view text, std::size_t columns);

}  // namespace mux
