// Whole files as UTF-8 text.

#include "config/schema/utf8-file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "utf8/validate.h"

namespace config {
namespace {

// Reads a file in blocks into one string and hands it out only if the whole is valid UTF-8. The
// descriptor is owned by a guard object, so every return closes it, and system call failures are
// reported with their stage and errno.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::unexpected<FileReadError> failure(FileReadError::Stage stage, int errnum) {
  return std::unexpected(FileReadError{stage, errnum, std::strerror(errnum)});
}

}  // namespace

std::expected<std::string, FileReadError> read_utf8_file(const std::filesystem::path& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  // A negative descriptor is not closed by the guard, and errno is read before another call can
  // change it.
  if (file.get() < 0) return failure(FileReadError::Stage::Open, errno);
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      // A signal interrupted the call before any bytes arrived, so it is simply repeated.
      if (errno == EINTR) continue;
      return failure(FileReadError::Stage::Read, errno);
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  // Checked once over the whole text, since a multi-byte sequence may be split between two reads.
  if (auto bad = utf8::check(text)) {
    return std::unexpected(FileReadError{
        FileReadError::Stage::Read, 0, "stream did not contain valid UTF-8: " + bad->to_string()});
  }
  return text;
}

}  // namespace config
