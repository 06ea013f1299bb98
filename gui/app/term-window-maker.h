#pragma once

// Hands the front end the terminal window as the maker of its GUI windows,
// and the cell measure of spawns made outside any window.

namespace gui::app {

// Once, before the front end makes its first window.
void install_term_windows();

}  // namespace gui::app
