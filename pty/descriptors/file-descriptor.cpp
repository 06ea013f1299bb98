/*
 * Owns one descriptor through a single int, where -1 means that nothing is owned and the
 * destructor has nothing to close. Moving from a value or releasing it leaves that mark behind,
 * while reads, writes, mode changes and cloning go through raw(), which asserts ownership.
 * Duplicates come from one routine that first tries an atomic close-on-exec copy and falls back to
 * two steps.
 */
#include "pty/descriptors/file-descriptor.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>

#include <fmt/format.h>

#include "pty/descriptors/descriptor-error.h"

namespace pty {
namespace {

int system_dupfd_cloexec(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 0); }

}  // namespace

FileDescriptor::FileDescriptor(int fd) : fd_(fd) { assert(fd >= 0); }

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  // Moving a value onto itself would otherwise close its descriptor and leave -1 behind.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FileDescriptor::~FileDescriptor() {
  // The result of close is of no use: the descriptor is gone either way.
  if (fd_ >= 0) ::close(fd_);
}

int FileDescriptor::raw() const {
  assert(fd_ >= 0 && "borrowing a FileDescriptor that no longer owns a descriptor");
  return fd_;
}

int FileDescriptor::release() && {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

errors::Result<FileDescriptor> FileDescriptor::dup(int fd) {
  return detail::dup_cloexec(fd, system_dupfd_cloexec);
}

errors::Result<FileDescriptor> FileDescriptor::try_clone() const { return dup(raw()); }

errors::Result<void> FileDescriptor::set_non_blocking(bool non_blocking) const {
  int on = non_blocking ? 1 : 0;
  if (::ioctl(raw(), FIONBIO, &on) != 0) {
    return std::unexpected(descriptor_error("failed to change non-blocking mode", errno));
  }
  return {};
}

IoResult FileDescriptor::read(std::span<char> buffer) const {
  const ssize_t n = ::read(raw(), buffer.data(), buffer.size());
  if (n < 0) return std::unexpected(IoError::from_errno(errno));
  // Zero counts as success: end of file, or an empty buffer. A short read is returned as it is.
  return static_cast<std::size_t>(n);
}

IoResult FileDescriptor::write(std::string_view bytes) const {
  const ssize_t n = ::write(raw(), bytes.data(), bytes.size());
  if (n < 0) return std::unexpected(IoError::from_errno(errno));
  return static_cast<std::size_t>(n);
}

namespace detail {

errors::Result<FileDescriptor> dup_cloexec(int fd, int (*dupfd_cloexec)(int fd)) {
  const int duplicate = dupfd_cloexec(fd);
  if (duplicate >= 0) return FileDescriptor::adopt(duplicate);
  // EINVAL alone leads to the fallback; EBADF, for one, is reported at once, as a plain dup would
  // fail the same way.
  if (errno != EINVAL) {
    return std::unexpected(descriptor_error(fmt::format("dup of fd {} failed", fd), errno));
  }
  // A kernel without F_DUPFD_CLOEXEC: duplicate, then mark the copy.
  const int plain = ::dup(fd);
  if (plain < 0) {
    return std::unexpected(descriptor_error(fmt::format("dup of fd {} failed", fd), errno));
  }
  // Owned before the flag calls, so that a failure of either closes the copy on return.
  FileDescriptor owned = FileDescriptor::adopt(plain);
  const int flags = ::fcntl(plain, F_GETFD);
  if (flags < 0) return std::unexpected(descriptor_error("fcntl read failed", errno));
  if (::fcntl(plain, F_SETFD, flags | FD_CLOEXEC) < 0) {
    return std::unexpected(descriptor_error("failed to set cloexec", errno));
  }
  return owned;
}

}  // namespace detail

}  // namespace pty
