/*
 * Stores each content as a file in a private directory and counts its references in refs_, under
 * mutex_. The first store writes the file, later ones only raise the count, and the release that
 * takes the count from 1 to 0 unlinks it. A reader holds a count of its own, which its destructor
 * returns through the registered storage, so content stays on disk while a lease or a reader
 * remains. Lease ids are accepted but not tracked: counting is per content.
 */
#include "blob-store/simple-tempdir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "blob-store/log-targets.h"
#include "logging/log.h"

namespace blob_store {
namespace {

constexpr int kMaxTempAttempts = 65536;

std::string errno_text(int err) { return std::strerror(err); }

// n must not exceed the 32 bytes of the local buffer; the callers pass 8 and 5.
std::string random_alnum(std::size_t n) {
  static constexpr char kChars[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string out(n, '\0');
  std::uint8_t bytes[32];
  fill_random(bytes, n);
  for (std::size_t i = 0; i < n; ++i) {
    // 62 characters; the slight bias of the modulus does not matter for names.
    out[i] = kChars[bytes[i] % 62];
  }
  return out;
}

// mkdir -p with private (0700) directories.
std::error_code create_private_dirs(const std::filesystem::path& dir) {
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return {};
  // Ancestors are made first. The recursion ends at an existing directory, at a relative path's
  // first component, which has no parent, or at the root, which is its own parent.
  if (dir.has_parent_path() && dir.parent_path() != dir) {
    if (auto parent_ec = create_private_dirs(dir.parent_path())) return parent_ec;
  }
  // EEXIST is accepted because another process may create the directory after the check above.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    return std::error_code(errno, std::generic_category());
  }
  return {};
}

bool write_all(int fd, std::span<const std::uint8_t> data, int& err) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    // A write may take only part of the data; the next round starts at the first unwritten byte.
    data = data.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

errors::Result<std::shared_ptr<SimpleTempDir>> SimpleTempDir::new_in(
    const std::filesystem::path& dir) {
  if (auto ec = create_private_dirs(dir)) {
    return errors::failf("creating directory {}: {}", dir.string(), ec.message());
  }
  for (int attempt = 0; attempt < kMaxTempAttempts; ++attempt) {
    std::filesystem::path root = dir / ("corvane-blob-lease-" + random_alnum(8));
    // mkdir tests and creates in one step, so success means that no one else had this name. A
    // taken name leads to a new random one, and other errors end the loop at once.
    if (::mkdir(root.c_str(), 0700) == 0) {
      return std::shared_ptr<SimpleTempDir>(new SimpleTempDir(std::move(root)));
    }
    if (errno != EEXIST) {
      return std::unexpected(errors::system_error("creating directory " + root.string(), errno));
    }
  }
  return errors::failf("creating a directory in {}: too many temporary files exist", dir.string());
}

SimpleTempDir::~SimpleTempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(root_, ec);
}

// Must not lock mutex_: store, release_lease and others call this with the mutex held, and
// std::mutex is not recursive. The file name has no slash, so the parent is root_, which is
// recreated if it has vanished.
BlobResult<std::filesystem::path> SimpleTempDir::path_for_content(
    const ContentId& content_id) const {
  std::filesystem::path path = root_ / content_id.to_string();
  if (auto ec = create_private_dirs(path.parent_path())) {
    return std::unexpected(BlobError::storage_dir_io(path.string(), ec.message()));
  }
  return path;
}

// Writes to a fresh "new-" file and renames it into place, so the final path never shows
// half-written content. The temporary file is in root_, the same directory as the target, because
// rename cannot cross file systems. Failures after its creation unlink it again.
BlobResult<void> SimpleTempDir::write_content(const std::filesystem::path& path,
                                              std::span<const std::uint8_t> data) {
  int fd = -1;
  std::filesystem::path temp;
  for (int attempt = 0; attempt < kMaxTempAttempts && fd < 0; ++attempt) {
    temp = root_ / ("new-" + random_alnum(5));
    // O_EXCL makes a name that is already taken fail with EEXIST instead of opening someone else's
    // file.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) {
      return std::unexpected(BlobError::io(
          fmt::format("creating temporary file {}: {}", temp.string(), errno_text(errno))));
    }
  }
  if (fd < 0) {
    return std::unexpected(BlobError::io(fmt::format(
        "creating temporary file in {}: too many temporary files exist", root_.string())));
  }
  int err = 0;
  if (!write_all(fd, data, err)) {
    ::close(fd);
    ::unlink(temp.c_str());
    return std::unexpected(
        BlobError::io(fmt::format("writing {}: {}", temp.string(), errno_text(err))));
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    // Saved first, since close and unlink may overwrite errno.
    err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return std::unexpected(BlobError::io(
        fmt::format("renaming {} to {}: {}", temp.string(), path.string(), errno_text(err))));
  }
  ::close(fd);
  return {};
}

