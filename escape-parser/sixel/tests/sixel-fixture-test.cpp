// A sixel image written by ImageMagick (scripts/make-sixel-fixture) decodes
// to the raster size, colour registers and pixels of the PNG it came from.

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "escape-parser/sixel/sixel-builder.h"
#include "escape-parser/vt/vt-parser.h"

namespace escape_parser {
namespace {

// A file that cannot be opened is a non-fatal failure here: the function goes on and returns an
// empty string, and the size checks of the test then fail too. Binary mode keeps the bytes
// unchanged on platforms that translate line ends.
std::string read_fixture(const std::string& name) {
  std::ifstream in(std::string(TONDREL_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Collects the sixel DCS strings of a stream.
class SixelCollector : public VtActor {
 public:
  // One entry per finished sixel string, in stream order.
  std::vector<Sixel> images;

  void print(char32_t) override {}
  void execute_c0_or_c1(std::uint8_t) override {}
  void dcs_hook(std::uint8_t final_byte, std::span<const std::int64_t> params,
                std::span<const std::uint8_t> intermediates, bool ignored) override {
    // Any other DCS string leaves builder_ null, so dcs_put and dcs_unhook pass over it. DCS $ q,
    // for example, ends in the same letter but has an intermediate.
    if (final_byte == 'q' && intermediates.empty() && !ignored) {
      builder_ = std::make_unique<SixelBuilder>(params);
    }
  }
  void dcs_put(std::uint8_t byte) override {
    if (builder_) builder_->push(byte);
  }
  void dcs_unhook() override {
    if (builder_) images.push_back(builder_->finish());
    // Without the reset, the bytes of a later DCS string that is not sixel would be pushed into a
    // builder that has already finished.
    builder_.reset();
  }
  void esc_dispatch(std::span<const std::int64_t>, std::span<const std::uint8_t>, bool,
                    std::uint8_t) override {}
  void csi_dispatch(std::span<const CsiParam>, bool, std::uint8_t) override {}
  void osc_dispatch(std::span<const std::string_view>) override {}
  void apc_dispatch(std::string) override {}

 private:
  // Set only between the hook of a sixel string and its unhook.
  std::unique_ptr<SixelBuilder> builder_;
};

// Paints the commands onto an RGB raster of the image's size.
std::vector<std::uint8_t> render(const Sixel& sixel, std::vector<bool>& painted) {
  // Both sizes are optionals and must hold a value before render is called.
  const std::uint32_t width = *sixel.pixel_width;
  const std::uint32_t height = *sixel.pixel_height;
  // Three bytes per pixel, row by row: 20 by 9 pixels give 540 bytes. The width is widened first
  // so the product is not computed in 32 bits.
  std::vector<std::uint8_t> rgb(std::size_t{width} * height * 3, 0);
  // Kept apart from the colours because a pixel painted black and one never painted both read as
  // three zero bytes.
  painted.assign(std::size_t{width} * height, false);
  std::map<std::uint16_t, RgbColor> palette;
  RgbColor color;
  std::uint32_t x = 0;
  std::uint32_t band = 0;
  // Paints one sixel, six pixels high with bit 0 at the top, and moves one column right. In band
  // 1, bit 2 lands on row 1 * 6 + 2 = 8, the last row of a 9-pixel image; bits 3 to 5 would be
  // rows 9 to 11 and are skipped.
  auto column = [&](std::uint8_t bits) {
    for (std::uint32_t i = 0; i < 6; ++i) {
      const std::uint32_t y = band * 6 + i;
      if ((bits >> i & 1) == 0 || x >= width || y >= height) continue;
      const std::size_t at = std::size_t{y} * width + x;
      rgb[at * 3] = color.red();
      rgb[at * 3 + 1] = color.green();
      rgb[at * 3 + 2] = color.blue();
      painted[at] = true;
    }
    ++x;
  };
  for (const SixelData& d : sixel.data) {
    if (auto* data = std::get_if<sixel::Data>(&d)) {
      column(data->value);
    } else if (auto* repeat = std::get_if<sixel::Repeat>(&d)) {
      for (std::uint32_t i = 0; i < repeat->repeat_count; ++i) column(repeat->data);
    } else if (auto* define = std::get_if<sixel::DefineColorMapRGB>(&d)) {
      palette[define->color_number] = define->rgb;
    } else if (auto* select = std::get_if<sixel::SelectColorMapEntry>(&d)) {
      // The colour is copied, so redefining the register later has no effect until it is selected
      // again.
      color = palette[select->color_number];
    } else if (std::holds_alternative<sixel::CarriageReturn>(d)) {
      // The band stays the same, so a further colour can be laid over the same six rows.
      x = 0;
    } else if (std::holds_alternative<sixel::NewLine>(d)) {
      x = 0;
      ++band;
    }
  }
  return rgb;
}

TEST(SixelFixture, ImageMagickOutputDecodesToItsSource) {
  VtParser parser;
  SixelCollector collector;
  parser.parse(read_fixture("sixel-blocks.six"), collector);
  // Fatal, because the next line indexes the first image.
  ASSERT_EQ(collector.images.size(), 1u);
  const Sixel& sixel = collector.images[0];

  EXPECT_EQ(sixel.pixel_width, 20u);
  EXPECT_EQ(sixel.pixel_height, 9u);
  EXPECT_EQ(sixel.pan, 1);
  EXPECT_EQ(sixel.pad, 1);
  EXPECT_FALSE(sixel.background_is_transparent);

  std::map<std::uint16_t, RgbColor> registers;
  for (const SixelData& d : sixel.data) {
    if (auto* define = std::get_if<sixel::DefineColorMapRGB>(&d)) {
      // A register defined twice keeps its last definition.
      registers[define->color_number] = define->rgb;
    }
  }
  EXPECT_EQ(registers, (std::map<std::uint16_t, RgbColor>{
                           {0, RgbColor::from_rgb(0, 0, 0)},
                           {1, RgbColor::from_rgb(255, 0, 0)},
                           {2, RgbColor::from_rgb(0, 255, 0)},
                           {3, RgbColor::from_rgb(0, 0, 255)},
                           {4, RgbColor::from_rgb(255, 255, 255)},
                       }));

  std::vector<bool> painted;
  const std::vector<std::uint8_t> rgb = render(sixel, painted);
  const std::string expected = read_fixture("sixel-blocks.rgb");
  ASSERT_EQ(rgb.size(), expected.size());
  for (std::size_t i = 0; i < painted.size(); ++i) {
    // A missed pixel would otherwise pass unseen wherever the source is black.
    EXPECT_TRUE(painted[i]) << "pixel " << i;
  }
  EXPECT_EQ(std::string(rgb.begin(), rgb.end()), expected);
}

}  // namespace
}  // namespace escape_parser
