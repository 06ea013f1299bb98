// ICO: the icon directory names entries of several sizes, each a PNG or a
// bitmap without its file header; the largest (the deepest among equals) is
// the image.

#include <cstring>

#include <fmt/format.h>

#include "cell/image-codec.h"

namespace cell::image_codec {
namespace {

// Picks one entry from the icon directory and passes its bytes on. ico_dimensions and decode_ico
// both start from largest_entry, so they agree on which entry is the image. An entry that opens
// with the PNG signature goes to the PNG functions; for the rest ico_dimensions reads the bitmap
// header itself and decode_ico calls the bitmap decoder. The chosen entry is a view into the
// caller's data, which must outlive it.
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Little-endian, read from the highest byte down: bytes 20 00 (hex) give 0x0020 = 32. It checks no
// bounds, so callers test the size first.
std::uint32_t le(std::span<const std::uint8_t> data, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | data[at + static_cast<std::size_t>(i)];
  return value;
}

struct Entry {
  std::span<const std::uint8_t> bytes;
  bool png = false;
};

DecodeResult<Entry> largest_entry(std::span<const std::uint8_t> data) {
  if (data.size() < 6 || le(data, 0, 2) != 0 || le(data, 2, 2) != 1) {
    return decode_error("not an icon file");
  }
  const std::uint32_t count = le(data, 4, 2);
  if (count == 0) return decode_error("icon file has no images");
  if (data.size() < 6 + std::size_t{count} * 16) return decode_error("icon directory is truncated");
  std::optional<Entry> best;
  std::uint64_t best_rank = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t at = 6 + std::size_t{i} * 16;
    // A width or height of 0 stands for 256.
    const std::uint64_t width = data[at] == 0 ? 256 : data[at];
    const std::uint64_t height = data[at + 1] == 0 ? 256 : data[at + 1];
    const std::uint64_t bits = le(data, at + 6, 2);
    const std::uint64_t size = le(data, at + 8, 4);
    const std::uint64_t offset = le(data, at + 12, 4);
    // The offset is tested before the subtraction, which would otherwise wrap. One bad entry fails
    // the whole file, even if a larger sound one exists.
    if (size == 0 || offset > data.size() || size > data.size() - offset) {
      return decode_error(fmt::format("icon image {} lies outside the file", i));
    }
    // Area sits above the low 16 bits, so depth only breaks ties: 32x32 at 32 bits ranks 1024 *
    // 65536 + 32 = 67108896. On equal ranks the earlier entry stays.
    const std::uint64_t rank = (width * height << 16) | std::min<std::uint64_t>(bits, 0xffff);
    if (!best || rank > best_rank) {
      const auto bytes = data.subspan(offset, size);
      best = Entry{bytes, bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0};
      best_rank = rank;
    }
  }
  return *best;
}

}  // namespace

DecodeResult<Dimensions> ico_dimensions(std::span<const std::uint8_t> data) {
  auto entry = largest_entry(data);
  if (!entry) return std::unexpected(entry.error());
  if (entry->png) return png_dimensions(entry->bytes);
  if (entry->bytes.size() < 40) return decode_error("icon bitmap is truncated");
  const auto width = static_cast<std::int32_t>(le(entry->bytes, 4, 4));
  const auto stacked_height = static_cast<std::int32_t>(le(entry->bytes, 8, 4));
  // The header's height counts the colour rows and the mask rows together, so it must be even:
  // 32x64 describes a 32x32 image.
  if (width <= 0 || stacked_height <= 0 || stacked_height % 2 != 0) {
    return decode_error(fmt::format("icon bitmap of {}x{} pixels", width, stacked_height));
  }
  return Dimensions{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(stacked_height / 2)};
}

DecodeResult<Still> decode_ico(std::span<const std::uint8_t> data, const Limits& limits) {
  auto entry = largest_entry(data);
  if (!entry) return std::unexpected(entry.error());
  if (entry->png) return decode_png_still(entry->bytes, limits);
  return decode_icon_bitmap(entry->bytes, limits);
}

}  // namespace cell::image_codec
