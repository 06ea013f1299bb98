// Font sources as FreeType streams: the holder of the bytes and FreeType's
// read and close callbacks.

#include "font/raster/font-stream.h"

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
#include "font/raster/font-file.h"
#include "logging/log.h"
#include "variant-support/overloaded.h"

namespace font::raster {

namespace {

// Presents font bytes to FreeType through an FT_StreamRec embedded in the object that keeps those
// bytes reachable. Memory and mapped files are exposed through a base pointer, while a file that
// is not mapped is read by a callback that seeks and reads on each request. open_font_stream picks
// the form by source, and a file falls back to the callback when mapping fails. Until
// release_to_freetype the FontStreamPtr owns the stream; afterwards the close callback frees it,
// along with its holder.
struct BufferedFile {
  static constexpr std::size_t kBufferSize = 8192;

  int fd;
  std::array<unsigned char, kBufferSize> buffer{};

  explicit BufferedFile(int fd) : fd(fd) {}
  BufferedFile(const BufferedFile&) = delete;
  BufferedFile& operator=(const BufferedFile&) = delete;
  ~BufferedFile() { close(fd); }
};

std::string stream_error_text(int errnum) { return std::strerror(errnum); }

}  // namespace

class FontStream {
 public:
  using Holder =
      std::variant<std::span<const std::uint8_t>, std::shared_ptr<const std::vector<std::uint8_t>>,
                   std::shared_ptr<const MappedFontFile>, std::unique_ptr<BufferedFile>>;

  FontStream(std::string name, Holder holder) : name_(std::move(name)), holder_(std::move(holder)) {
    // FreeType passes the callbacks only the FT_Stream, so this field is their way back to the
    // object, which must therefore stay at its address.
    stream_.descriptor.pointer = this;
    stream_.pathname.pointer = nullptr;
    stream_.pos = 0;
    stream_.close = &FontStream::close_callback;
    // Visits the member, since the parameter has been moved from. A null vector becomes an empty
    // span. A buffered file gets neither base nor size here, so read_through_callback must be
    // called before FreeType sees the stream.
    std::visit(variant_support::Overloaded{
                   [&](const std::span<const std::uint8_t>& bytes) { point_at(bytes); },
                   [&](const std::shared_ptr<const std::vector<std::uint8_t>>& bytes) {
                     point_at(bytes ? std::span<const std::uint8_t>(*bytes)
                                    : std::span<const std::uint8_t>());
                   },
                   [&](const std::shared_ptr<const MappedFontFile>& map) {
                     point_at({map->data(), map->size()});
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
    // A null read function tells FreeType that the whole stream lies in memory at base.
    stream_.read = nullptr;
  }

  static void close_callback(FT_Stream stream) {
    delete static_cast<FontStream*>(stream->descriptor.pointer);
  }

  static unsigned long read_callback(FT_Stream stream, unsigned long offset,
                                     unsigned char* out, unsigned long count) {
    // FreeType also calls with a count of 0 just to seek, and there 0 means success. For any other
    // count, a return of 0 reports failure, as the error paths below do.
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
                     stream_error_text(errno));
      return 0;
    }
    // A request of up to 8191 bytes goes through the buffer; from 8192 on, read fills the caller's
    // memory directly and saves the copy.
    const bool buffered = count < BufferedFile::kBufferSize;
    unsigned char* target = buffered ? f.buffer.data() : out;
    const std::size_t wanted = buffered ? f.buffer.size() : count;
    ssize_t got;
    do {
      got = read(f.fd, target, wanted);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
      logging::error(kFtwrapLogTarget, "failed to read {} bytes @ offset {} of {}: {}", count,
                     offset, self->name_, stream_error_text(errno));
      return 0;
    }
    if (!buffered) return static_cast<unsigned long>(got);
    // Near the end of the file fewer bytes may arrive than asked: a count of 100 with 40 left
    // copies 40. A surplus in the buffer is not kept for the next call, which seeks and reads
    // again.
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
  auto file = FontFile::open(path);
  if (!file) return std::unexpected(std::move(file).error());
  if (access == FileAccess::MapWhenPossible) {
    auto map = file->map();
    // The mapping stays valid after the FontFile closes its descriptor on return.
    if (map) return FontStreamPtr(new FontStream(file->name(), std::move(*map)));
    logging::warn(kFtwrapLogTarget, "Unable to memory map {}: {}, will use regular file IO instead",
                  file->name(), map.error());
  }
  // An empty file also gets here, since map refuses it, and becomes a buffered stream of size 0.
  const auto length = static_cast<unsigned long>(file->size());
  // release_fd leaves the FontFile without a descriptor, so BufferedFile alone closes it.
  FontStreamPtr stream(
      new FontStream(file->name(), std::make_unique<BufferedFile>(file->release_fd())));
  stream->read_through_callback(length);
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