BlobResult<void> SimpleTempDir::store(const ContentId& content_id,
                                      std::span<const std::uint8_t> data, const LeaseId&) {
  std::lock_guard lock(mutex_);
  // A positive count means the file is already there, and equal ids mean equal bytes, so nothing
  // is written. An entry at 0 is content whose file was released, and it must be written again.
  // Store, store, release, release, store gives counts 1, 2, 1, 0, 1 and two writes.
  if (auto it = refs_.find(content_id); it != refs_.end() && it->second > 0) {
    ++it->second;
    logging::trace(kSimpleTempdirLogTarget,
                   "store: tempfile for content ID {} already exists, reusing",
                   content_id.to_string());
    return {};
  }
  auto path = path_for_content(content_id);
  if (!path) return std::unexpected(path.error());
  if (auto written = write_content(*path, data); !written) return written;
  logging::trace(kSimpleTempdirLogTarget, "store: tempfile for content ID {} written",
                 content_id.to_string());
  // Counted only after the write succeeded, so a failed store leaves no reference behind.
  ++refs_[content_id];
  return {};
}

BlobResult<void> SimpleTempDir::lease_existing(const ContentId& content_id, const LeaseId&) {
  std::lock_guard lock(mutex_);
  auto path = path_for_content(content_id);
  if (!path) return std::unexpected(path.error());
  struct stat st {};
  // The file decides, not the count; any stat failure is reported as ContentNotFound.
  if (::stat(path->c_str(), &st) != 0) {
    return std::unexpected(BlobError::content_not_found(content_id));
  }
  ++refs_[content_id];
  return {};
}

BlobResult<std::vector<std::uint8_t>> SimpleTempDir::get_data(const ContentId& content_id,
                                                              const LeaseId&) {
  // Held through the whole read, so a release cannot unlink the file before it is opened.
  std::lock_guard lock(mutex_);
  auto path = path_for_content(content_id);
  if (!path) return std::unexpected(path.error());
  // Content without a file therefore gives StorageDirIoError here, not ContentNotFound.
  auto fail = [&](int err) {
    return std::unexpected(BlobError::storage_dir_io(path->string(), errno_text(err)));
  };
  int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return fail(errno);
  std::vector<std::uint8_t> out;
  std::uint8_t buf[65536];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return fail(err);
    }
    if (n == 0) break;
    out.insert(out.end(), buf, buf + n);
  }
  ::close(fd);
  return out;
}

BlobResult<std::unique_ptr<BlobReader>> SimpleTempDir::get_reader(const ContentId& content_id,
                                                                  const LeaseId& lease_id) {
  auto path = path_for_content(content_id);
  if (!path) return std::unexpected(path.error());
  int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    return std::unexpected(
        BlobError::io(fmt::format("opening {}: {}", path->string(), errno_text(errno))));
  }
  // The reader owns fd from here on and closes it in its destructor.
  auto reader = std::make_unique<LeaseReader>(fd, content_id, lease_id);
  std::lock_guard lock(mutex_);
  // This count belongs to the reader. With one lease the total is 2, so dropping the lease leaves
  // 1 and the file stays until the reader goes too.
  ++refs_[content_id];
  return reader;
}

