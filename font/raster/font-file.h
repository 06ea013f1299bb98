#pragma once

// A font file opened for reading: checked to be a regular file, then mapped
// read-only, or read through its descriptor when mapping fails. FreeType
// streams and HarfBuzz blobs both open files this way, and share one mapping
// of a file while any of them holds it: each face of each style and the
// shaper open the same fallback file, and every mapping of it counted the
// pages it touched once more (a CJK fallback for random text: 26 MB of
// file, 53 MB resident).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "errors/error.h"

namespace font::raster {

enum class FileAccess : std::uint8_t {
  MapWhenPossible,
  // Never mapped, always read; lets tests compare the two ways.
  ReadThroughBuffer,
};

// A read-only mapping, unmapped when dropped.
class MappedFontFile {
 public:
  MappedFontFile(void* address, std::size_t length) : address_(address), length_(length) {}
  MappedFontFile(const MappedFontFile&) = delete;
  MappedFontFile& operator=(const MappedFontFile&) = delete;
  ~MappedFontFile();

  const std::uint8_t* data() const { return static_cast<const std::uint8_t*>(address_); }
  std::size_t size() const { return length_; }

 private:
  void* address_;
  std::size_t length_;
};

class FontFile {
 public:
  // Errors: the system's reason with the context "opening file {}" or
  // "querying metadata for {}", or "{} is not a file".
  static errors::Result<FontFile> open(const std::filesystem::path& path);

  FontFile(FontFile&& other) noexcept;
  FontFile& operator=(FontFile&& other) noexcept;
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;
  ~FontFile();

  const std::string& name() const { return name_; }
  std::size_t size() const { return size_; }
  int fd() const { return fd_; }
  // The descriptor becomes the caller's to close.
  int release_fd();

  // The mapping of this file that others hold, while its device, inode,
  // size and modification time are the same; a new one otherwise. The
  // error is the system's reason ("the file is empty" for an empty file).
  errors::Result<std::shared_ptr<const MappedFontFile>> map() const;
  // The whole file; errors carry the context "reading font file {}".
  errors::Result<std::vector<std::uint8_t>> read_all() const;

 private:
  // What tells one file from another, and one version of it from the next.
  struct Identity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modified_ns = 0;
    std::size_t size = 0;
    friend bool operator==(const Identity&, const Identity&) = default;
  };
  struct IdentityHash {
    std::size_t operator()(const Identity& id) const;
  };

  FontFile(std::string name, int fd) : name_(std::move(name)), fd_(fd) {}

  std::string name_;
  int fd_ = -1;
  std::size_t size_ = 0;
  Identity identity_;
};

}  // namespace font::raster
