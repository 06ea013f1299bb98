/*
 * Checks that the image cache holds sixteen entries and drops the least recently used, and that
 * equal pixels decoded twice share one image object.
 */
#include "term/images/image-cache.h"

#include <gtest/gtest.h>

#include "term/images/tests/image-test-support.h"

namespace term {
namespace {

// Hashes that differ only in their first byte, enough to serve as distinct keys.
cell::ImageHash hash_of(std::uint8_t n) {
  cell::ImageHash hash{};
  hash[0] = n;
  return hash;
}

TEST(ImageCacheTest, EvictsTheLeastRecentlyUsedOfSixteen) {
  ImageCache cache;
  for (std::uint8_t i = 0; i < 16; ++i) cache.put(hash_of(i), testing::solid_image(1, 1, i));
  // Using entry 0 makes entry 1 the oldest.
  ASSERT_NE(cache.get(hash_of(0)), nullptr);
  // The seventeenth entry forces one eviction. Reading entry 0 beforehand renewed it, so entry 1
  // goes instead.
  cache.put(hash_of(16), testing::solid_image(1, 1, 16));
  EXPECT_EQ(cache.size(), 16u);
  EXPECT_NE(cache.get(hash_of(0)), nullptr);
  EXPECT_EQ(cache.get(hash_of(1)), nullptr);
  EXPECT_NE(cache.get(hash_of(16)), nullptr);
}

// Compares pointers, not contents: the second call must return the first object. Changing a single
// byte gives a new image and a second cache entry.
TEST(ImageCacheTest, IdenticalDataSharesOneImage) {
  auto t = testing::make_terminal(10, 5);
  std::vector<std::uint8_t> pixels(2 * 2 * 4, 7);
  auto first =
      t->images.raw_image_to_image_data(cell::ImageDataType::new_single_frame(2, 2, pixels));
  auto second =
      t->images.raw_image_to_image_data(cell::ImageDataType::new_single_frame(2, 2, pixels));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->get(), second->get());
  pixels[0] = 8;
  auto third =
      t->images.raw_image_to_image_data(cell::ImageDataType::new_single_frame(2, 2, pixels));
  ASSERT_TRUE(third);
  EXPECT_NE(first->get(), third->get());
  EXPECT_EQ(t->image_cache.size(), 2u);
}

}  // namespace
}  // namespace term
