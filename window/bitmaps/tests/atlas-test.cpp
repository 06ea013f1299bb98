/*
 * Tests the atlas through its results, the pixels of an in-memory ImageTexture and the metrics it
 * records. The fixture installs a capturing recorder for the length of a test, so the histogram
 * counts cover that test's allocations. Small cases pin down placement, refusal sizes, scaling and
 * texture coordinates. The last test replays one random request list on larger and larger atlases
 * and checks that the placed cells do not overlap.
 */
#include "window/bitmaps/atlas.h"

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "metrics/capturing-recorder.h"
#include "window/bitmaps/image.h"

namespace window::bitmaps {
namespace {

class AtlasTest : public ::testing::Test {
 protected:
  // The number of recorded samples, not their values; latencies differ from run to run.
  std::size_t count(const char* name) const { return recorder->histogram_samples(name).size(); }

  static Atlas make(std::size_t side) {
    auto atlas = Atlas::create(std::make_shared<ImageTexture>(side, side));
    EXPECT_TRUE(atlas.has_value());
    return std::move(*atlas);
  }

  std::shared_ptr<metrics::CapturingRecorder> recorder =
      std::make_shared<metrics::CapturingRecorder>();
  // Has to stay below recorder: members are initialised in order of declaration and this one is
  // built from it.
  metrics::ScopedRecorder scope{recorder};
};

// A bitmap that only reports a size: no memory for the huge cases.
struct SizeOnly : BitmapImage {
  std::size_t w, h;
  SizeOnly(std::size_t w, std::size_t h) : w(w), h(h) {}
  // Null although the size is not zero, so none of the pixel operations of BitmapImage may be used
  // on it. It suits only requests that are refused before a pixel is read.
  const std::uint32_t* pixel_data() const override { return nullptr; }
  std::uint32_t* pixel_data_mut() override { return nullptr; }
  std::pair<std::size_t, std::size_t> image_dimensions() const override { return {w, h}; }
};

TEST_F(AtlasTest, CreateChecksTheSquareAndClearsTheTexture) {
  auto wide = Atlas::create(std::make_shared<ImageTexture>(256, 128));
  ASSERT_FALSE(wide.has_value());
  EXPECT_EQ(wide.error().to_string(), "texture must be square!");

  auto texture = std::make_shared<ImageTexture>(256, 256);
  Image ones(256, 256);
  // The texture gets non-zero pixels first, so the zeros checked below can only come from
  // Atlas::create.
  ones.clear(0xffffffff);
  texture->write({0, 0, 256, 256}, ones);
  ASSERT_TRUE(Atlas::create(texture).has_value());
  for (std::uint32_t p : texture->image().pixels()) ASSERT_EQ(p, 0u);
}

TEST_F(AtlasTest, PlacementLeavesTheGutter) {
  struct Case {
    std::size_t w, h;
    std::optional<std::size_t> padding;
  };
  // An empty image is placed as well, and the padding of 3 must show neither in the position nor
  // in the size of the sprite.
  for (const Case& c : {Case{0, 0, std::nullopt}, Case{10, 10, 3}, Case{7, 3, std::nullopt}}) {
    Atlas atlas = make(64);
    const Image image(c.w, c.h);
    auto sprite = atlas.allocate_with_padding(image, c.padding, std::nullopt);
    ASSERT_TRUE(sprite.has_value());
    // A fresh atlas places the first rectangle at its corner.
    EXPECT_EQ(sprite->coords,
              (PixelRect{1, 1, static_cast<std::int64_t>(c.w), static_cast<std::int64_t>(c.h)}));
  }
  // One sample for each of the three cases, though every case has its own atlas: the recorder is
  // shared by the whole test.
  EXPECT_EQ(count("window.atlas.allocate.success.rate"), 3u);
  EXPECT_EQ(count("window.atlas.allocate.latency"), 3u);
}

TEST_F(AtlasTest, TheImageIsWrittenAtTheSprite) {
  Atlas atlas = make(32);
  Image image(2, 2);
  image.clear(0x12345678);
  auto sprite = atlas.allocate(image);
  ASSERT_TRUE(sprite.has_value());
  auto* texture = atlas.texture()->downcast<ImageTexture>();
  ASSERT_NE(texture, nullptr);
  // pixel_mut is the only single-pixel accessor and is not const, hence the cast; the pixels are
  // only read.
  Image& pixels = const_cast<Image&>(texture->image());
  EXPECT_EQ(pixels.pixel_mut(1, 1), 0x12345678u);
  EXPECT_EQ(pixels.pixel_mut(2, 2), 0x12345678u);
  // The sprite covers rows and columns 1 to 2, so (0, 0) and (3, 3) lie just outside it and must
  // keep their zeros.
  EXPECT_EQ(pixels.pixel_mut(0, 0), 0u);
  EXPECT_EQ(pixels.pixel_mut(3, 3), 0u);
}

TEST_F(AtlasTest, OutOfSpaceSizes) {
  struct Case {
    std::size_t side;
    std::optional<std::pair<std::size_t, std::size_t>> first;  // fills most of the atlas
    std::size_t w, h;
    std::optional<std::size_t> size;
  };
  // The expected size is the larger of twice the side and the power of two that holds the longer
  // image side plus 2 border pixels. 298 + 2 = 300 needs 512, which loses to 1024 on the 512 atlas
  // but beats 128 on the 64 one. For 100 + 2 = 102 both give 128.
  const Case cases[] = {
      {512, std::pair<std::size_t, std::size_t>{510, 400}, 298, 298, 1024},  // twice the side wins
      {64, std::nullopt, 298, 10, 512},  // the power of two above 300 wins
      {64, std::nullopt, 100, 100, 128},
  };
  for (const Case& c : cases) {
    Atlas atlas = make(c.side);
    if (c.first) {
      ASSERT_TRUE(atlas.allocate(Image(c.first->first, c.first->second)).has_value());
    }
    auto result = atlas.allocate(Image(c.w, c.h));
    ASSERT_FALSE(result.has_value()) << c.side;
    EXPECT_EQ(result.error().current_size, c.side);
    EXPECT_EQ(result.error().size, c.size) << c.side << " " << c.w;
  }
  // One failure for each case; the allocation that fills the first atlas succeeds and does not
  // count here.
  EXPECT_EQ(count("window.atlas.allocate.failure.rate"), 3u);
}

TEST_F(AtlasTest, HugeImageHasNoSizeAndNoHistogram) {
  Atlas atlas = make(64);
  // 2^31 is one more than a signed 32-bit integer can hold. An Image that wide would need 8 GiB.
  auto result = atlas.allocate(SizeOnly(std::size_t{1} << 31, 1));
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), (OutOfTextureSpace{std::nullopt, 64}));
  // Nothing at all may be recorded here, neither a success nor a failure, unlike for the ordinary
  // refusals above.
  EXPECT_TRUE(recorder->samples().empty());
}

