/*
 * Checks that a picture stored as a few leading rows plus one repeated fill pixel behaves like the
 * same picture written out in full. A small compact sample is held against its hand-expanded
 * bytes: first on its own, for pixels, digest and content key, then inside ImageData. There the
 * tests follow it as it is read, hashed, evicted and compared, and check when the digest is worked
 * out and that the identity stays the same throughout.
 */
#include <gtest/gtest.h>

#include "blob-store/content-id.h"
#include "cell/image-data.h"
#include "cell/lazy-rgba8.h"

namespace cell {
namespace {

// 3 x 4: one given row of distinct pixels, three rows of `fill`.
LazyRgba8 sample(Pixel fill = {9, 8, 7, 255}) {
  LazyRgba8 lazy;
  lazy.width = 3;
  lazy.height = 4;
  lazy.head = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  lazy.fill = fill;
  return lazy;
}

// The default sample() written out by hand: 12 bytes of head and 9 fill pixels of 4 bytes, 48 in
// all. It must be changed together with sample().
std::vector<std::uint8_t> sample_pixels() {
  std::vector<std::uint8_t> whole = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  for (int i = 0; i < 9; ++i) whole.insert(whole.end(), {9, 8, 7, 255});
  return whole;
}

TEST(LazyRgba8, WholePixelsAndTheirDigest) {
  const LazyRgba8 lazy = sample();
  EXPECT_EQ(lazy.head_rows(), 1u);
  EXPECT_EQ(lazy.byte_len(), 48u);
  EXPECT_EQ(lazy.pixels(), sample_pixels());
  EXPECT_EQ(lazy.sha256(), blob_store::sha256(sample_pixels()));
  EXPECT_TRUE(lazy.same_pixels(sample_pixels()));
  auto changed = sample_pixels();
  changed.back() = 0;
  EXPECT_FALSE(lazy.same_pixels(changed));
  const auto whole = sample_pixels();
  // One pixel short: the 44 bytes all match, so the length has to be compared as well.
  EXPECT_FALSE(lazy.same_pixels(std::span(whole).first(44)));
}

TEST(LazyRgba8, DigestOfAFillLongerThanOneStreamingBlock) {
  LazyRgba8 lazy;
  // No head is set, so the whole picture comes from the fill.
  lazy.width = 300;
  lazy.height = 100;  // 120,000 bytes of fill, streamed in pieces
  lazy.fill = {1, 2, 3, 4};
  EXPECT_EQ(lazy.sha256(), blob_store::sha256(lazy.pixels()));
}

TEST(LazyRgba8, ContentKeysTellPicturesApart) {
  EXPECT_EQ(sample().content_key(), sample().content_key());
  // Only the alpha of the fill differs.
  EXPECT_NE(sample().content_key(), sample({9, 8, 7, 0}).content_key());
  LazyRgba8 taller = sample();
  // One more row of the same fill: head and fill are equal, so only the height can tell the two
  // apart.
  taller.height = 5;
  EXPECT_NE(sample().content_key(), taller.content_key());
  const auto whole = sample_pixels();
  EXPECT_EQ(content_key_of_bytes(whole, 2, 3, 4), content_key_of_bytes(whole, 2, 3, 4));
  // The same 48 bytes as 3 x 4 and as 4 x 3 are different pictures; the number before the size
  // counts too, as the next check shows.
  EXPECT_NE(content_key_of_bytes(whole, 2, 3, 4), content_key_of_bytes(whole, 2, 4, 3));
  EXPECT_NE(content_key_of_bytes(whole, 2, 3, 4), content_key_of_bytes(whole, 0, 3, 4));
}

TEST(LazyRgba8, ImageDataIdentityIsTheDigestOfTheWholePicture) {
  const ImageHash expected = blob_store::sha256(sample_pixels());
  ImageData image(sample());
  EXPECT_EQ(image.byte_len(), 48u);  // counted as whole while compact
  EXPECT_EQ(image.dimensions(), (std::pair<std::uint32_t, std::uint32_t>{3, 4}));
  EXPECT_EQ(image.content_key(), sample().content_key());
  {
    // Reading pixels makes it whole without a digest.
    auto pixels = image.pixels();
    const auto* rgba = pixels->get_if<Rgba8>();
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->data, sample_pixels());
    // A default hash means that no digest has been worked out yet; data() below has to fill it in.
    EXPECT_EQ(rgba->hash, ImageHash{});
  }
  {
    auto data = image.data();
    EXPECT_EQ(data->get_if<Rgba8>()->hash, expected);
  }
  EXPECT_EQ(image.hash(), expected);
  EXPECT_EQ(image.byte_len(), 48u);
}

TEST(LazyRgba8, EvictionKeepsTheIdentity) {
  const ImageHash expected = blob_store::sha256(sample_pixels());
  // Covers eviction from both states: still compact, and already made whole by pixels(). The hash
  // must still be the full picture's after the bytes are gone.
  for (const bool read_first : {false, true}) {
    ImageData image(sample());
    if (read_first) (void)image.pixels();
    image.evict();
    EXPECT_EQ(image.byte_len(), 0u) << read_first;
    EXPECT_EQ(image.hash(), expected) << read_first;
  }
}

TEST(LazyRgba8, EqualityNeedsNoDigest) {
  ImageData a(sample());
  ImageData b(sample());
  ImageData other(sample({0, 0, 0, 0}));
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == other);
  // The same picture whole: equal once both digests are known.
  ImageData whole(ImageDataType::new_single_frame(3, 4, sample_pixels()));
  (void)a.hash();
  EXPECT_TRUE(a == whole);
}

TEST(LazyRgba8, SameContentAcrossForms) {
  ImageData lazy(sample());
  EXPECT_TRUE(lazy.same_content(sample()));
  EXPECT_FALSE(lazy.same_content(sample({0, 0, 0, 0})));
  EXPECT_TRUE(lazy.same_content(ImageDataType::new_single_frame(3, 4, sample_pixels())));
  // Equal bytes are not enough: here the sides are swapped, and in the next check the same bytes
  // stand for an encoded file.
  EXPECT_FALSE(lazy.same_content(ImageDataType::new_single_frame(4, 3, sample_pixels())));
  EXPECT_FALSE(lazy.same_content(ImageDataType::encoded_file(sample_pixels())));

  // The same questions from the other side, with the whole picture held and the compact one passed
  // in.
  ImageData whole(ImageDataType::new_single_frame(3, 4, sample_pixels()));
  EXPECT_TRUE(whole.same_content(sample()));
  EXPECT_TRUE(whole.same_content(ImageDataType::new_single_frame(3, 4, sample_pixels())));
  EXPECT_FALSE(whole.same_content(ImageDataType::encoded_file(sample_pixels())));
}

}  // namespace
}  // namespace cell
