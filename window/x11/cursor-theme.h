#pragma once

// Finding cursor files in Xcursor themes: the search path (XCURSOR_PATH, or
// the XDG data directories and the traditional places), a theme's
// "Inherits" line in its index.theme, and the walk over a theme and the
// themes it inherits, every directory of the path for a theme before any
// theme it inherits, each theme once.

#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace window::x11 {

// An environment variable's value, none when it is unset.
using EnvLookup = std::function<std::optional<std::string>(std::string_view)>;

// Appends each entry of the colon-separated `paths` joined with "icons".
void append_icon_dirs(std::string_view paths, std::vector<std::string>& dirs);
// The entries of $`name` (or of `default_paths` when it is unset) joined
// with "icons".
void icon_dirs_from_env(const EnvLookup& env, std::string_view name, std::string_view default_paths,
                        std::vector<std::string>& dirs);
// XCURSOR_PATH as given, else the default list; a leading "~/" becomes the
// home directory (none: the entry stays as it is).
std::vector<std::string> cursor_icon_path(const EnvLookup& env, std::optional<std::string> home);

// The first theme named on the first "Inherits" line of an index.theme.
std::optional<std::string> inherited_theme(std::string_view index_theme);

// Offers every candidate file for `names` (the shapes of the cursor named
// `requested` in the log) that opens to `use`, in search order, until
// `use` accepts one (true); the file is closed afterwards. False when none
// was accepted.
bool find_cursor_file(const std::vector<std::string>& icon_path, const std::string& theme,
                      std::string_view requested, std::span<const std::string_view> names,
                      const std::function<bool(const std::string& path, std::FILE* file)>& use);

}  // namespace window::x11
