/*
 * Checks the way from compressed bytes to image pixels, and the drawing of one pixel rectangle
 * into a frame. The inflate tests compress data built in memory, pass it to inflate or
 * inflate_runs and compare the expanded result with the input byte for byte. The decode tests skip
 * compression and hand bytes to decode_pixels with a format and a size. The drawing tests work on
 * flat buffers of four bytes per pixel, so index 12 is the first byte of the fourth pixel.
 */
#include <zlib.h>

#include <gtest/gtest.h>

#include "term/kitty/frame-draw.h"
#include "term/kitty/kitty-decode.h"

namespace term::kitty {
namespace {

using escape_parser::KittyFrameCompositionMode;
using escape_parser::KittyImageFormat;
using Bytes = std::vector<std::uint8_t>;

Bytes deflate(const Bytes& data) {
  // compressBound gives the worst-case size, so compress cannot run out of room. It then
  // overwrites size with the real length, which the resize below depends on.
  uLongf size = compressBound(data.size());
  Bytes out(size);
  EXPECT_EQ(compress(out.data(), &size, data.data(), data.size()), Z_OK);
  out.resize(size);
  return out;
}

TEST(KittyInflate, RoundTripsAndStopsAtTheLimit) {
  const Bytes data(100000, 7);
  auto inflated = inflate(deflate(data), 100000);
  ASSERT_TRUE(inflated) << inflated.error().to_string();
  EXPECT_EQ(*inflated, data);

  // The limit is inclusive: 100000 bytes pass a limit of 100000, and one byte less turns the same
  // stream into an error instead of a shortened result.
  auto over = inflate(deflate(data), 99999);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().to_string(), "inflated data exceeds 99999 bytes");
}

TEST(KittyInflate, TheLastRunOfOnePixelStaysCompact) {
  const auto repeat = [](std::size_t bytes, Bytes pixel) {
    Bytes out;
    while (out.size() < bytes) out.insert(out.end(), pixel.begin(), pixel.end());
    out.resize(bytes);
    return out;
  };
  const auto join = [](Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Case {
    const char* name;
    Bytes data;
    std::size_t run_at_least;  // bytes of the trailing run kept compact
  };
  const Bytes noise = [] {
    Bytes b(70000);
    // Stepping four bytes ahead changes the value by 12 or 13 modulo 256, so neighbouring pixels
    // always differ and the noise cannot itself count as a run.
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 131 + i / 7);
    return b;
  }();
  // The thresholds are lower bounds, not exact sizes: after the noise, up to 100000 of the 400000
  // run bytes may still be held as plain bytes. A bound of 0 asks for no compact run at all, only
  // for correct output.
  const Case cases[] = {
      {"all_one_pixel", repeat(400000, {0, 0, 0, 0}), 400000},
      {"noise_then_one_pixel", join(noise, repeat(400000, {5, 6, 7, 8})), 300000},
      {"one_pixel_then_noise", join(repeat(400000, {5, 6, 7, 8}), noise), 0},
      {"two_colours", join(repeat(200000, {1, 1, 1, 1}), repeat(300000, {2, 2, 2, 2})), 200000},
      {"unaligned_noise_then_one_pixel", join(Bytes(3, 9), repeat(200000, {0, 0, 0, 0})), 0},
  };
  for (const Case& c : cases) {
    auto inflated = inflate_runs(deflate(c.data), c.data.size());
    ASSERT_TRUE(inflated) << c.name << ": " << inflated.error().to_string();
    EXPECT_EQ(inflated->size(), c.data.size()) << c.name;
    EXPECT_GE(inflated->run_bytes, c.run_at_least) << c.name;
    // whole() consumes the result, so size and run_bytes have to be read before this line.
    EXPECT_EQ(std::move(*inflated).whole(), c.data) << c.name;
  }
}

TEST(KittyInflate, CompactPixelsKeepThePartlyGivenRowWhole) {
  // 100 x 500 pixels of which 1,212 bytes (3.03 rows) come before the run
  // of zeros: the run starts inside row 4, which is held whole.
  Bytes data(100 * 4 * 3 + 12, 9);
  data.resize(100 * 500 * 4, 0);
  auto inflated = inflate_runs(deflate(data), data.size());
  ASSERT_TRUE(inflated);
  auto pixels = std::move(*inflated).as_pixels(100, 500);
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixels->head_rows(), 4u);
  EXPECT_EQ(pixels->pixels(), data);
  // The first result was moved from, so the size mismatch needs a fresh one. 100 x 499 pixels
  // would be 199600 bytes while the data has 200000.
  auto mismatched = inflate_runs(deflate(data), data.size());
  EXPECT_FALSE(std::move(*mismatched).as_pixels(100, 499));
}

TEST(KittyInflate, RejectsBrokenStreams) {
  const Bytes garbage = {1, 2, 3, 4, 5};
  EXPECT_FALSE(inflate(garbage, 1000));
  Bytes truncated = deflate(Bytes(5000, 1));
  truncated.resize(truncated.size() / 2);
  EXPECT_FALSE(inflate(truncated, 100000));
}

