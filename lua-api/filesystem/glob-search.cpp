// The walk over the directory tree, led by the pattern's components.

#include "lua-api/filesystem/glob-search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

namespace lua_api::filesystem {

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

enum class EntryType { Directory, Other };

struct Entry {
  std::string name;
  EntryType type;
};

std::string join(std::string_view base, std::string_view name) {
  std::string path(base);
  if (!path.empty() && !path.ends_with('/')) path += '/';
  path += name;
  return path;
}

// The entries of a directory without "." and ".."; none when it cannot be
// read. Links count as Other.
std::vector<Entry> list_entries(const std::string& dir_path) {
  std::vector<Entry> entries;
  std::unique_ptr<DIR, DirCloser> dir(::opendir(dir_path.c_str()));
  if (!dir) return entries;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool directory = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat info {};
      directory = ::lstat(join(dir_path, name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    entries.push_back(
        Entry{std::string(name), directory ? EntryType::Directory : EntryType::Other});
  }
  return entries;
}

class Search {
 public:
  Search(const GlobPattern& pattern, std::string root)
      : components_(pattern.components()), root_(std::move(root)) {}

  // `relative` names a directory below the root ("" for the root itself).
  void visit(const std::string& relative, std::size_t index) {
    if (index == components_.size()) {
      if (!relative.empty()) found.push_back(relative);
      return;
    }
    const GlobComponent& component = components_[index];
    const bool last = index + 1 == components_.size();
    const std::string fs_path = relative.empty() ? root_ : join(root_, relative);
    switch (component.kind()) {
      case GlobComponent::Kind::Literal: {
        const std::string candidate = join(relative, component.name());
        struct stat info {};
        const std::string candidate_path = join(root_, candidate);
        if (last) {
          if (::lstat(candidate_path.c_str(), &info) == 0) found.push_back(candidate);
        } else if (::stat(candidate_path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
          visit(candidate, index + 1);
        }
        return;
      }
      case GlobComponent::Kind::AnyDepth:
        visit(relative, index + 1);
        for (const Entry& entry : list_entries(fs_path)) {
          if (entry.type == EntryType::Directory && !entry.name.starts_with('.')) {
            visit(join(relative, entry.name), index);
          }
        }
        return;
      case GlobComponent::Kind::Wildcard:
        for (const Entry& entry : list_entries(fs_path)) {
          if (!component.matches(entry.name)) continue;
          const std::string candidate = join(relative, entry.name);
          if (last) {
            found.push_back(candidate);
          } else if (entry.type == EntryType::Directory) {
            visit(candidate, index + 1);
          }
        }
        return;
    }
  }

  std::vector<std::string> found;

 private:
  const std::vector<GlobComponent>& components_;
  std::string root_;
};

}  // namespace

bool path_less(std::string_view a, std::string_view b) {
  // '/' ranks below every byte a name can hold, which gives the component
  // order in one pass.
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (a[i] == b[i]) continue;
    if (a[i] == '/') return true;
    if (b[i] == '/') return false;
    return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
  }
  return a.size() < b.size();
}

std::vector<std::string> glob_search(const GlobPattern& pattern, std::string_view search_dir) {
  const bool absolute = pattern.absolute();
  std::string root = absolute ? "/" : std::string(search_dir.empty() ? "." : search_dir);
  Search search(pattern, root);
  search.visit("", 0);
  std::vector<std::string> found = std::move(search.found);
  std::sort(found.begin(), found.end(),
            [](const std::string& a, const std::string& b) { return path_less(a, b); });
  found.erase(std::unique(found.begin(), found.end()), found.end());
  if (absolute) {
    for (std::string& path : found) path.insert(0, "/");
  }
  return found;
}

}  // namespace lua_api::filesystem
