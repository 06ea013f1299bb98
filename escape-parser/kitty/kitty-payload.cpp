// Loading the bytes that a kitty graphics command names. Files and shared
// memory are named by whatever program runs in the pane, so only regular
// files are read (no FIFOs, devices or symbolic links that could block or
// exhaust the thread), sizes are checked before anything is allocated, and
// temporary files are deleted only under the rule of temporary-file-rule.h.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "escape-parser/base64/base64.h"
#include "escape-parser/kitty/kitty-image.h"
#include "escape-parser/kitty/temporary-file-rule.h"
#include "escape-parser/limits.h"
#include "escape-parser/log-targets.h"
#include "logging/log.h"
#include "variant-support/overloaded.h"

namespace escape_parser {
namespace {

using Bytes = std::vector<std::uint8_t>;

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

errors::Error os_error(int errnum) { return errors::Error(std::strerror(errnum)); }

// Reads the range of an open regular file or shared-memory object.
errors::Result<Bytes> read_range(const Fd& fd, std::optional<std::uint32_t> data_offset,
                                 std::optional<std::uint32_t> data_size, struct stat& st) {
  if (::fstat(fd.get(), &st) != 0) return std::unexpected(os_error(errno));
  if (!S_ISREG(st.st_mode)) return errors::fail("not a regular file");

  const std::uint64_t offset = data_offset.value_or(0);
  const std::uint64_t file_size = static_cast<std::uint64_t>(st.st_size);
  std::uint64_t wanted = 0;
  if (data_size) {
    if (offset + *data_size > file_size) return errors::fail("requested range exceeds the data size");
    wanted = *data_size;
  } else {
    wanted = file_size > offset ? file_size - offset : 0;
  }
  if (wanted > limits::kMaxKittyPayloadBytes) {
    return errors::failf("image data of {} bytes exceeds the limit of {} bytes", wanted,
                         limits::kMaxKittyPayloadBytes);
  }

  Bytes data(static_cast<std::size_t>(wanted));
  std::size_t filled = 0;
  while (filled < data.size()) {
    const ssize_t n = ::pread(fd.get(), data.data() + filled, data.size() - filled,
                              static_cast<off_t>(offset + filled));
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(os_error(errno));
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  if (filled < data.size()) {
    // The object shrank after fstat.
    if (data_size) return errors::fail("unexpected end of file");
    data.resize(filled);
  }
  return data;
}

errors::Result<Bytes> read_file(const std::string& path, std::optional<std::uint32_t> data_offset,
                                std::optional<std::uint32_t> data_size, struct stat& st) {
  auto result = [&]() -> errors::Result<Bytes> {
    if (path.find('\0') != std::string::npos) return std::unexpected(os_error(EINVAL));
    // Devices are not even opened: opening one can have effects of its own.
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) return std::unexpected(os_error(errno));
    if (!S_ISREG(link.st_mode)) return errors::fail("not a regular file");
    const int raw =
        ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY);
    if (raw < 0) {
      // O_NOFOLLOW refuses a symbolic link with ELOOP.
      if (errno == ELOOP) return errors::fail("not a regular file");
      return std::unexpected(os_error(errno));
    }
    const Fd fd(raw);
    return read_range(fd, data_offset, data_size, st);
  }();
  return errors::with_context(std::move(result), [&] { return fmt::format("kitty image file {}", path); });
}

// Deletes the file only if the name in its directory still refers to the
// file that was read.
void remove_temporary_file(const std::string& path, const kitty::RemovableTemporaryFile& file,
                           const struct stat& read_stat) {
  auto fail = [&](std::string_view why) {
    logging::error(kApcLogTarget, "Unable to remove kitty image protocol temporary file {}: {}",
                   path, why);
  };
  const int raw = ::open(file.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (raw < 0) return fail(std::strerror(errno));
  const Fd dir(raw);
  struct stat current {};
  if (::fstatat(dir.get(), file.name.c_str(), &current, AT_SYMLINK_NOFOLLOW) != 0) {
    return fail(std::strerror(errno));
  }
  if (current.st_dev != read_stat.st_dev || current.st_ino != read_stat.st_ino) {
    return fail("the file was replaced after it was read");
  }
  if (::unlinkat(dir.get(), file.name.c_str(), 0) != 0) fail(std::strerror(errno));
}

errors::Result<Bytes> load_temporary_file(const KittyImageData::TemporaryFile& t,
                                          const kitty::TemporaryFileRule& rule) {
  struct stat st {};
  auto data = read_file(t.path, t.data_offset, t.data_size, st);
  if (!data) return data;
  const auto removable = kitty::removable_temporary_file(
      t.path, rule.tmpdir ? std::optional<std::string_view>(*rule.tmpdir) : std::nullopt);
  if (!removable) {
    logging::warn(kApcLogTarget,
                  "kitty image protocol temporary file {} isn't in a known temporary directory; "
                  "won't try to remove it",
                  t.path);
    return data;
  }
  remove_temporary_file(t.path, *removable, st);
  return data;
}

errors::Result<Bytes> load_shared_memory(const KittyImageData::SharedMem& s) {
  int raw = -1;
  if (s.name.find('\0') != std::string::npos) {
    errno = EINVAL;
  } else {
    // O_NONBLOCK: a FIFO planted in the shared-memory directory must not block.
    raw = ::shm_open(s.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY, 0);
  }
  // The name is the program's text: it goes in the context, never in the
  // root message that a query answers with.
  if (raw < 0) {
    return std::unexpected(os_error(errno).add_context(fmt::format("shm_open {} failed", s.name)));
  }
  const Fd fd(raw);
  struct stat st {};
  auto data = errors::with_context(read_range(fd, s.data_offset, s.data_size, st), [&] {
    return fmt::format("kitty image shared memory {}", s.name);
  });
  if (!data) return data;
  if (::shm_unlink(s.name.c_str()) != 0) {
    logging::warn(kApcLogTarget, "Unable to unlink kitty image protocol shm file {}: {}", s.name,
                  std::strerror(errno));
  }
  return data;
}

using variant_support::Overloaded;

}  // namespace

errors::Result<std::vector<std::uint8_t>> KittyImageData::load_data(
    const kitty::TemporaryFileRule& temporary_files) && {
  return std::visit(
      Overloaded{
          [](Direct& d) -> errors::Result<Bytes> {
            auto decoded = base64_decode(d.data);
            if (!decoded) return errors::failf("base64 decode: {}", decoded.error().description);
            return std::move(*decoded);
          },
          [](DirectBin& d) -> errors::Result<Bytes> { return std::move(d.data); },
          [](File& f) -> errors::Result<Bytes> {
            struct stat st {};
            return read_file(f.path, f.data_offset, f.data_size, st);
          },
          [&](TemporaryFile& t) { return load_temporary_file(t, temporary_files); },
          [](SharedMem& s) { return load_shared_memory(s); },
      },
      value);
}

}  // namespace escape_parser
