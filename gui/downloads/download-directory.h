#pragma once

// The user's download directory as the XDG user-directories configuration
// names it: the XDG_DOWNLOAD_DIR entry of user-dirs.dirs in the XDG
// configuration directory ($XDG_CONFIG_HOME, else ~/.config). Values are
// written "$HOME/Downloads" or as an absolute path. Without such an entry,
// ~/Downloads when the user has that directory.

#include <filesystem>
#include <optional>
#include <string_view>

namespace gui::downloads {

// None when there is no such entry (or no file) and no ~/Downloads.
std::optional<std::filesystem::path> user_download_directory();

// The entry of one user-dirs.dirs text; `home` replaces a leading $HOME.
std::optional<std::filesystem::path> download_directory_in(std::string_view user_dirs,
                                                           std::string_view home);

}  // namespace gui::downloads
