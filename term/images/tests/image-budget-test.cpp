#include "term/images/image-budget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "term/images/tests/image-test-support.h"
#include "term/kitty/tests/kitty-test-support.h"

namespace term {
namespace {

// Images of 2x2 pixels: 16 bytes each.
cell::SharedImageData small(std::uint8_t red) { return testing::solid_image(2, 2, red); }

std::vector<const cell::ImageData*> keys(const std::vector<cell::SharedImageData>& images) {
  std::vector<const cell::ImageData*> out;
  for (const auto& image : images) out.push_back(image.get());
  return out;
}

TEST(ImageBudget, EvictsTheLeastRecentlyUsedImagesOffTheScreenFirst) {
  ImageBudget budget(48);
  const auto a = small(1), b = small(2), c = small(3);
  budget.add(a);
  budget.add(b);
  budget.add(c);
  EXPECT_EQ(budget.used(), 48u);
  // a is the oldest but on the screen; b is the oldest of the others.
  EXPECT_EQ(keys(budget.choose_victims(16, {a.get()})), keys({b}));
  EXPECT_EQ(budget.used(), 32u);
  // Touching c makes a the least recently used; with every image on the
  // screen the oldest goes all the same.
  budget.touch(c);
  const auto d = small(4);
  budget.add(d);
  EXPECT_EQ(budget.used(), 48u);
  EXPECT_EQ(keys(budget.choose_victims(16, {a.get(), c.get(), d.get()})), keys({a}));
}

TEST(ImageBudget, VisibleImagesGoOnlyWhenNothingElseCan) {
  ImageBudget budget(32);
  const auto a = small(1), b = small(2);
  budget.add(a);
  budget.add(b);
  EXPECT_EQ(keys(budget.choose_victims(16, {a.get(), b.get()})), keys({a}));
  EXPECT_EQ(budget.count(), 1u);
}

TEST(ImageBudget, ImagesNobodyHoldsAreForgottenWithoutEviction) {
  ImageBudget budget(32);
  const auto kept = small(1);
  budget.add(kept);
  budget.add(small(2));  // dropped at once
  EXPECT_EQ(budget.used(), 32u);
  EXPECT_TRUE(budget.choose_victims(16, {}).empty());
  EXPECT_EQ(budget.used(), 16u);
  EXPECT_EQ(kept->byte_len(), 16u);
}

TEST(ImageBudget, AnImageLargerThanTheBudgetEvictsEverything) {
  ImageBudget budget(32);
  const auto a = small(1);
  budget.add(a);
  EXPECT_EQ(keys(budget.choose_victims(33, {})), keys({a}));
}

TEST(ImageBudget, AnEvictedImageKeepsItsIdentityAndHoldsNoPixels) {
  const auto a = small(1);
  const cell::ImageHash hash = a->hash();
  ImageBudget::evict(a);
  EXPECT_EQ(a->hash(), hash);
  EXPECT_EQ(a->byte_len(), 0u);
  const auto size = a->data()->dimensions();
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(*size, std::make_pair(0u, 0u));
}

using kitty_testing::apc;
using kitty_testing::b64;
using kitty_testing::solid;

// A kitty transmission of 2x2 pixels (16 bytes), stored but not placed.
std::string stored_only(std::uint32_t id) {
  return apc("a=t,q=2,f=32,s=2,v=2,i=" + std::to_string(id),
             b64(solid(2, 2, {static_cast<std::uint8_t>(id), 0, 0, 255})));
}

TEST(ImageBudget, AllProtocolsShareOneBudgetAndTheOldestOffScreenImageGoesFirst) {
  kitty_testing::KittyTerminal k;
  // A sixel image of 2x6 pixels in the first cell, then scrolled into the
  // scrollback.
  k.feed("\x1bPq#1;2;100;0;0#1~~\x1b\\");
  const std::vector<cell::ImageCell> tiles = testing::tiles_at(k.t, 0, 0);
  ASSERT_EQ(tiles.size(), 1u);
  const cell::SharedImageData sixel = tiles[0].data;
  const std::size_t sixel_bytes = sixel->byte_len();
  ASSERT_EQ(sixel_bytes, 2u * 6 * 4);
  k.feed(std::string(10, '\n'));
  k.state().image_cache.budget().set_limit(sixel_bytes + 2 * 16);

  k.feed(stored_only(1) + stored_only(2));
  EXPECT_EQ(sixel->byte_len(), sixel_bytes);
  // A third kitty image does not fit: the sixel image is the oldest.
  k.feed(stored_only(3));
  EXPECT_EQ(sixel->byte_len(), 0u) << "the scrollback cell keeps an empty image";
  EXPECT_EQ(k.kitty().id_to_data.size(), 3u);
  // With room for three kitty images, the oldest of them goes next and
  // leaves the kitty store too.
  k.state().image_cache.budget().set_limit(3 * 16);
  k.feed(stored_only(4));
  EXPECT_FALSE(k.kitty().id_to_data.contains(1));
  for (std::uint32_t id : {2u, 3u, 4u}) {
    ASSERT_TRUE(k.kitty().id_to_data.contains(id)) << id;
    EXPECT_EQ(k.kitty().id_to_data.at(id)->byte_len(), 16u) << id;
  }
  EXPECT_LE(k.state().image_cache.budget().used(), k.state().image_cache.budget().limit());
}

TEST(ImageBudget, AnImageOnTheScreenOutlivesOlderOnesOffIt) {
  kitty_testing::KittyTerminal k;
  k.state().image_cache.budget().set_limit(3 * 16);
  // Image 1 is placed and stays on the screen; 2 and 3 are only stored.
  k.feed(apc("a=T,q=2,f=32,s=2,v=2,i=1", b64(solid(2, 2, {1, 0, 0, 255}))));
  k.feed(stored_only(2) + stored_only(3) + stored_only(4));
  EXPECT_TRUE(k.kitty().id_to_data.contains(1));
  EXPECT_FALSE(k.kitty().id_to_data.contains(2));
  EXPECT_EQ(k.tiles_in_row(0, 1), 1u);
  // A new transmission of an evicted image's bytes makes a new image
  // rather than finding the empty one.
  k.feed(stored_only(2));
  ASSERT_TRUE(k.kitty().id_to_data.contains(2));
  EXPECT_EQ(k.kitty().id_to_data.at(2)->byte_len(), 16u);
}

}  // namespace
}  // namespace term
