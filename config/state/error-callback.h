#pragma once

// The one road by which configuration and font problems reach the person:
// a process-wide callback that takes the error text. By default it logs the
// text at error level (target "config"); the GUI replaces it with one that
// opens an error window.
//
// The callback runs with its own lock held (and, during a reload, inside the
// reload): it must neither replace the callback nor call into the
// configuration state.

#include <functional>
#include <string_view>

namespace config::state {

using ConfigErrorCallback = std::function<void(std::string_view text)>;

// Replaces the callback; an empty function restores the logging default.
void set_config_error_callback(ConfigErrorCallback callback);

// Calls the current callback with `text`.
void show_config_error(std::string_view text);

}  // namespace config::state
