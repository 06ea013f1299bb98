/*
 * Decides whether a temporary file may be deleted, and if so returns its resolved directory and
 * its name. The name must contain the marker, and the directory must lie within a known temporary
 * root.
 */
#include "escape-parser/kitty/temporary-file-rule.h"

#include <climits>
#include <cstdlib>
#include <memory>

namespace escape_parser::kitty {
namespace {

constexpr std::string_view kMarker = "tty-graphics-protocol";

std::optional<std::string> canonical(const std::string& path) {
  // realpath allocates the result with malloc, hence the free deleter.
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) return std::nullopt;
  return std::string(resolved.get());
}

bool has_parent_component(std::string_view path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    // Compares whole components: "a/../b" is caught, "a..b" is not.
    if (path.substr(start, slash - start) == "..") return true;
    start = slash + 1;
  }
  return false;
}

}  // namespace

bool path_lies_within(std::string_view dir, std::string_view root) {
  if (root == "/") return dir.starts_with('/');
  // The slash test keeps "/tmpfoo" from counting as inside "/tmp".
  return dir == root || (dir.starts_with(root) && dir.size() > root.size() && dir[root.size()] == '/');
}

std::optional<RemovableTemporaryFile> removable_temporary_file(
    std::string_view path, std::optional<std::string_view> tmpdir) {
  if (path.empty() || path.find('\0') != std::string_view::npos || has_parent_component(path)) {
    return std::nullopt;
  }
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name.find(kMarker) == std::string_view::npos) {
    return std::nullopt;
  }
  // "x" gives ".", "/x" gives "/" and "/tmp/x" gives "/tmp".
  const std::string dir = slash == std::string_view::npos ? std::string(".")
                          : slash == 0                    ? std::string("/")
                                                          : std::string(path.substr(0, slash));
  const auto dir_canonical = canonical(dir);
  if (!dir_canonical) return std::nullopt;

  // The last slot stays empty, and is skipped, unless a usable tmpdir is given.
  std::string roots[] = {"/tmp", "/var/tmp", "/dev/shm", ""};
  if (tmpdir && !tmpdir->empty() && tmpdir->find('\0') == std::string_view::npos) {
    roots[3] = std::string(*tmpdir);
  }
  for (const std::string& root : roots) {
    if (root.empty()) continue;
    // Roots are resolved too, since a root that is itself a symbolic link would otherwise never
    // match the resolved directory.
    const auto root_canonical = canonical(root);
    if (root_canonical && path_lies_within(*dir_canonical, *root_canonical)) {
      return RemovableTemporaryFile{*dir_canonical, std::string(name)};
    }
  }
  return std::nullopt;
}

}  // namespace escape_parser::kitty
