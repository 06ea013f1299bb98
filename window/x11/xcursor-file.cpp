/*
 * Reads one image from an Xcursor file: the one whose nominal size is nearest to the size asked
 * for. The table of contents is scanned in a single pass, then the file is positioned at the
 * chosen chunk, whose header must agree with its table entry before the dimensions and pixels are
 * read. Numbers are read in sequence from the file's current position, so the order of the reads
 * is the file layout and skipped fields still have to be read.
 */
#include "window/x11/xcursor-file.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>

#include <fmt/format.h>

namespace window::x11 {
namespace {

constexpr std::uint32_t kMagic = 0x72756358;  // "Xcur"
constexpr std::uint32_t kImageType = 0xFFFD0002;
constexpr std::uint32_t kMaxSide = 65535;

// For an image, `subtype` is its nominal size; `position` is the chunk's byte offset from the
// start of the file.
struct TocEntry {
  std::uint32_t type = 0;
  std::uint32_t subtype = 0;
  std::uint32_t position = 0;
};

// Call right after the failed read, while errno still belongs to it; a plain end of file sets no
// stream error and gets the fixed text.
errors::Error short_read(std::FILE* file) {
  if (std::ferror(file) != 0) return errors::system_error("reading the cursor file", errno);
  return errors::Error("failed to fill whole buffer");
}

}  // namespace

// Assembles the bytes little-endian whatever the host's order: 58 63 75 72 gives 0x72756358. The
// casts come before the shifts because a byte would otherwise be promoted to signed int.
errors::Result<std::uint32_t> read_u32(std::FILE* file) {
  unsigned char bytes[4];
  if (std::fread(bytes, 1, 4, file) != 4) return std::unexpected(short_read(file));
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

errors::Result<XcursorImage> read_xcursor(std::FILE* file, std::uint32_t target_size) {
  // Numbers in a row; the first short read is kept and ends the reading.
  std::optional<errors::Error> failed;
  auto next = [&]() -> std::uint32_t {
    // After a failure the file is left alone, so a run of calls needs one check at its end; the
    // zeros mean nothing until `failed` has been tested.
    if (failed) return 0;
    auto v = read_u32(file);
    if (!v) {
      failed = std::move(v.error());
      return 0;
    }
    return *v;
  };
  const std::uint32_t magic = next();
  if (failed) return std::unexpected(std::move(*failed));
  if (magic != kMagic) {
    return errors::failf("magic number doesn't match 0x{:x} != expected 0x{:x}", magic, kMagic);
  }
  next();  // header length: the table follows the four header fields
  next();  // version
  const std::uint32_t entry_count = next();
  if (failed) return std::unexpected(std::move(*failed));
  if (entry_count == 0) return errors::fail("no images are present");

  std::optional<TocEntry> best;
  std::uint64_t best_distance = 0;
  // The count comes from the file and nothing is allocated from it; one that is too large ends at
  // the first short read.
  for (std::uint32_t i = 0; i < entry_count; ++i) {
    // Braces evaluate the three calls left to right, which the field order depends on; parentheses
    // would not guarantee that.
    const TocEntry entry{next(), next(), next()};
    if (failed) return std::unexpected(std::move(*failed));
    if (entry.type != kImageType) continue;
    // Subtracts the smaller from the larger, since the unsigned difference would wrap otherwise.
    const std::uint64_t distance =
        entry.subtype > target_size ? entry.subtype - target_size : target_size - entry.subtype;
    // On a tie the earlier entry stays: for a target of 32, sizes 24 and 40 are both 8 away and
    // the first listed wins.
    if (!best || distance < best_distance) {
      best = entry;
      best_distance = distance;
    }
  }
  if (!best) return errors::fail("no matching images");

  // Seeking past the end can succeed; the reads that follow then come up short and are caught.
  if (std::fseek(file, static_cast<long>(best->position), SEEK_SET) != 0) {
    return std::unexpected(errors::system_error("seeking in the cursor file", errno));
  }
  next();  // chunk length
  const std::uint32_t chunk_type = next();
  const std::uint32_t chunk_subtype = next();
  next();  // chunk version
  if (failed) return std::unexpected(std::move(*failed));
  if (chunk_type != best->type) {
    return errors::failf("chunk_type {:x} != item.type_ {:x}", chunk_type, best->type);
  }
  if (chunk_subtype != best->subtype) {
    return errors::failf("chunk_subtype {:x} != item.subtype {:x}", chunk_subtype, best->subtype);
  }
  XcursorImage image;
  image.nominal_size = best->subtype;
  image.width = next();
  image.height = next();
  image.xhot = next();
  image.yhot = next();
  next();  // frame delay
  if (failed) return std::unexpected(std::move(*failed));
  if (static_cast<std::uint64_t>(image.width) * image.height > 4294967294ull) {
    return errors::fail("cursor image is larger than fits in u32");
  }
  // Checked before anything is allocated for the pixels.
  if (image.width > kMaxSide || image.height > kMaxSide) {
    return errors::failf("cursor image {}x{} is larger than {} pixels a side", image.width,
                         image.height, kMaxSide);
  }
  // Four bytes a pixel, in 64 bits: 65535 x 65535 pixels need 17179344900 bytes, more than 32 bits
  // hold.
  const std::uint64_t byte_count = static_cast<std::uint64_t>(image.width) * image.height * 4;
  struct stat st {};
  const long at = std::ftell(file);
  // `at` is compared with the size first so that the subtraction cannot go negative and turn into
  // a huge unsigned number. A 32x32 image needs 4096 bytes and fails here if only 1000 remain.
  if (::fstat(::fileno(file), &st) != 0 || at < 0 || at > st.st_size ||
      byte_count > static_cast<std::uint64_t>(st.st_size - at)) {
    return errors::fail("cursor image is larger than the file");
  }
  image.pixels.resize(byte_count);
  // An image with a zero side has no bytes to read and is returned with empty pixels.
  if (byte_count > 0 && std::fread(image.pixels.data(), 1, byte_count, file) != byte_count) {
    return std::unexpected(short_read(file));
  }
  return image;
}

}  // namespace window::x11
