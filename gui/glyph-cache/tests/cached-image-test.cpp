// The glyph cache's image lookup on an atlas in main memory: still images
// placed once, animations in memory stepping by the clock, encoded files
// decoded in the background and looped once decoded, the placeholder for
// what cannot decode, and the first-frame wait shared by a whole paint.

#include <gtest/gtest.h>

#include <latch>
#include <set>
#include <thread>

#include "gui/frame-decoder/decoder-pool.h"
#include "gui/frame-decoder/tests/blob-storage-fixture.h"
#include "gui/glyph-cache/glyph-cache.h"
#include "test-support/images/image-writer.h"

namespace gui::glyph_cache {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::shared_ptr<cell::ImageData> image_of(cell::ImageDataType data) {
  return std::make_shared<cell::ImageData>(std::move(data));
}

std::shared_ptr<cell::ImageData> solid_still(std::uint8_t r) {
  std::vector<std::uint8_t> px(2 * 2 * 4, 255);
  for (std::size_t i = 0; i < px.size(); i += 4) px[i] = r;
  return image_of(cell::ImageDataType::new_single_frame(2, 2, std::move(px)));
}

// Animation in memory of 1x1 frames with these durations.
std::shared_ptr<cell::ImageData> animation(const std::vector<std::uint64_t>& millis) {
  cell::AnimRgba8 anim;
  anim.width = 1;
  anim.height = 1;
  for (std::size_t i = 0; i < millis.size(); ++i) {
    anim.durations.push_back(cell::FrameDuration::from_millis(millis[i]));
    std::vector<std::uint8_t> px{static_cast<std::uint8_t>(i * 40), 0, 0, 255};
    anim.hashes.push_back(blob_store::sha256(px));
    anim.frames.push_back(std::move(px));
  }
  return image_of(cell::ImageDataType(std::move(anim)));
}

class ImageCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_decoder::testing::ensure_blob_storage();
    auto config = std::make_shared<config::Config>();
    config->max_fps = 60;  // frames stay at least 16 ms
    cache_.emplace(GlyphCache::new_offscreen(nullptr, config, 256));
  }

  CachedImage lookup(const cell::SharedImageData& image) {
    auto got = cache_->cached_image(image, std::nullopt, std::nullopt);
    EXPECT_TRUE(got.has_value()) << got.error().to_string();
    return got.value_or(CachedImage{});
  }

  // Looks the image up until `done` holds of the result, or fails.
  CachedImage lookup_until(const cell::SharedImageData& image, const std::function<bool(const CachedImage&)>& done) {
    const auto deadline = Clock::now() + 20s;
    while (Clock::now() < deadline) {
      cache_->begin_paint(Clock::now());
      CachedImage got = lookup(image);
      if (done(got)) return got;
      std::this_thread::sleep_for(2ms);
    }
    ADD_FAILURE() << "the image never reached the awaited state";
    return {};
  }

  // Before the cache, which holds the receivers of its streams.
  frame_decoder::ProcessDecoderPool decoders_;
  std::optional<GlyphCache> cache_;
};

TEST_F(ImageCacheTest, AStillImageIsPlacedOnceAndNeverDue) {
  const auto image = solid_still(10);
  const CachedImage first = lookup(image);
  EXPECT_FALSE(first.next_due.has_value());
  EXPECT_TRUE(first.loaded);
  const std::size_t placed = cache_->frame_sprite_count();
  const CachedImage second = lookup(image);
  EXPECT_EQ(second.sprite.coords, first.sprite.coords);
  EXPECT_EQ(cache_->frame_sprite_count(), placed);
}

TEST_F(ImageCacheTest, AZeroLengthFirstFrameIsNeverShown) {
  const auto image = animation({0, 50, 50});
  const CachedImage first = lookup(image);
  ASSERT_TRUE(first.next_due.has_value());
  // Frames 1 and 2 alternate; frame 0 would be a third sprite.
  std::set<std::int64_t> shown{first.sprite.coords.x};
  for (int i = 0; i < 3; ++i) {
    std::this_thread::sleep_until(*lookup(image).next_due);
    shown.insert(lookup(image).sprite.coords.x);
  }
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_EQ(cache_->frame_sprite_count(), 2u);
}

TEST_F(ImageCacheTest, ShortFramesStayTheMinimumFrameDuration) {
  const auto image = animation({10, 10});
  const auto before = Clock::now();
  const CachedImage first = lookup(image);
  ASSERT_TRUE(first.next_due.has_value());
  EXPECT_GE(*first.next_due - before, 16ms);
}

TEST_F(ImageCacheTest, AnEncodedGifLoopsOverItsFrames) {
  const auto gif = test_support::encode_solid_gif(2, 2, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, 2);
  const auto image = image_of(cell::ImageDataType::encoded_file(gif));
  lookup_until(image, [](const CachedImage& c) { return c.loaded; });
  // Three distinct frames placed, then the loop shows them again without
  // placing more.
  std::set<std::int64_t> shown;
  const auto deadline = Clock::now() + 20s;
  while (shown.size() < 3 && Clock::now() < deadline) {
    cache_->begin_paint(Clock::now());
    const CachedImage got = lookup(image);
    shown.insert(got.sprite.coords.x * 10000 + got.sprite.coords.y);
    if (got.next_due) std::this_thread::sleep_until(*got.next_due);
  }
  ASSERT_EQ(shown.size(), 3u) << "not every frame of the GIF was shown";
  for (int i = 0; i < 6; ++i) {
    const CachedImage got = lookup(image);
    EXPECT_TRUE(got.loaded);
    if (got.next_due) std::this_thread::sleep_until(*got.next_due);
  }
  EXPECT_EQ(cache_->frame_sprite_count(), 3u);
}

