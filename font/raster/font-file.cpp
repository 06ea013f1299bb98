// Opening, mapping and reading font files.

#include "font/raster/font-file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace font::raster {
namespace {

std::string strerror_text(int errnum) { return std::strerror(errnum); }

}  // namespace

MappedFontFile::~MappedFontFile() { munmap(address_, length_); }

errors::Result<FontFile> FontFile::open(const std::filesystem::path& path) {
  std::string name = path.string();
  // Non-blocking so that a FIFO at the path cannot hang the caller; it is
  // refused below like any other file that is not regular.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    return std::unexpected(errors::Error(strerror_text(errno)).add_context("opening file " + name));
  }
  FontFile file(std::move(name), fd, 0);
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    return std::unexpected(
        errors::Error(strerror_text(errno)).add_context("querying metadata for " + file.name_));
  }
  if (!S_ISREG(info.st_mode)) return errors::failf("{} is not a file", file.name_);
  file.size_ = static_cast<std::size_t>(info.st_size);
  return file;
}

FontFile::FontFile(FontFile&& other) noexcept
    : name_(std::move(other.name_)), fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}

FontFile& FontFile::operator=(FontFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    name_ = std::move(other.name_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
  }
  return *this;
}

FontFile::~FontFile() {
  if (fd_ >= 0) close(fd_);
}

int FontFile::release_fd() { return std::exchange(fd_, -1); }

errors::Result<std::unique_ptr<MappedFontFile>> FontFile::map() const {
  if (size_ == 0) return errors::fail("the file is empty");
  void* address = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_, 0);
  if (address == MAP_FAILED) return errors::fail(strerror_text(errno));
  return std::make_unique<MappedFontFile>(address, size_);
}

errors::Result<std::vector<std::uint8_t>> FontFile::read_all() const {
  std::vector<std::uint8_t> bytes(size_);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got =
        pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      return std::unexpected(
          errors::Error(strerror_text(errno)).add_context("reading font file " + name_));
    }
    if (got == 0) break;  // the file shrank since it was opened
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace font::raster
