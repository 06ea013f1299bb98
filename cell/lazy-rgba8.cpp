/*
 * Expands, hashes and compares a picture held as leading rows plus one repeated pixel. Expansion
 * writes the tail out in full, while the SHA-256 and the comparison walk it in blocks of at most
 * 64 KiB and so never build the whole picture. The content key reads only the compact parts, and
 * shares its seed and layout with the key of raw bytes.
 */
#include "cell/lazy-rgba8.h"

#include <xxhash.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "blob-store/content-id.h"

namespace cell {
namespace {

// Set once per process: keys are never stored or sent anywhere.
std::uint64_t key_seed() {
  // A local static is initialised once even if several threads arrive together, so all keys of the
  // process share one seed and stay comparable.
  static const std::uint64_t seed = [] {
    std::random_device device;
    return (std::uint64_t{device()} << 32) ^ device();
  }();
  return seed;
}

// Marks the lazy form's keys apart from those of raw bytes.
constexpr std::uint8_t kLazyKind = 0xff;

ImageHash make_key(XXH128_hash_t digest, std::uint8_t kind, std::uint32_t width,
                   std::uint32_t height) {
  // Bytes 0-15 hold the digest, 16-19 the width, 20-23 the height and 24 the kind; the rest stay
  // zero, so whole arrays can be compared.
  ImageHash key{};
  std::memcpy(key.data(), &digest.low64, 8);
  std::memcpy(key.data() + 8, &digest.high64, 8);
  std::memcpy(key.data() + 16, &width, 4);
  std::memcpy(key.data() + 20, &height, 4);
  key[24] = kind;
  return key;
}

// A piece of the fill pattern, a multiple of 4 bytes, for streaming.
std::vector<std::uint8_t> fill_block(const Pixel& fill, std::size_t bytes) {
  std::vector<std::uint8_t> block(bytes);
  fill_pixels(block, fill);
  return block;
}

// A multiple of 4, so every full block ends on a pixel boundary and the next one starts in phase.
constexpr std::size_t kBlock = std::size_t{1} << 16;

}  // namespace

void fill_pixels(std::span<std::uint8_t> out, const Pixel& pixel) {
  // One to three bytes left over at the end are not written.
  const std::size_t whole = out.size() / 4 * 4;
  if (whole == 0) return;
  std::memcpy(out.data(), pixel.data(), 4);
  // Doubling copies: a handful of memcpy calls, each at memory speed.
  for (std::size_t done = 4; done < whole;) {
    // For 20 bytes `done` goes 4, 8, 16, and the last copy is cut to 4.
    const std::size_t n = std::min(done, whole - done);
    std::memcpy(out.data() + done, out.data(), n);
    done += n;
  }
}

std::vector<std::uint8_t> LazyRgba8::pixels() const {
  std::vector<std::uint8_t> out;
  out.reserve(byte_len());
  out.insert(out.end(), head.begin(), head.end());
  out.resize(byte_len());
  fill_pixels(std::span(out).subspan(head.size()), fill);
  return out;
}

ImageHash LazyRgba8::sha256() const {
  blob_store::Sha256 hasher;
  hasher.update(head);
  const std::vector<std::uint8_t> block = fill_block(fill, kBlock);
  // Relies on `head` being no longer than byte_len(), as the subtraction is unsigned.
  for (std::size_t left = byte_len() - head.size(); left > 0;) {
    const std::size_t n = std::min(left, block.size());
    hasher.update(std::span(block).first(n));
    left -= n;
  }
  return hasher.finish();
}

// Hashes the compact form, so one picture split differently between `head` and `fill` gets
// different keys.
ImageHash LazyRgba8::content_key() const {
  XXH3_state_t* state = XXH3_createState();
  XXH3_128bits_reset_withSeed(state, key_seed());
  XXH3_128bits_update(state, head.data(), head.size());
  XXH3_128bits_update(state, fill.data(), fill.size());
  const XXH128_hash_t digest = XXH3_128bits_digest(state);
  XXH3_freeState(state);
  return make_key(digest, kLazyKind, width, height);
}

bool LazyRgba8::same_pixels(std::span<const std::uint8_t> pixels) const {
  // Must come first: the next line reads head.size() bytes of `pixels`.
  if (pixels.size() != byte_len()) return false;
  if (!std::equal(head.begin(), head.end(), pixels.begin())) return false;
  const auto tail = pixels.subspan(head.size());
  const std::vector<std::uint8_t> block = fill_block(fill, std::min(kBlock, tail.size()));
  for (std::size_t at = 0; at < tail.size(); at += block.size()) {
    const std::size_t n = std::min(block.size(), tail.size() - at);
    if (std::memcmp(tail.data() + at, block.data(), n) != 0) return false;
  }
  return true;
}

ImageHash content_key_of_bytes(std::span<const std::uint8_t> bytes, std::uint8_t kind,
                               std::uint32_t width, std::uint32_t height) {
  return make_key(XXH3_128bits_withSeed(bytes.data(), bytes.size(), key_seed()), kind, width, height);
}

}  // namespace cell
