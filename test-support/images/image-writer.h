#pragma once

// Image files made by tests in memory: a PNG of given pixels, and GIF
// animations whose frames are each one solid colour, so that a test can
// tell frames apart by a single pixel.
//
//   std::vector<std::uint8_t> png = encode_png(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
//   std::vector<std::uint8_t> gif = encode_solid_gif(4, 4, {{255, 0, 0}, {0, 0, 255}}, 5);

#include <array>
#include <cstdint>
#include <vector>

namespace test_support {

using Rgb = std::array<std::uint8_t, 3>;

// `rgba` holds width * height * 4 bytes, straight alpha.
std::vector<std::uint8_t> encode_png(std::uint32_t width, std::uint32_t height,
                                     const std::vector<std::uint8_t>& rgba);

// Distinct PNGs of one size and colour, told apart by the red and green of
// their first pixel (the mark's low 16 bits), each made at the cost of one
// row: the rows after the first are compressed once and shared, in an IDAT
// chunk of their own.
class MarkedPngSeries {
 public:
  MarkedPngSeries(std::uint32_t width, std::uint32_t height, std::array<std::uint8_t, 4> rgba);
  std::vector<std::uint8_t> png(std::uint32_t mark) const;

 private:
  std::uint32_t width_;
  std::uint32_t height_;
  std::array<std::uint8_t, 4> rgba_;
  std::vector<std::uint8_t> rest_chunk_;  // IDAT with the rows after the first
  unsigned long rest_adler_ = 0;
  std::size_t rest_bytes_ = 0;
};

// One frame per colour, each `delay_cs` hundredths of a second, looping.
// At most 256 distinct colours; frame i uses colour i of the list.
std::vector<std::uint8_t> encode_solid_gif(std::uint32_t width, std::uint32_t height,
                                           const std::vector<Rgb>& colours, int delay_cs);

// `frames` frames cycling through `colours`, without building the list.
std::vector<std::uint8_t> encode_cycling_gif(std::uint32_t width, std::uint32_t height,
                                             const std::vector<Rgb>& colours, std::size_t frames,
                                             int delay_cs);

}  // namespace test_support