BlobResult<void> SimpleTempDir::release_lease(const ContentId& content_id, const LeaseId&) {
  std::lock_guard lock(mutex_);
  auto it = refs_.find(content_id);
  // Releasing unknown content succeeds and changes nothing.
  if (it == refs_.end()) return {};
  if (it->second == 1) {
    auto path = path_for_content(content_id);
    if (path && ::unlink(path->c_str()) != 0) {
      std::fprintf(stderr, "Failed to remove %s: %s\n", path->c_str(), std::strerror(errno));
    }
    // Set even when the unlink failed, which is only printed. The entry stays in the map at 0, and
    // a further release skips both branches, so the unsigned count cannot wrap.
    it->second = 0;
  } else if (it->second > 1) {
    --it->second;
  }
  return {};
}

std::size_t SimpleTempDir::refcount(const ContentId& content_id) const {
  std::lock_guard lock(mutex_);
  auto it = refs_.find(content_id);
  return it == refs_.end() ? 0 : it->second;
}

// Takes ownership of fd. The reference that the destructor gives back is added by get_reader, not
// here.
LeaseReader::LeaseReader(int fd, const ContentId& content_id, const LeaseId& lease_id)
    : fd_(fd),
      content_id_(content_id),
      lease_id_(lease_id),
      buffer_(std::make_unique<std::uint8_t[]>(kBufferSize)) {}

LeaseReader::~LeaseReader() {
  ::close(fd_);
  // Takes the registration mutex and then the storage's own, so a reader must not be destroyed
  // while either is held.
  if (auto storage = get_storage()) (void)(*storage)->release_lease(content_id_, lease_id_);
}

BlobResult<std::span<const std::uint8_t>> LeaseReader::fill_buf() {
  // Refills only when all buffered bytes are consumed; otherwise the unread rest is returned
  // without a system call.
  if (pos_ >= filled_) {
    while (true) {
      ssize_t n = ::read(fd_, buffer_.get(), kBufferSize);
      if (n < 0) {
        if (errno == EINTR) continue;
        return std::unexpected(BlobError::io(fmt::format("reading blob: {}", errno_text(errno))));
      }
      pos_ = 0;
      // At the end of the file n is 0, which leaves both positions at 0 and yields an empty span.
      filled_ = static_cast<std::size_t>(n);
      break;
    }
  }
  return std::span<const std::uint8_t>(buffer_.get() + pos_, filled_ - pos_);
}

// Clamped to filled_, so that filled_ - pos_ cannot wrap below zero.
void LeaseReader::consume(std::size_t n) { pos_ = std::min(pos_ + n, filled_); }

BlobResult<std::size_t> LeaseReader::read(std::span<std::uint8_t> out) {
  // Large reads with an empty buffer bypass it.
  if (pos_ >= filled_ && out.size() >= kBufferSize) {
    while (true) {
      ssize_t n = ::read(fd_, out.data(), out.size());
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) {
        return std::unexpected(BlobError::io(fmt::format("reading blob: {}", errno_text(errno))));
      }
    }
  }
  auto buf = fill_buf();
  if (!buf) return std::unexpected(buf.error());
  // At most one buffer is used per call, so a read can be short before the end: with 100 bytes
  // buffered, asking for 500 returns 100.
  const std::size_t n = std::min(out.size(), buf->size());
  std::memcpy(out.data(), buf->data(), n);
  consume(n);
  return n;
}

BlobResult<std::uint64_t> LeaseReader::seek(SeekOrigin origin, std::int64_t offset) {
  int whence = SEEK_SET;
  if (origin == SeekOrigin::Current) {
    // For example, with 8192 bytes buffered and 100 consumed, an offset of 10 becomes 10 - 8092 =
    // -8082, and lseek from 8192 lands on 110.
    whence = SEEK_CUR;
    // The file position is ahead of the reader by the unread buffered bytes.
    offset -= static_cast<std::int64_t>(filled_ - pos_);
  } else if (origin == SeekOrigin::End) {
    whence = SEEK_END;
  }
  off_t pos = ::lseek(fd_, static_cast<off_t>(offset), whence);
  if (pos < 0) {
    return std::unexpected(BlobError::io(fmt::format("seeking blob: {}", errno_text(errno))));
  }
  // The buffered bytes belong to the old position. They are dropped only after lseek succeeded, so
  // a failed seek leaves the reader where it was.
  pos_ = filled_ = 0;
  return static_cast<std::uint64_t>(pos);
}

}  // namespace blob_store