TEST_F(ImageCacheTest, BytesThatAreNoImageShowTheBlackPlaceholder) {
  const auto image = image_of(cell::ImageDataType::encoded_file({'h', 'e', 'l', 'l', 'o'}));
  const CachedImage got = lookup(image);
  EXPECT_TRUE(got.loaded) << "the placeholder is a still image of its own";
  EXPECT_EQ(got.sprite.coords.width, 8);
  EXPECT_EQ(got.sprite.coords.height, 8);
  EXPECT_FALSE(got.next_due.has_value());
}

TEST_F(ImageCacheTest, IdenticalFramesOfTwoImagesShareASprite) {
  const auto gif = test_support::encode_solid_gif(2, 2, {{4, 5, 6}}, 0);
  auto other = gif;
  other.push_back(0);  // different bytes, same pixels
  const auto a = image_of(cell::ImageDataType::encoded_file(gif));
  const auto b = image_of(cell::ImageDataType::encoded_file(other));
  const CachedImage first = lookup_until(a, [](const CachedImage& c) { return c.loaded; });
  const CachedImage second = lookup_until(b, [](const CachedImage& c) { return c.loaded; });
  EXPECT_EQ(first.sprite.coords, second.sprite.coords);
}

TEST_F(ImageCacheTest, AHugeImageIsPlacedShrunkByAWholeFactor) {
  // 4100 pixels wide: three times too wide for a 2048-pixel sprite.
  const auto image = image_of(cell::ImageDataType::new_single_frame(
      4100, 2, std::vector<std::uint8_t>(4100 * 2 * 4, 255)));
  auto got = cache_->cached_image(image, std::nullopt, std::nullopt);
  if (!got && got.error().out_of_texture_space()) {
    // The offscreen atlas is small; the request names the side it needs.
    EXPECT_LE(got.error().out_of_texture_space()->size.value_or(0), 2048u);
    return;
  }
  ASSERT_TRUE(got) << got.error().to_string();
  EXPECT_EQ(got->sprite.coords.width, 1366);
}

TEST_F(ImageCacheTest, AnAnimationDecodesOnlyAFewFramesAheadOfTheDisplay) {
  // 3000 frames of 32x32; painting a handful must not decode them all.
  std::vector<test_support::Rgb> colours;
  for (int i = 0; i < 100; ++i) colours.push_back({static_cast<std::uint8_t>(i), 1, 1});
  const auto gif = test_support::encode_cycling_gif(32, 32, colours, 3000, 0);
  const auto image = image_of(cell::ImageDataType::encoded_file(gif));
  const std::size_t before = frame_decoder::process_frame_budget().in_use();
  lookup_until(image, [](const CachedImage& c) { return c.loaded; });
  for (int i = 0; i < 5; ++i) {
    const CachedImage got = lookup(image);
    if (got.next_due) std::this_thread::sleep_until(*got.next_due);
  }
  std::this_thread::sleep_for(50ms);  // let the decoder run ahead as far as it may
  const std::size_t held = frame_decoder::process_frame_budget().in_use() - before;
  // At most the frames shown so far, plus two waiting and one in the making.
  EXPECT_LE(held, (5 + 1 + 3) * 32 * 32 * 4u);
}

// A producer that holds the pool's only thread until released.
class HoldingProducer final : public frame_decoder::FrameProducer {
 public:
  explicit HoldingProducer(std::latch& release) : release_(release) {}
  errors::Result<std::optional<frame_decoder::DecodedFrame>> next() override {
    release_.wait();
    return std::optional<frame_decoder::DecodedFrame>();
  }

 private:
  std::latch& release_;
};

TEST_F(ImageCacheTest, APaintWhoseWaitIsSpentDoesNotWaitForMoreImages) {
  frame_decoder::DecoderPool pool(1);
  std::latch release(1);
  auto blocker = frame_decoder::open_frame_stream(std::make_unique<HoldingProducer>(release), pool.queue());
  cache_->set_decoder_setup({.caps = {}, .budget = nullptr, .pool = &pool});
  // The paint began long ago: its shared wait for first frames is over.
  cache_->begin_paint(Clock::now() - 1s);
  std::vector<cell::SharedImageData> images;
  for (std::uint8_t i = 0; i < 20; ++i) {
    images.push_back(image_of(
        cell::ImageDataType::encoded_file(test_support::encode_solid_gif(2, 2, {{i, i, i}}, 0))));
  }
  const auto start = Clock::now();
  for (const auto& image : images) {
    const CachedImage got = lookup(image);
    EXPECT_FALSE(got.loaded);
    ASSERT_TRUE(got.next_due.has_value()) << "a decoding image asks to be painted again";
  }
  // Twenty images that each waited their own 125 ms would take 2.5 s.
  EXPECT_LT(Clock::now() - start, 2s);
  release.count_down();
  for (const auto& image : images) {
    lookup_until(image, [](const CachedImage& c) { return c.loaded; });
  }
}

}  // namespace
}  // namespace gui::glyph_cache
