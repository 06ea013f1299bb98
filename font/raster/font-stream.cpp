// Font sources as FreeType streams: the holder of the bytes and FreeType's
// read and close callbacks.

#include "font/raster/font-stream.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <variant>

#include "font/log-targets.h"
#include "logging/log.h"
#include "variant-support/overloaded.h"

namespace font::raster {

namespace {

struct MappedFile {
  void* address = nullptr;
  std::size_t length = 0;

  MappedFile(void* address, std::size_t length) : address(address), length(length) {}
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile() { munmap(address, length); }
};

struct BufferedFile {
  static constexpr std::size_t kBufferSize = 8192;

  int fd;
  std::array<unsigned char, kBufferSize> buffer{};

  explicit BufferedFile(int fd) : fd(fd) {}
  BufferedFile(const BufferedFile&) = delete;
  BufferedFile& operator=(const BufferedFile&) = delete;
  ~BufferedFile() { close(fd); }
};

// Owns a file descriptor until it is handed on.
struct FileDescriptor {
  int fd = -1;
  ~FileDescriptor() {
    if (fd >= 0) close(fd);
  }
  int release() { return std::exchange(fd, -1); }
};

std::string strerror_text(int errnum) { return std::strerror(errnum); }

}  // namespace

class FontStream {
 public:
  using Holder = std::variant<std::span<const std::uint8_t>,
                              std::shared_ptr<const std::vector<std::uint8_t>>,
                              std::unique_ptr<MappedFile>, std::unique_ptr<BufferedFile>>;

  FontStream(std::string name, Holder holder) : name_(std::move(name)), holder_(std::move(holder)) {
    stream_.descriptor.pointer = this;
    stream_.pathname.pointer = nullptr;
    stream_.pos = 0;
    stream_.close = &FontStream::close_callback;
    std::visit(variant_support::Overloaded{
                   [&](const std::span<const std::uint8_t>& bytes) { point_at(bytes); },
                   [&](const std::shared_ptr<const std::vector<std::uint8_t>>& bytes) {
                     point_at(bytes ? std::span<const std::uint8_t>(*bytes)
                                    : std::span<const std::uint8_t>());
                   },
                   [&](const std::unique_ptr<MappedFile>& map) {
                     point_at({static_cast<const std::uint8_t*>(map->address), map->length});
                   },
                   [&](const std::unique_ptr<BufferedFile>&) {},
               },
               holder_);
  }

  // For a buffered file: the size comes from the file's metadata.
  void read_through_callback(unsigned long size) {
    stream_.base = nullptr;
    stream_.size = size;
    stream_.read = &FontStream::read_callback;
  }

  FT_Stream stream() { return &stream_; }

 private:
  void point_at(std::span<const std::uint8_t> bytes) {
    // FreeType only reads through `base`; the cast drops a const it never uses.
    stream_.base = const_cast<unsigned char*>(bytes.data());
    stream_.size = bytes.size();
    stream_.read = nullptr;
  }

  static void close_callback(FT_Stream stream) {
    delete static_cast<FontStream*>(stream->descriptor.pointer);
  }

  static unsigned long read_callback(FT_Stream stream, unsigned long offset,
                                     unsigned char* out, unsigned long count) {
    if (count == 0) return 0;
    auto* self = static_cast<FontStream*>(stream->descriptor.pointer);
    auto* file = std::get_if<std::unique_ptr<BufferedFile>>(&self->holder_);
    if (file == nullptr) {
      logging::error(kFtwrapLogTarget, "read called on memory data {} !?", self->name_);
      return 0;
    }
    BufferedFile& f = **file;
    if (lseek(f.fd, static_cast<off_t>(offset), SEEK_SET) < 0) {
      logging::error(kFtwrapLogTarget, "failed to seek {} to offset {}: {}", self->name_, offset,
                     strerror_text(errno));
      return 0;
    }
    const bool buffered = count < BufferedFile::kBufferSize;
    unsigned char* target = buffered ? f.buffer.data() : out;
    const std::size_t wanted = buffered ? f.buffer.size() : count;
    ssize_t got;
    do {
      got = read(f.fd, target, wanted);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
      logging::error(kFtwrapLogTarget, "failed to read {} bytes @ offset {} of {}: {}", count,
                     offset, self->name_, strerror_text(errno));
      return 0;
    }
    if (!buffered) return static_cast<unsigned long>(got);
    const std::size_t copied = std::min<std::size_t>(count, static_cast<std::size_t>(got));
    std::memcpy(out, f.buffer.data(), copied);
    return copied;
  }

  std::string name_;
  Holder holder_;
  FT_StreamRec stream_{};
};

void FontStreamDeleter::operator()(FontStream* stream) const { delete stream; }

namespace {

errors::Result<FontStreamPtr> open_file_stream(const std::filesystem::path& path,
                                               FileAccess access) {
  const std::string name = path.string();
  FileDescriptor file;
  // Non-blocking so that a FIFO at the path cannot hang the caller; it is
  // refused below like any other file that is not regular.
  file.fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (file.fd < 0) {
    return std::unexpected(errors::Error(strerror_text(errno)).add_context("opening file " + name));
  }
  struct stat info {};
  if (fstat(file.fd, &info) != 0) {
    return std::unexpected(
        errors::Error(strerror_text(errno)).add_context("querying metadata for " + name));
  }
  if (!S_ISREG(info.st_mode)) return errors::failf("{} is not a file", name);

  const auto length = static_cast<std::size_t>(info.st_size);
  if (access == FileAccess::MapWhenPossible) {
    void* address =
        length == 0 ? MAP_FAILED : mmap(nullptr, length, PROT_READ, MAP_PRIVATE, file.fd, 0);
    if (address != MAP_FAILED) {
      return FontStreamPtr(new FontStream(name, std::make_unique<MappedFile>(address, length)));
    }
    logging::warn(kFtwrapLogTarget, "Unable to memory map {}: {}, will use regular file IO instead",
                  name, length == 0 ? std::string("the file is empty") : strerror_text(errno));
  }
  FontStreamPtr stream(new FontStream(name, std::make_unique<BufferedFile>(file.release())));
  stream->read_through_callback(static_cast<unsigned long>(length));
  return stream;
}

}  // namespace

errors::Result<FontStreamPtr> open_font_stream(const FontDataSource& source,
                                               FileAccess access) {
  return std::visit(
      variant_support::Overloaded{
          [&](const OnDiskSource& s) { return open_file_stream(s.path, access); },
          [](const BuiltInSource& s) -> errors::Result<FontStreamPtr> {
            return FontStreamPtr(new FontStream(std::string(s.name), s.data));
          },
          [](const MemorySource& s) -> errors::Result<FontStreamPtr> {
            return FontStreamPtr(new FontStream(s.name, s.data));
          },
      },
      source);
}

FT_Stream release_to_freetype(FontStreamPtr stream) { return stream.release()->stream(); }

}  // namespace font::raster
