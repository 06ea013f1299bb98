// The entries of one directory through opendir and readdir.

#include "lua-api/filesystem/directory-listing.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include <fmt/format.h>

#include "utf8/validate.h"

namespace lua_api::filesystem {

errors::Error os_error(int errnum) {
  char buffer[256];
  // The GNU strerror_r, which may return a static text instead of the buffer.
  const char* text = ::strerror_r(errnum, buffer, sizeof buffer);
  return errors::Error(fmt::format("{} (os error {})", text, errnum));
}

errors::Result<DirectoryListing> DirectoryListing::open(std::string path) {
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return std::unexpected(os_error(errno));
  return DirectoryListing(std::move(path), dir);
}

errors::Result<std::optional<std::string>> DirectoryListing::next() {
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir_.get());
    if (entry == nullptr) {
      if (errno != 0) return std::unexpected(os_error(errno));
      return std::nullopt;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::string joined = path_;
    if (!joined.ends_with('/')) joined += '/';
    joined += name;
    if (!utf8::is_valid(joined)) {
      return errors::failf("path entry {} is not representable as utf8",
                           utf8::replace_invalid(joined));
    }
    return joined;
  }
}

}  // namespace lua_api::filesystem
