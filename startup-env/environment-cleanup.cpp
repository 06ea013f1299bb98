// The environment steps of the bootstrap.

#include "startup-env/environment-cleanup.h"

#include <system_error>
#include <vector>

#include "logging/log.h"
#include "startup-env/directories.h"
#include "startup-env/environment.h"
#include "startup-env/log-targets.h"
#include "utf8/validate.h"

namespace startup_env {
namespace fs = std::filesystem;

namespace {

std::optional<fs::path> running_executable() {
  std::error_code error;
  // When the binary was replaced while running, Linux adds " (deleted)" to the link's text. That
  // does no harm below, where the directory is kept and the file name replaced.
  fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return exe;
}

void unset_config_variables() {
  env_unset("TONDREL_TTY_CONFIG_FILE");
  env_unset("TONDREL_TTY_CONFIG_DIR");
}

}  // namespace

fs::path append_to_file_name(const fs::path& path, std::string_view suffix) {
  // A path ending in "/" has no file name and comes back as it is.
  if (!path.has_filename()) return path;
  const std::string name = path.filename().string();
  if (!utf8::is_valid(name)) return path;
  fs::path out = path;
  out.replace_filename(name + std::string(suffix));
  return out;
}

void set_executable_vars() { set_executable_vars(running_executable()); }

void set_executable_vars(const std::optional<fs::path>& executable) {
  // Done before the early return, so a parent's values go even when the executable's own path is
  // unknown.
  for (std::string_view name : kParentInstanceVariables) env_unset(name);
  if (!executable) return;
  if (executable->has_parent_path()) env_set(kExecutableDirVariable, executable->parent_path().native());
  fs::path front_end = *executable;
  // "/opt/bin/other" becomes "/opt/bin/tondrel-tty"; whether that file exists is not checked.
  front_end.replace_filename(kFrontEndName);
  env_set(kExecutableVariable, front_end.native());
}

void fixup_appimage() {
  // home_dir() keeps its first value, so rewriting HOME afterwards changes what children inherit,
  // not this process's fixed home.
  fixup_appimage(AppImageSources{home_dir(), process_directory_sources().user_db_home});
}

void fixup_appimage(const AppImageSources& sources) {
  const std::optional<std::string> appimage_text = env_get("APPIMAGE");
  if (!appimage_text) return;
  const fs::path appimage(*appimage_text);
  env_unset("ARGV0");

  // Read back from the environment, so set_executable_vars has to run first for PATH to gain this
  // program's directory.
  const auto exe_dir = env_get(kExecutableDirVariable);
  const auto path = env_get("PATH");
  if (exe_dir && path) {
    if (exe_dir->find(':') != std::string::npos) {
      // A directory with ":" cannot be one entry of PATH.
      logging::warn(kBootstrapLogTarget, "not adding {} to PATH: it contains ':'", *exe_dir);
    } else {
      env_set("PATH", *exe_dir + ":" + *path);
    }
  }

  // Compared as text, with no links resolved: APPIMAGE "/opt/a.AppImage" matches only the home
  // "/opt/a.AppImage.home".
  if (sources.home_dir == append_to_file_name(appimage, ".home")) {
    if (auto real_home = sources.user_db_home ? sources.user_db_home() : std::nullopt) {
      env_unset("HOME");
      env_set("HOME", *real_home);
    } else {
      logging::warn(kBootstrapLogTarget, "no home directory in the user database; HOME stays {}",
                    sources.home_dir.string());
    }
    // Outside the branch above: these go even when no real home was found and HOME stays.
    unset_config_variables();
  }

  const std::optional<std::string> config_home = env_get("XDG_CONFIG_HOME");
  if (!config_home || !utf8::is_valid(*config_home)) return;
  if (fs::path(*config_home) == append_to_file_name(appimage, ".config")) {
    env_unset("XDG_CONFIG_HOME");
    unset_config_variables();
  }
}

void fixup_snap() {
  if (!env_get("SNAP")) return;
  env_unset("SNAP");
  // The loop walks a copy, and env_snapshot has released its read lock by now; env_unset needs
  // that lock exclusively.
  for (const auto& [name, value] : env_snapshot()) {
    if (utf8::is_valid(name) && name.size() >= 5 && name.starts_with("SNAP_")) env_unset(name);
  }
  env_unset("LD_LIBRARY_PATH");
}

void remove_parent_terminal_variables() {
  for (std::string_view name : kParentTerminalVariables) env_unset(name);
}

}  // namespace startup_env
