#include "pty/descriptors/close-descriptors.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace pty {
namespace {

// The kernel's record for one directory entry returned by getdents64.
struct LinuxDirent64 {
  std::uint64_t d_ino;
  std::int64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[];
};

// The descriptor number an entry name spells, or -1 for anything else.
int parse_descriptor(const char* name) noexcept {
  if (*name == '\0') return -1;
  long value = 0;
  for (const char* c = name; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return -1;
    value = value * 10 + (*c - '0');
    if (value > 0x7fffffff) return -1;
  }
  return static_cast<int>(value);
}

bool close_range_from(unsigned first, unsigned last) noexcept {
  if (first > last) return true;
  return ::syscall(SYS_close_range, first, last, 0) == 0;
}

}  // namespace

namespace detail {

void close_fds_above_stderr_by_listing(int keep) noexcept {
  // Each pass lists /dev/fd and closes what it finds; a pass that closes
  // nothing ends the work, so entries missed while the listing changed under
  // it are caught by the next pass.
  for (int pass = 0; pass < 64; ++pass) {
    const int dir = ::open("/dev/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    bool closed_any = false;
    alignas(LinuxDirent64) char buffer[4096];
    while (true) {
      const long length = ::syscall(SYS_getdents64, dir, buffer, sizeof buffer);
      if (length <= 0) break;
      for (long offset = 0; offset < length;) {
        const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer + offset);
        offset += entry->d_reclen;
        const int fd = parse_descriptor(entry->d_name);
        if (fd > 2 && fd != dir && fd != keep) {
          ::close(fd);
          closed_any = true;
        }
      }
    }
    ::close(dir);
    if (!closed_any) return;
  }
}

}  // namespace detail

void close_fds_above_stderr_except(int keep) noexcept {
  bool closed;
  if (keep > 2) {
    closed = close_range_from(3, static_cast<unsigned>(keep) - 1) &&
             close_range_from(static_cast<unsigned>(keep) + 1, ~0U);
  } else {
    closed = close_range_from(3, ~0U);
  }
  if (!closed) detail::close_fds_above_stderr_by_listing(keep);
}

void close_fds_above_stderr() noexcept { close_fds_above_stderr_except(-1); }

}  // namespace pty
