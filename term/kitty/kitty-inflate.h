#pragma once

// Inflating the zlib stream of a kitty transfer with an output cap, into the
// bytes up to a last run of one repeated 4-byte pixel and that run: a
// transfer that inflates to one colour costs the inflating only.
//
// What a compressor makes of one colour is a row of deflate blocks that are
// the same bit for bit. Once a block has been decoded over a window holding
// nothing but the run, and its output only extended the run, every further
// copy of its bits adds the same output again: those copies are counted,
// not decoded, and the decoder goes on after them with the run as its
// window. The stream's Adler-32 is checked all the same, that of the run
// computed from the pixel.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "cell/lazy-rgba8.h"
#include "errors/error.h"

namespace term::kitty {

struct InflatedBytes {
  std::vector<std::uint8_t> bytes;
  cell::Pixel run_pixel{};
  // Bytes of the run, starting at a multiple of 4 (so that `bytes` holds
  // whole pixels whenever there is a run).
  std::size_t run_bytes = 0;
  // Output of blocks that were counted as copies instead of being decoded.
  std::size_t repeated_bytes = 0;

  std::size_t size() const { return bytes.size() + run_bytes; }
  std::vector<std::uint8_t> whole() &&;
  // The pixels of a width x height RGBA picture, compact; nullopt when the
  // size does not match.
  std::optional<cell::LazyRgba8> as_pixels(std::uint32_t width, std::uint32_t height) &&;
};

// Inflates a zlib stream; more than `limit` bytes of output fail with
// "inflated data exceeds {limit} bytes", a broken stream with zlib's own
// words for it.
errors::Result<InflatedBytes> inflate_runs(std::span<const std::uint8_t> data, std::size_t limit);
errors::Result<std::vector<std::uint8_t>> inflate(std::span<const std::uint8_t> data,
                                                  std::size_t limit);

}  // namespace term::kitty
