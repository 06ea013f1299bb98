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

// One frame per colour, each `delay_cs` hundredths of a second, looping.
// At most 256 distinct colours; frame i uses colour i of the list.
std::vector<std::uint8_t> encode_solid_gif(std::uint32_t width, std::uint32_t height,
                                           const std::vector<Rgb>& colours, int delay_cs);

// `frames` frames cycling through `colours`, without building the list.
std::vector<std::uint8_t> encode_cycling_gif(std::uint32_t width, std::uint32_t height,
                                             const std::vector<Rgb>& colours, std::size_t frames,
                                             int delay_cs);

}  // namespace test_support
