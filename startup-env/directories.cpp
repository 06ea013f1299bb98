#include "startup-env/directories.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "startup-env/environment.h"

namespace startup_env {
namespace fs = std::filesystem;
namespace {

std::optional<fs::path> absolute_env(const DirectorySources& sources, std::string_view name) {
  std::optional<std::string> value = sources.env(name);
  if (!value) return std::nullopt;
  fs::path path(*value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

// The user's data or cache base: its variable when that holds an absolute
// path, else `fallback` under a fresh lookup of the home directory.
std::optional<fs::path> xdg_base(const DirectorySources& sources, std::string_view name,
                                 const fs::path& fallback) {
  if (auto base = absolute_env(sources, name)) return base;
  auto home = home_dir_from(sources);
  if (!home) return std::nullopt;
  return *home / fallback;
}

// The process's fixed home directory when the sources name one.
std::optional<fs::path> app_home(const DirectorySources& sources) {
  if (sources.fixed_home) return sources.fixed_home();
  return home_dir_from(sources);
}

// The fallback shared by the runtime, data and cache directories.
std::optional<fs::path> local_share_app_dir(const DirectorySources& sources) {
  auto home = app_home(sources);
  if (!home) return std::nullopt;
  return *home / ".local/share" / kAppDirName;
}

std::optional<std::string> user_db_home_of_real_user() {
  long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 4096, '\0');
  for (;;) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    int rc = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
    if (rc == ERANGE && buffer.size() < (std::size_t{1} << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (rc != 0 || found == nullptr || entry.pw_dir == nullptr) return std::nullopt;
    return std::string(entry.pw_dir);
  }
}

template <class T>
T required(std::optional<T> value) {
  if (!value) {
    std::fputs("can't find HOME dir\n", stderr);
    std::abort();
  }
  return std::move(*value);
}

errors::Error create_error(const fs::path& path, int errnum) {
  return errors::system_error(fmt::format("creating directory {}", path.string()), errnum);
}

// Gives a directory this call just made its private mode; mkdir alone would
// leave the umask's say in it. Not following links keeps a swapped-in link
// from redirecting the chmod.
errors::Result<void> make_user_only(const fs::path& path) {
  if (::fchmodat(AT_FDCWD, path.c_str(), 0700, AT_SYMLINK_NOFOLLOW) == 0) return {};
  int err = errno;
  // The C library reports a link, or that it cannot change a mode without
  // following links (no /proc); only the second may go the plain way.
  struct stat st {};
  if ((err == EOPNOTSUPP || err == ENOSYS) && ::lstat(path.c_str(), &st) == 0 &&
      S_ISDIR(st.st_mode)) {
    if (::chmod(path.c_str(), 0700) == 0) return {};
    err = errno;
  }
  return std::unexpected(create_error(path, err));
}

// mkdir, treating an existing directory (or a link to one) as done.
// Returns the errno of a failure, 0 on success, -1 when it existed already.
int make_one(const fs::path& path) {
  if (::mkdir(path.c_str(), 0700) == 0) return 0;
  int err = errno;
  if (err == EEXIST) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return -1;
  }
  return err;
}

errors::Result<void> create_dir_and_parents(const fs::path& path) {
  int rc = make_one(path);
  if (rc == ENOENT) {
    fs::path parent = path.parent_path();
    if (!parent.empty() && parent != path) {
      auto made = create_dir_and_parents(parent);
      if (!made) return made;
      rc = make_one(path);
    }
  }
  if (rc == -1) return {};
  if (rc != 0) return std::unexpected(create_error(path, rc));
  return make_user_only(path);
}

}  // namespace

DirectorySources process_directory_sources() {
  return DirectorySources{
      .env = [](std::string_view name) { return env_get(name); },
      .user_db_home = [] { return user_db_home_of_real_user(); },
      .fixed_home = []() -> std::optional<fs::path> { return home_dir(); },
  };
}

std::optional<fs::path> home_dir_from(const DirectorySources& sources) {
  if (auto home = sources.env("HOME"); home && !home->empty()) return fs::path(*home);
  if (auto home = sources.user_db_home(); home && !home->empty()) return fs::path(*home);
  return std::nullopt;
}

std::optional<std::vector<fs::path>> config_dirs_from(const DirectorySources& sources) {
  std::vector<fs::path> dirs;
  // Relative entries would make the loader run scripts from the current
  // directory, so only absolute directories count.
  if (auto base = absolute_env(sources, "XDG_CONFIG_HOME")) {
    dirs.push_back(*base / kAppDirName);
  } else {
    auto home = app_home(sources);
    if (!home) return std::nullopt;
    dirs.push_back(*home / ".config" / kAppDirName);
  }
  if (auto list = sources.env("XDG_CONFIG_DIRS")) {
    std::string_view rest(*list);
    for (;;) {
      auto colon = rest.find(':');
      fs::path entry(rest.substr(0, colon));
      if (entry.is_absolute()) dirs.push_back(entry / kAppDirName);
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  return dirs;
}

std::optional<fs::path> runtime_dir_from(const DirectorySources& sources) {
  if (auto base = absolute_env(sources, "XDG_RUNTIME_DIR")) return *base / kAppDirName;
  return local_share_app_dir(sources);
}

std::optional<fs::path> data_dir_from(const DirectorySources& sources) {
  if (auto base = xdg_base(sources, "XDG_DATA_HOME", ".local/share")) return *base / kAppDirName;
  return local_share_app_dir(sources);
}

std::optional<fs::path> cache_dir_from(const DirectorySources& sources) {
  if (auto base = xdg_base(sources, "XDG_CACHE_HOME", ".cache")) return *base / kAppDirName;
  return local_share_app_dir(sources);
}

const fs::path& home_dir() {
  static const fs::path value = required(home_dir_from(process_directory_sources()));
  return value;
}

const std::vector<fs::path>& config_dirs() {
  static const std::vector<fs::path> value =
      required(config_dirs_from(process_directory_sources()));
  return value;
}

const fs::path& runtime_dir() {
  static const fs::path value = required(runtime_dir_from(process_directory_sources()));
  return value;
}

const fs::path& data_dir() {
  static const fs::path value = required(data_dir_from(process_directory_sources()));
  return value;
}

const fs::path& cache_dir() {
  static const fs::path value = required(cache_dir_from(process_directory_sources()));
  return value;
}

errors::Result<void> create_user_only_dirs(const fs::path& path) {
  std::string text = path.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  if (text.empty()) return errors::fail("creating directory: empty path");
  return create_dir_and_parents(fs::path(text));
}

}  // namespace startup_env
