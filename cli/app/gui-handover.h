#pragma once

// The hand-over of the GUI subcommands: the process becomes
// "tondrel-tty-gui" from the directory of the running executable, with the
// front end's arguments unchanged, standard streams passed on, SIGPIPE at
// its default and, unless APPIMAGE is set, every other descriptor closed.
// Returns only with the error that kept it from happening.

#include <filesystem>
#include <string>
#include <vector>

#include "errors/error.h"

namespace cli {

inline constexpr std::string_view kGuiProgram = "tondrel-tty-gui";

// The GUI program beside `executable`; "exe has no parent dir!?" without one.
errors::Result<std::filesystem::path> gui_program_beside(const std::filesystem::path& executable);

// `args` without the program name.
errors::Error exec_gui(const std::vector<std::string>& args);

}  // namespace cli
