#pragma once

// The bootstrap's changes to the process environment, made once at start-up
// before any other thread runs, and inherited by every program started
// later: variables left by a parent terminal of the same family or by a
// packaging runtime (AppImage, Snap) go, and the installed programs' place
// is recorded for the Lua API and for children.

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace startup_env {

// Removed by set_executable_vars, in this order.
inline constexpr std::array<std::string_view, 6> kParentInstanceVariables = {
    "CORVANE_EXECUTABLE", "CORVANE_EXECUTABLE_DIR", "CORVANE_CONFIG_FILE",
    "CORVANE_CONFIG_DIR", "CORVANE_PANE",           "CORVANE_UNIX_SOCKET"};
// Removed last by the bootstrap, in this order: children look the user's
// shell up afresh rather than taking the parent terminal's.
inline constexpr std::array<std::string_view, 3> kParentTerminalVariables = {
    "WINDOWID", "VTE_VERSION", "SHELL"};

inline constexpr std::string_view kExecutableVariable = "TONDREL_TTY_EXECUTABLE";
inline constexpr std::string_view kExecutableDirVariable = "TONDREL_TTY_EXECUTABLE_DIR";
// The command-line front end, which every program names as the executable.
inline constexpr std::string_view kFrontEndName = "tondrel-tty";

// `path` with `suffix` appended to its file name; unchanged when it has no
// file name or that name is not UTF-8. "/opt/app.AppImage" + ".home" gives
// "/opt/app.AppImage.home".
std::filesystem::path append_to_file_name(const std::filesystem::path& path,
                                          std::string_view suffix);

// Removes kParentInstanceVariables, then, when the running executable's
// path is known, sets TONDREL_TTY_EXECUTABLE_DIR to its directory and
// TONDREL_TTY_EXECUTABLE to "tondrel-tty" in that directory.
void set_executable_vars();
void set_executable_vars(const std::optional<std::filesystem::path>& executable);

struct AppImageSources {
  // The process's home directory as fixed at its first use.
  std::filesystem::path home_dir;
  // The real user's home from the user database.
  std::function<std::optional<std::string>()> user_db_home;
};

// Under an AppImage (APPIMAGE set): ARGV0 goes, the executable's directory
// is put first in PATH, and the runtime's portable home or configuration
// directory (the image's path with ".home" or ".config") is undone.
void fixup_appimage();
void fixup_appimage(const AppImageSources& sources);

// Under a Snap (SNAP set): SNAP, every SNAP_* variable and LD_LIBRARY_PATH go.
void fixup_snap();

// Removes kParentTerminalVariables.
void remove_parent_terminal_variables();

}  // namespace startup_env
