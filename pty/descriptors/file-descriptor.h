#pragma once

// FileDescriptor: the owner of one operating-system descriptor, closed exactly
// once when the owner goes away. Every descriptor this layer creates or
// duplicates is close-on-exec, so nothing leaks into a spawned child unless it
// is installed as one of the child's standard streams.
//
//   auto copy = fd.try_clone();          // independent owner, same open file
//   copy->set_non_blocking(true);        // affects every duplicate
//   int raw = std::move(*copy).release();  // no longer closed by the value

#include <span>
#include <string_view>

#include "errors/error.h"
#include "pty/descriptors/io-error.h"

namespace pty {

class FileDescriptor {
 public:
  // Takes ownership of `fd`, which the caller guarantees to be open.
  static FileDescriptor adopt(int fd) { return FileDescriptor(fd); }

  // A new close-on-exec descriptor for the open file behind `fd`.
  static errors::Result<FileDescriptor> dup(int fd);

  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor();

  // The descriptor, still owned by this value. Borrowing a moved-from value
  // is a programming error.
  int raw() const;
  // Gives up ownership: the descriptor is returned and no longer closed here.
  int release() &&;

  // dup() of this value's own descriptor.
  errors::Result<FileDescriptor> try_clone() const;
  // A fresh duplicate to be installed as a standard stream of a child; the
  // spawner owns and closes it.
  errors::Result<FileDescriptor> as_child_stdio() const { return try_clone(); }

  // Switches non-blocking mode with FIONBIO. The mode belongs to the open
  // file, so every duplicate changes with it.
  errors::Result<void> set_non_blocking(bool non_blocking) const;

  // One read(2) or write(2); failures are the plain OS error, not retried.
  IoResult read(std::span<char> buffer) const;
  IoResult write(std::string_view bytes) const;

 private:
  explicit FileDescriptor(int fd);
  int fd_;
};

namespace detail {
// dup() with the F_DUPFD_CLOEXEC step supplied by the caller, so that the
// fallback for kernels without it can be exercised.
errors::Result<FileDescriptor> dup_cloexec(int fd, int (*dupfd_cloexec)(int fd));
}  // namespace detail

}  // namespace pty