TEST_F(AtlasTest, ScaleFactorPlacesAShrunkCopy) {
  Atlas atlas = make(64);
  // A factor of 2 divides both sides: 40 × 20 is placed as 20 × 10.
  auto sprite = atlas.allocate_with_padding(Image(40, 20), std::nullopt, 2);
  ASSERT_TRUE(sprite.has_value());
  EXPECT_EQ(sprite->coords.width, 20);
  EXPECT_EQ(sprite->coords.height, 10);
}

TEST_F(AtlasTest, TextureCoords) {
  // Built by hand without an atlas. The coordinates are fractions of the texture side: 1 / 100 and
  // 10 / 100.
  Sprite sprite{std::make_shared<ImageTexture>(100, 100), {1, 1, 10, 10}};
  const TextureRect r = sprite.texture_coords();
  EXPECT_FLOAT_EQ(r.x, 0.01f);
  EXPECT_FLOAT_EQ(r.y, 0.01f);
  EXPECT_FLOAT_EQ(r.width, 0.1f);
  EXPECT_FLOAT_EQ(r.height, 0.1f);
  EXPECT_EQ(sprite.debug_text(),
            "Sprite { coords: PixelRect { x: 1, y: 1, width: 10, height: 10 }, texture_width: "
            "100, texture_height: 100 }");
}

