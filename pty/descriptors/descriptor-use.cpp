// The descriptor limit, and counting the entries of /proc/self/fd.

#include "pty/descriptors/descriptor-use.h"

#include <dirent.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace pty {

errors::Result<std::size_t> descriptor_limit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
    return std::unexpected(errors::system_error("reading the descriptor limit", errno));
  }
  return limit.rlim_cur == RLIM_INFINITY ? static_cast<std::size_t>(-1) : limit.rlim_cur;
}

errors::Result<DescriptorUse> descriptor_use() {
  auto limit = descriptor_limit();
  if (!limit) return std::unexpected(std::move(limit.error()));
  DIR* listing = ::opendir("/proc/self/fd");
  if (listing == nullptr) {
    // Put together by hand: a sanitizer's check inside the formatter opens
    // a pipe, which fails here for the same reason.
    const int error = errno;
    return std::unexpected(
        errors::Error(std::string("listing /proc/self/fd: ") + std::strerror(error),
                      errors::kind_of_errno(error)));
  }
  DescriptorUse use;
  use.limit = *limit;
  while (const dirent* entry = ::readdir(listing)) {
    if (entry->d_name[0] != '.') ++use.open;
  }
  ::closedir(listing);
  // The listing's own descriptor is closed again.
  if (use.open > 0) --use.open;
  return use;
}

}  // namespace pty
