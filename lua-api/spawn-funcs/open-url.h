#pragma once

// Handing a URL or a path to the desktop, for scripts (open_with), links in
// the terminal window and notifications. Both return at once: the opener
// runs and is waited for on a short-lived thread of its own, and its outcome
// is not reported. A target that begins with "-" would reach the opener as
// an option; it is refused with an error record and nothing runs.
//
//   open_url("https://example.com/");
//   open_url_with("notes.txt", "gedit");

#include <string>

namespace lua_api::spawn_funcs {

// Tries xdg-open, gio open, gnome-open, kde-open and wslview in turn, each
// with the target as its last argument, until one starts and exits with
// status 0.
void open_url(std::string target);

// Runs `application` with the target as its only argument.
void open_url_with(std::string target, std::string application);

}  // namespace lua_api::spawn_funcs