// 10,000 random bitmaps, growing the atlas as the renderer does when it is
// full: no two sprites overlap, each keeps its gutter inside its own packed
// rectangle, and every growth follows the size the refusal named.
TEST_F(AtlasTest, RandomAllocationsNeverOverlapAndGrowByTheRefusalSize) {
  // The fixed seed gives the same requests on every run with the same standard library, so a
  // failure can be repeated.
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> side_dist(0, 40);
  // -1 stands for no padding given, which is a different request from a padding of 0.
  std::uniform_int_distribution<int> pad_dist(-1, 3);
  struct Request {
    std::size_t w, h;
    std::optional<std::size_t> padding;
  };
  // Drawn once, before the loop, so that every round replays the same list and only the atlas size
  // changes.
  std::vector<Request> requests;
  for (int i = 0; i < 10000; ++i) {
    const int pad = pad_dist(rng);
    requests.push_back({static_cast<std::size_t>(side_dist(rng)),
                        static_cast<std::size_t>(side_dist(rng)),
                        pad < 0 ? std::nullopt : std::optional<std::size_t>(pad)});
  }

  std::size_t side = 64;
  int growths = 0;
  while (true) {
    Atlas atlas = make(side);
    // Occupied rectangles including the gutter and padding.
    std::vector<PixelRect> taken;
    std::optional<OutOfTextureSpace> refused;
    for (const Request& r : requests) {
      auto sprite = atlas.allocate_with_padding(Image(r.w, r.h), r.padding, std::nullopt);
      if (!sprite) {
        refused = sprite.error();
        break;
      }
      // One pixel of gutter on both sides plus the padding. The cell starts one pixel before the
      // sprite, so the padding lies to the right and below: a 10 × 10 image with padding 3 takes
      // 15 × 15.
      const std::int64_t border = static_cast<std::int64_t>(r.padding.value_or(0)) + 2;
      const PixelRect cell{sprite->coords.x - 1, sprite->coords.y - 1,
                           static_cast<std::int64_t>(r.w) + border,
                           static_cast<std::int64_t>(r.h) + border};
      ASSERT_GE(cell.x, 0);
      ASSERT_GE(cell.y, 0);
      ASSERT_LE(cell.x + cell.width, static_cast<std::int64_t>(side));
      ASSERT_LE(cell.y + cell.height, static_cast<std::int64_t>(side));
      taken.push_back(cell);
    }
    // Sort-and-sweep overlap check.
    std::sort(taken.begin(), taken.end(), [](auto& a, auto& b) { return a.x < b.x; });
    for (std::size_t i = 0; i < taken.size(); ++i) {
      for (std::size_t j = i + 1; j < taken.size() && taken[j].x < taken[i].x + taken[i].width;
           ++j) {
        // The loop condition has already shown that the columns overlap, so only the rows are
        // compared. The strict comparisons let cells touch.
        const bool overlap =
            taken[j].y < taken[i].y + taken[i].height && taken[i].y < taken[j].y + taken[j].height;
        ASSERT_FALSE(overlap) << "side " << side << ": rectangles " << i << " and " << j;
      }
    }
    // Comes after the overlap check, so the cells of a round that ended in a refusal are checked
    // too.
    if (!refused) break;
    ASSERT_EQ(refused->current_size, side);
    ASSERT_TRUE(refused->size.has_value());
    ASSERT_GE(*refused->size, 2 * side);  // a larger atlas at least doubles the side
    side = *refused->size;
    ++growths;
    // Keeps the loop finite if refusals never end; nine doublings from 64 already give 32768.
    ASSERT_LT(growths, 10);
  }
  // Growth is certain to be needed: 10,000 cells of at least 2 × 2 take 40,000 pixels and the
  // first atlas has 4096.
  EXPECT_GT(growths, 0);
}

}  // namespace
}  // namespace window::bitmaps
