/*
 * Finds a mouse cursor's file among the icon themes on disk. cursor_icon_path builds the ordered
 * list of directories from the environment and the home directory; find_cursor_file walks that
 * list for a theme, then for the themes it inherits from, which inherited_theme reads out of
 * index.theme text. A file that opens is handed to a callback, whose answer decides whether the
 * search ends. Order is priority throughout, so reordering directories or names changes which
 * cursor is found.
 */
#include "window/x11/cursor-theme.h"

#include <deque>
#include <fstream>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "logging/log.h"
#include "utf8/validate.h"
#include "window/log-targets.h"

namespace window::x11 {
namespace {

// An absolute name replaces dir altogether. An empty dir adds no slash, so "icons" stays relative
// instead of becoming "/icons".
std::string join_path(std::string_view dir, std::string_view name) {
  if (name.starts_with("/")) return std::string(name);
  if (dir.empty() || dir.ends_with("/")) return std::string(dir) + std::string(name);
  return std::string(dir) + "/" + std::string(name);
}

// Empty entries are kept: "a::b" gives "a", "" and "b", and empty text gives one empty entry. The
// views point into text and must not outlive it.
std::vector<std::string_view> split_colons(std::string_view text) {
  std::vector<std::string_view> out;
  while (true) {
    const std::size_t colon = text.find(':');
    out.push_back(text.substr(0, colon));
    if (colon == std::string_view::npos) break;
    text.remove_prefix(colon + 1);
  }
  return out;
}

std::string_view trim(std::string_view s) {
  auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
  };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Gives nothing for a file that cannot be opened or is not valid UTF-8, so the theme search passes
// over a bad index.theme as it does a missing one.
std::optional<std::string> read_text_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return std::nullopt;
  std::string text = content.str();
  if (utf8::replace_invalid(text) != text) return std::nullopt;  // not UTF-8
  return text;
}

}  // namespace

void append_icon_dirs(std::string_view paths, std::vector<std::string>& dirs) {
  for (std::string_view entry : split_colons(paths)) dirs.push_back(join_path(entry, "icons"));
}

void icon_dirs_from_env(const EnvLookup& env, std::string_view name, std::string_view default_paths,
                        std::vector<std::string>& dirs) {
  if (auto value = env(name)) {
    logging::trace(kX11CursorLogTarget, "Using ${} location {}", name, *value);
    append_icon_dirs(*value, dirs);
  } else {
    logging::trace(kX11CursorLogTarget, "Using {} because ${} is not set", default_paths, name);
    append_icon_dirs(default_paths, dirs);
  }
}

// Entries of XCURSOR_PATH are taken as they stand and replace the whole default list; those from
// the XDG variables get "icons" appended.
std::vector<std::string> cursor_icon_path(const EnvLookup& env, std::optional<std::string> home) {
  std::vector<std::string> dirs;
  if (auto given = env("XCURSOR_PATH")) {
    logging::trace(kX11CursorLogTarget, "Using $XCURSOR_PATH icon path: {}", *given);
    for (std::string_view entry : split_colons(*given)) dirs.emplace_back(entry);
  } else {
    logging::trace(kX11CursorLogTarget,
                   "Constructing default icon path because $XCURSOR_PATH is not set");
    icon_dirs_from_env(env, "XDG_DATA_HOME", "~/.local/share", dirs);
    dirs.emplace_back("~/.icons");
    icon_dirs_from_env(env, "XDG_DATA_DIRS", "/usr/local/share:/usr/share", dirs);
    for (const char* fixed : {"/usr/share/pixmaps", "~/.cursors", "/usr/share/cursors/xorg-x11",
                              "/usr/X11R6/lib/X11/icons"}) {
      dirs.emplace_back(fixed);
    }
  }
  if (home) {
    for (std::string& dir : dirs) {
      // Skipping both characters of "~/" matters: with its slash left on, the rest would count as
      // absolute and join_path would drop the home directory. Without a home the tilde stays
      // literal.
      if (dir.starts_with("~/")) dir = join_path(*home, std::string_view(dir).substr(2));
    }
  }
  logging::trace(kX11CursorLogTarget, "icon_path is [{}]", fmt::join(dirs, ", "));
  return dirs;
}

std::optional<std::string> inherited_theme(std::string_view index_theme) {
  std::string_view rest = index_theme;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // The last line may lack a newline. npos + 1 wraps to 0, which would leave rest unchanged and
    // the loop endless.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || trim(line.substr(0, equals)) != "Inherits") continue;
    std::string_view value = trim(line.substr(equals + 1));
    auto separator = [](char c) {
      return c == ',' || c == ';' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
    };
    while (!value.empty() && separator(value.front())) value.remove_prefix(1);
    std::size_t length = 0;
    while (length < value.size() && !separator(value[length])) ++length;
    // The first Inherits line decides, even when it names no theme. Only its first name is used:
    // "Inherits = ;core,base" gives "core".
    if (length == 0) return std::nullopt;
    return std::string(value.substr(0, length));
  }
  return std::nullopt;
}

// Breadth first over themes. With directories A, B and names x, y, the order is A's x, A's y, B's
// x, B's y, and only then the parent themes. The file is closed here after use returns, so the
// callback must neither close nor keep it.
bool find_cursor_file(const std::vector<std::string>& icon_path, const std::string& theme,
                      std::string_view requested, std::span<const std::string_view> names,
                      const std::function<bool(const std::string& path, std::FILE* file)>& use) {
  std::deque<std::string> queue = {theme};
  std::set<std::string> visited;
  while (!queue.empty()) {
    const std::string current = std::move(queue.front());
    queue.pop_front();
    // Themes may inherit from each other in a circle, or be queued by several directories; each is
    // searched once.
    if (!visited.insert(current).second) continue;
    for (const std::string& dir : icon_path) {
      const std::string cursors = join_path(join_path(dir, current), "cursors");
      for (const std::string_view name : names) {
        const std::string candidate = join_path(cursors, name);
        logging::trace(kX11CursorLogTarget, "candidate for theme={} {} is {}", current, requested,
                       candidate);
        std::FILE* file = std::fopen(candidate.c_str(), "rb");
        if (file == nullptr) continue;
        const bool accepted = use(candidate, file);
        std::fclose(file);
        if (accepted) return true;
      }
      const std::string index = join_path(join_path(dir, current), "index.theme");
      auto text = read_text_file(index);
      if (!text) continue;
      logging::trace(kX11CursorLogTarget, "Parsing {} to determine inheritance", index);
      if (auto parent = inherited_theme(*text)) {
        logging::trace(kX11CursorLogTarget, "theme {} inherits from theme {}", current, *parent);
        // Each directory's index.theme can add its own parent, so one theme may queue several.
        queue.push_back(std::move(*parent));
      }
    }
  }
  return false;
}

}  // namespace window::x11
