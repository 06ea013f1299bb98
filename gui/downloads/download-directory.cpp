// Reading user-dirs.dirs.

#include "gui/downloads/download-directory.h"

#include <fstream>
#include <sstream>
#include <string>

#include "startup-env/environment.h"

namespace gui::downloads {

// Finds the download directory by parsing the text of user-dirs.dirs, with a fallback under the
// home directory.
std::optional<std::filesystem::path> download_directory_in(std::string_view user_dirs,
                                                           std::string_view home) {
  std::optional<std::filesystem::path> found;
  std::istringstream lines{std::string(user_dirs)};
  std::string line;
  constexpr std::string_view kKey = "XDG_DOWNLOAD_DIR=";
  while (std::getline(lines, line)) {
    std::string_view text = line;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // The key must follow the leading blanks directly, so lines commented out with # are skipped.
    if (!text.starts_with(kKey)) continue;
    text.remove_prefix(kKey.size());
    if (text.size() < 2 || text.front() != '"') continue;
    const auto close = text.find('"', 1);
    if (close == std::string_view::npos) continue;
    std::string value(text.substr(1, close - 1));
    // The slash keeps names such as $HOMEDIR from matching. With home /home/u, "$HOME/Downloads"
    // drops its first five characters and becomes /home/u/Downloads.
    if (value == "$HOME" || value.starts_with("$HOME/")) {
      value = std::string(home) + value.substr(5);
    } else if (!value.starts_with('/')) {
      // A rejected entry leaves an earlier valid one in place.
      continue;  // only absolute and $HOME-relative paths are valid
    }
    found = std::filesystem::path(value);  // the last entry wins, as for the shell
  }
  return found;
}

// A configured directory is returned without checking that it exists; only the fallback has to be
// present.
std::optional<std::filesystem::path> user_download_directory() {
  const auto home = startup_env::env_get("HOME").value_or("");
  std::filesystem::path config_dir;
  // An empty XDG_CONFIG_HOME counts as unset, so ~/.config is used.
  if (auto xdg = startup_env::env_get("XDG_CONFIG_HOME"); xdg && !xdg->empty()) {
    config_dir = *xdg;
  } else if (!home.empty()) {
    config_dir = std::filesystem::path(home) / ".config";
  } else {
    return std::nullopt;
  }
  std::ifstream in(config_dir / "user-dirs.dirs");
  if (in) {
    std::stringstream text;
    text << in.rdbuf();
    if (auto configured = download_directory_in(text.str(), home)) return configured;
  }
  // Minimal desktops have no user-dirs.dirs, and their users a ~/Downloads.
  if (home.empty()) return std::nullopt;
  std::error_code error;
  const auto fallback = std::filesystem::path(home) / "Downloads";
  // The error_code overload makes a failed lookup read as "not a directory" instead of throwing.
  if (!std::filesystem::is_directory(fallback, error)) return std::nullopt;
  return fallback;
}

}  // namespace gui::downloads
