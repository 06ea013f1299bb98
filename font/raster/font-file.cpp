// Opening, mapping and reading font files.

#include "font/raster/font-file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace font::raster {
namespace {

// Opens a path as a regular file and hands out its bytes as a shared read-only mapping or as a
// copy in memory. FontFile::open records size and identity once, and map and read_all later work
// from those values and the same descriptor. A process-wide table keyed by identity lets separate
// FontFile objects for one unchanged file reach the same mapping. Moves and release_fd leave -1
// behind, so a descriptor has one owner at a time.
std::string strerror_text(int errnum) { return std::strerror(errnum); }

}  // namespace

// Mixes in the same four fields that operator== compares, so equal identities hash alike.
std::size_t FontFile::IdentityHash::operator()(const Identity& id) const {
  std::size_t h = std::hash<std::uint64_t>{}(id.inode);
  for (const std::uint64_t part : {id.device, static_cast<std::uint64_t>(id.modified_ns),
                                   static_cast<std::uint64_t>(id.size)}) {
    h ^= std::hash<std::uint64_t>{}(part) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  }
  return h;
}

MappedFontFile::~MappedFontFile() { munmap(address_, length_); }

errors::Result<FontFile> FontFile::open(const std::filesystem::path& path) {
  std::string name = path.string();
  // Non-blocking so that a FIFO at the path cannot hang the caller; it is
  // refused below like any other file that is not regular.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    return std::unexpected(errors::Error(strerror_text(errno)).add_context("opening file " + name));
  }
  // The object owns the descriptor from here on, so the early returns below close it.
  FontFile file(std::move(name), fd);
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    return std::unexpected(
        errors::Error(strerror_text(errno)).add_context("querying metadata for " + file.name_));
  }
  if (!S_ISREG(info.st_mode)) return errors::failf("{} is not a file", file.name_);
  file.size_ = static_cast<std::size_t>(info.st_size);
  file.identity_ = Identity{
      .device = static_cast<std::uint64_t>(info.st_dev),
      .inode = static_cast<std::uint64_t>(info.st_ino),
      .modified_ns = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
      .size = file.size_};
  return file;
}

FontFile::FontFile(FontFile&& other) noexcept
    : name_(std::move(other.name_)),
      fd_(std::exchange(other.fd_, -1)),
      size_(other.size_),
      identity_(other.identity_) {}

FontFile& FontFile::operator=(FontFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    name_ = std::move(other.name_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
    identity_ = other.identity_;
  }
  return *this;
}

FontFile::~FontFile() {
  if (fd_ >= 0) close(fd_);
}

int FontFile::release_fd() { return std::exchange(fd_, -1); }

errors::Result<std::shared_ptr<const MappedFontFile>> FontFile::map() const {
  // mmap rejects a length of zero, so an empty file gets its own message first.
  if (size_ == 0) return errors::fail("the file is empty");
  // Entries of mappings gone are dropped as the next mapping is made.
  static std::mutex mutex;
  static std::unordered_map<Identity, std::weak_ptr<const MappedFontFile>, IdentityHash> mapped;
  // Held across lookup, mmap and insertion, so two threads cannot both map the same file.
  std::lock_guard lock(mutex);
  // operator[] adds an empty entry for an unknown identity. The table holds weak pointers, so it
  // keeps no mapping alive, and lock() gives null once the last holder has gone.
  if (auto held = mapped[identity_].lock()) return held;
  void* address = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_, 0);
  if (address == MAP_FAILED) {
    mapped.erase(identity_);
    return errors::fail(strerror_text(errno));
  }
  std::erase_if(mapped, [](const auto& entry) { return entry.second.expired(); });
  auto made = std::make_shared<const MappedFontFile>(address, size_);
  mapped[identity_] = made;
  return made;
}

errors::Result<std::vector<std::uint8_t>> FontFile::read_all() const {
  std::vector<std::uint8_t> bytes(size_);
  std::size_t done = 0;
  // pread may deliver less than asked, so the loop goes on until the size recorded at open is
  // reached: 10 bytes may come as 6 and then 4. Bytes appended since then are not read.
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