// With a known size the limit is width * height * 4, and a missing format counts as four bytes per
// pixel too: 2 * 3 * 4 = 24. Png, a missing dimension, or a product above the cap, such as 100000
// * 100000 * 4, gives the cap of 100'000'000.
TEST(KittyInflate, LimitFollowsTheFrameForRawPixels) {
  EXPECT_EQ(inflate_limit(KittyImageFormat::Rgba, 10, 10), 400u);
  EXPECT_EQ(inflate_limit(std::nullopt, 2, 3), 24u);
  EXPECT_EQ(inflate_limit(KittyImageFormat::Png, 10, 10), 100'000'000u);
  EXPECT_EQ(inflate_limit(KittyImageFormat::Rgb, std::nullopt, 10), 100'000'000u);
  EXPECT_EQ(inflate_limit(KittyImageFormat::Rgba, 100000, 100000), 100'000'000u);
}

TEST(KittyDecode, RawPixelCases) {
  struct Case {
    std::optional<KittyImageFormat> format;
    std::optional<std::uint32_t> width, height;
    std::size_t bytes;
    std::string error;  // empty: success
  };
  // The two oversized cases pass no bytes yet expect the RAM message, so the size check must come
  // before the length check. In the last one width * height * 4 does not fit in 64 bits, and the
  // expected text shows the product held at the 64-bit maximum instead of wrapping to a small
  // number.
  const Case cases[] = {
      {KittyImageFormat::Rgb, 2, 1, 6, ""},
      {KittyImageFormat::Rgb, 2, 1, 5, "failed to decode image"},
      {KittyImageFormat::Rgba, 2, 1, 9,
       "transmit data len is 9 but it doesn't match width*height*4 2x1x4 = 8"},
      {std::nullopt, 2, 1, 8, ""},
      {KittyImageFormat::Rgba, std::nullopt, 1, 8, "missing width/height info for kitty img"},
      {KittyImageFormat::Rgba, 0, 5, 0, "Ignoring image with 0x0 dimensions"},
      {KittyImageFormat::Rgba, 10000, 10000, 0,
       "Ignoring image data for image with dimensions 10000x10000 because required RAM 400.00 MB "
       "> max allowed 100.00 MB"},
      {KittyImageFormat::Rgba, 4294967295u, 4294967295u, 0,
       "Ignoring image data for image with dimensions 4294967295x4294967295 because required RAM "
       "18446744.07 TB > max allowed 100.00 MB"},
  };
  for (const auto& c : cases) {
    auto decoded = decode_pixels(c.format, c.width, c.height, Bytes(c.bytes, 9));
    if (c.error.empty()) {
      ASSERT_TRUE(decoded) << decoded.error().to_string();
      const auto* rgba = decoded->get_if<cell::Rgba8>();
      ASSERT_NE(rgba, nullptr);
      EXPECT_EQ(rgba->data.size(), 8u);
      // The input bytes are all 9, so 255 in the fourth place can only be the alpha added when
      // three-byte pixels are widened to four.
      if (c.format == KittyImageFormat::Rgb) {
        EXPECT_EQ(rgba->data[3], 255);
      }
    } else {
      ASSERT_FALSE(decoded);
      EXPECT_EQ(decoded.error().to_string(), c.error);
    }
  }
}

TEST(KittyDecode, PngHeaderErrorsAreReturned) {
  auto decoded = decode_pixels(KittyImageFormat::Png, std::nullopt, std::nullopt, Bytes{1, 2, 3});
  EXPECT_FALSE(decoded);
}

TEST(FrameDraw, BlendsOverwritesAndClips) {
  auto canvas = blank_frame(3, 1, 0x000000ff);  // opaque black
  const Bytes rect = {255, 0, 0, 128, 0, 255, 0, 255};
  // The two-pixel rectangle starts at x = 1 and exactly fills the rest of the canvas. Red 255 at
  // alpha 128 over black gives 255 * 128 / 255 = 128, and the result stays opaque.
  draw_rgba(canvas, 3, 1, RgbaView{rect, 2, 1}, 1, 0, KittyFrameCompositionMode::AlphaBlending);
  EXPECT_EQ(canvas[0], 0);
  EXPECT_EQ(canvas[4], 128);  // half red over black
  EXPECT_EQ(canvas[7], 255);
  EXPECT_EQ(canvas[9], 255);  // the green pixel, clipped at nothing

  auto over = blank_frame(2, 2, 0);
  // Only the red pixel lands, at (1 * 2 + 1) * 4 = 12. The green one would be at x = 2, outside
  // the canvas, and must not wrap into another row.
  draw_rgba(over, 2, 2, RgbaView{rect, 2, 1}, 1, 1, KittyFrameCompositionMode::Overwrite);
  EXPECT_EQ(over[12], 255);
  EXPECT_EQ(over[15], 128);  // alpha copied as is
  EXPECT_EQ(std::count(over.begin(), over.begin() + 12, 0), 12);
  // Starting wholly outside the canvas has to be harmless; the copy below still finds the red
  // pixel.
  draw_rgba(over, 2, 2, RgbaView{rect, 2, 1}, 5, 0, KittyFrameCompositionMode::Overwrite);

  // A 2 x 2 copy from (1, 1) is cut down to the one pixel that exists, and a copy starting at x =
  // 2 comes back empty.
  EXPECT_EQ(copy_rect(over, 2, 1, 1, 2, 2), (Bytes{255, 0, 0, 128}));
  EXPECT_TRUE(copy_rect(over, 2, 2, 0, 2, 2).empty());
}

}  // namespace
}  // namespace term::kitty
