/*
 * Covers image records through their life: building from pixels or file bytes, hashing, decoding,
 * retiming, moving to blob storage and printing. The hash ties these together, because it must
 * stay the same when a file moves to storage and it decides whether two image cells show the same
 * image. Small GIFs built in memory and fixture files supply the input. Blob storage and the
 * capturing logger are shared by the whole process, so tests that use them first put them into a
 * known state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "blob-store/content-id.h"
#include "blob-store/simple-tempdir.h"
#include "cell/image-cell.h"
#include "cell/image-data.h"
#include "cell/tests/image-test-support.h"
#include "test-support/capture-logger.h"

namespace cell {
namespace {

using testing_support::read_fixture;

// A GIF with a two-colour table and `frames` 1x1 images on a screen of the
// given size.
std::vector<std::uint8_t> tiny_gif(std::uint16_t width, std::uint16_t height, std::size_t frames) {
  std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
  // GIF stores 16-bit numbers low byte first.
  auto u16 = [&](std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  u16(width);
  u16(height);
  // 0x80 announces a global table of two colours; two zero bytes follow, then the table itself,
  // red and blue.
  out.insert(out.end(), {0x80, 0, 0, 255, 0, 0, 0, 0, 255});
  for (std::size_t i = 0; i < frames; ++i) {
    out.push_back(0x2c);
    u16(0);
    u16(0);
    u16(1);
    u16(1);
    // After the flags come the code size 2 and a block of two bytes. Read as 3-bit codes from the
    // low end, 0x44 0x01 gives 4 (clear), 0 (the one pixel) and 5 (end); the last 0 closes the
    // data.
    out.insert(out.end(), {0, 2, 2, 0x44, 0x01, 0});
  }
  // With no frames the end mark directly follows the colour table, which gives a well-formed file
  // without images.
  out.push_back(0x3b);
  return out;
}

AnimRgba8 two_frame_anim() {
  AnimRgba8 anim;
  anim.width = 1;
  anim.height = 1;
  // Four bytes are one RGBA pixel, a complete 1x1 frame.
  anim.frames = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  anim.durations = {FrameDuration::from_millis(100), FrameDuration::from_millis(250)};
  // Frames, durations and hashes run in parallel by index, so the hashes are filled once the
  // frames are set.
  for (const auto& f : anim.frames) anim.hashes.push_back(blob_store::sha256(f));
  return anim;
}

TEST(CellImageData, SingleFrameHashIsSha256OfPixels) {
  // A 2x1 image at four bytes a pixel needs exactly these 8 bytes.
  std::vector<std::uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8};
  ImageDataType single = ImageDataType::new_single_frame(2, 1, pixels);
  ASSERT_NE(single.get_if<Rgba8>(), nullptr);
  EXPECT_EQ(single.get_if<Rgba8>()->hash, blob_store::sha256(pixels));
  EXPECT_EQ(single.compute_hash(), blob_store::sha256(pixels));
  ImageData data(std::move(single));
  EXPECT_EQ(data.hash(), blob_store::sha256(pixels));
  EXPECT_EQ(data.byte_len(), 8u);
}

TEST(CellImageData, SingleFrameLengthMismatch) {
  // 2x2 needs 16 bytes and gets 8. This form returns the error, while new_single_frame ends the
  // process on the same mistake, as the 3x1 case shows: 12 bytes needed, 4 given.
  auto made = ImageDataType::try_new_single_frame(2, 2, std::vector<std::uint8_t>(8));
  ASSERT_FALSE(made.has_value());
  EXPECT_EQ(made.error().to_string(), "invalid dimensions 2x2 for pixel data of length 8");
  EXPECT_DEATH(ImageDataType::new_single_frame(3, 1, std::vector<std::uint8_t>(4)),
               "invalid dimensions 3x1 for pixel data of length 4");
}

TEST(CellImageData, Placeholder) {
  ImageDataType p = ImageDataType::placeholder();
  const auto* rgba = p.get_if<Rgba8>();
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->width, 8u);
  EXPECT_EQ(rgba->height, 8u);
  // Each fourth byte is alpha, so the placeholder is opaque black.
  for (std::size_t i = 0; i < rgba->data.size(); ++i) EXPECT_EQ(rgba->data[i], i % 4 == 3 ? 255 : 0);
  EXPECT_EQ(rgba->hash, blob_store::sha256(rgba->data));
}

TEST(CellImageData, AnimationHashCoversFramesAndDurationsOnly) {
  AnimRgba8 anim = two_frame_anim();
  const ImageHash base = ImageDataType(anim).compute_hash();

  // The order matters: the pixels of both frames first, then both durations as 32-bit floats in
  // seconds, so 100ms enters as 0.1f.
  blob_store::Sha256 expected;
  for (const auto& f : anim.frames) expected.update(f);
  for (float secs : {0.1f, 0.25f}) {
    std::uint8_t le[4];
    std::memcpy(le, &secs, 4);  // little-endian host
    expected.update(le);
  }
  EXPECT_EQ(base, expected.finish());

  // Size and frame hashes are changed and the result stays the same, so two animations that differ
  // only there share one hash.
  AnimRgba8 resized = anim;
  resized.width = 7;
  resized.height = 9;
  resized.hashes.clear();
  EXPECT_EQ(ImageDataType(resized).compute_hash(), base);

  AnimRgba8 retimed = anim;
  retimed.durations[1] = FrameDuration::from_millis(251);
  EXPECT_NE(ImageDataType(retimed).compute_hash(), base);
}

TEST(CellImageData, ByteLen) {
  ImageData anim(two_frame_anim());
  // Two frames of four bytes; durations and frame hashes are not counted.
  EXPECT_EQ(anim.byte_len(), 8u);
  AnimRgba8 empty;
  EXPECT_EQ(ImageData(empty).byte_len(), 0u);
  EXPECT_EQ(ImageData(ImageDataType::encoded_file({1, 2, 3})).byte_len(), 3u);
}

TEST(CellImageData, ApplySpeed) {
  ImageDataType anim(two_frame_anim());
  // Durations are divided by the speed: 100ms / 2 = 50ms and 250ms / 2 = 125ms.
  anim.apply_speed(2.0f);
  EXPECT_EQ(anim.get_if<AnimRgba8>()->durations,
            (std::vector{FrameDuration::from_millis(50), FrameDuration::from_millis(125)}));
  // Speed applies to the current timing, not to the first one: 125ms / 0.5 brings back 250ms.
  anim.apply_speed(0.5f);
  EXPECT_EQ(anim.get_if<AnimRgba8>()->durations[1], FrameDuration::from_millis(250));

  // Speeds that give no valid duration leave the timing alone.
  for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                    std::numeric_limits<float>::infinity()}) {
    // The same animation is used for the whole loop, so 100ms also shows that the earlier bad
    // speeds changed nothing.
    anim.apply_speed(bad);
    EXPECT_EQ(anim.get_if<AnimRgba8>()->durations[0], FrameDuration::from_millis(100));
  }
  // A tiny speed saturates at the largest duration.
  anim.apply_speed(1e-30f);
  // 0.1s / 1e-30 is about 1e29 seconds, far more than a duration can hold.
  EXPECT_EQ(anim.get_if<AnimRgba8>()->durations[0], FrameDuration::max());

  ImageDataType still = ImageDataType::new_single_frame(1, 1, {0, 0, 0, 0});
  const ImageHash before = still.compute_hash();
  still.apply_speed(2.0f);
  EXPECT_EQ(still.compute_hash(), before);
}

TEST(CellImageData, ZeroFrameAnimationBecomesPlaceholder) {
  auto& logger = test_support::CaptureLogger::instance();
  // Drops records left by earlier tests, so that the count below covers this decode only.
  logger.take();
  ImageDataType decoded = ImageDataType::encoded_file(tiny_gif(2, 2, 0)).decode();
  EXPECT_EQ(decoded.compute_hash(), ImageDataType::placeholder().compute_hash());
  auto records = logger.take();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, logging::Level::Error);
  EXPECT_EQ(records[0].message, "decoded image has 0 frames, using placeholder");
}

TEST(CellImageData, OversizedImagesStayEncoded) {
  auto& logger = test_support::CaptureLogger::instance();
  struct Case {
    std::string what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<std::uint8_t> apng = read_fixture("anim.apng");
  // Claim 20000 frames in acTL (and fix its CRC).
  const std::size_t actl = 8 + 25;
  // The offset skips the 8-byte PNG signature and the 25-byte IHDR chunk (4 length, 4 type, 13
  // data, 4 CRC). The frame count starts 8 bytes into acTL, after its length and type, with the
  // high byte first: 0x00004e20 is 20000.
  apng[actl + 8] = 0;
  apng[actl + 9] = 0;
  apng[actl + 10] = 0x4e;
  apng[actl + 11] = 0x20;
  // The CRC covers the chunk's type and data, 4 + 8 bytes, but not its length, hence the range
  // from 4 to 16.
  const std::uint32_t crc = [&] {
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = actl + 4; i < actl + 16; ++i) {
      c ^= apng[i];
      // 0u - (c & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
      // mixed in only for a set bit.
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
    }
    return ~c;
  }();
  // The CRC is stored high byte first, so the shifts run 24, 16, 8, 0.
  for (int b = 0; b < 4; ++b) apng[actl + 16 + b] = static_cast<std::uint8_t>(crc >> (24 - 8 * b));

  // The first file holds a single 1x1 image, but its screen at four bytes a pixel would take about
  // 17 GB. The second has one frame more than the 10000 that still decode at the end of this test.
  const std::vector<Case> cases = {
      {"screen of 65535x65535", tiny_gif(65535, 65535, 1)},
      {"10001 frames", tiny_gif(1, 1, 10001)},
      {"20000 announced frames", apng},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptied for each case, since each must log exactly one warning.
    logger.take();
    ImageDataType decoded = ImageDataType::encoded_file(c.bytes).decode();
    ASSERT_NE(decoded.get_if<EncodedFile>(), nullptr) << decoded.debug_string();
    // The refused image keeps its bytes unchanged, so nothing of the file is lost.
    EXPECT_EQ(decoded.get_if<EncodedFile>()->data, c.bytes);
    auto records = logger.take();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, logging::Level::Warn);
    EXPECT_TRUE(records[0].message.starts_with("image not decoded: ")) << records[0].message;
  }
  // Just below the frame limit decodes.
  EXPECT_EQ(ImageDataType::encoded_file(tiny_gif(1, 1, 10000)).decode().get_if<AnimRgba8>()->frames.size(),
            10000u);
}

// Gives each test a fresh directory and registers a storage in it for the whole process.
class CellBlobImageTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/cell-image-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    base_ = tmpl;
    auto storage = blob_store::SimpleTempDir::new_in(base_);
    ASSERT_TRUE(storage.has_value());
    storage_ = *storage;
    ASSERT_TRUE(blob_store::register_storage(storage_).has_value());
  }
  void TearDown() override {
    // The storage is unregistered and this fixture's share dropped before the directory it works
    // in is deleted.
    blob_store::clear_storage();
    storage_.reset();
    std::filesystem::remove_all(base_);
  }
  std::filesystem::path base_;
  std::shared_ptr<blob_store::SimpleTempDir> storage_;
};

TEST_F(CellBlobImageTest, MovingToBlobKeepsHashAndSize) {
  auto bytes = read_fixture("still.png");
  ImageDataType file = ImageDataType::encoded_file(bytes);
  // Taken before the move below, which gives away the file's contents.
  const ImageHash hash = file.compute_hash();
  auto moved = std::move(file).move_to_blob_storage();
  ASSERT_TRUE(moved.has_value());
  const auto* blob = moved->get_if<EncodedBlob>();
  ASSERT_NE(blob, nullptr);
  EXPECT_EQ(moved->compute_hash(), hash);
  EXPECT_EQ(blob->lease.get_data(), bytes);
  // The size is found from the stored bytes, without decoding the blob into pixels first.
  EXPECT_EQ(moved->dimensions(), (std::pair<std::uint32_t, std::uint32_t>(5, 3)));
  EXPECT_TRUE(moved->debug_string().starts_with("BlobLease { inner: LeaseInner { content_id: "));
  ImageData data(std::move(*moved));
  // The bytes now live in storage, so the record counts none of its own.
  EXPECT_EQ(data.byte_len(), 0u);
  EXPECT_EQ(data.hash(), hash);
  // Decoding leaves a blob alone.
  EXPECT_NE((std::move(*data.data())).decode().get_if<EncodedBlob>(), nullptr);
}

TEST_F(CellBlobImageTest, BlobDimensionsReportStorageErrors) {
  auto moved = ImageDataType::encoded_file(read_fixture("still.png")).move_to_blob_storage();
  ASSERT_TRUE(moved.has_value());
  // The lease is still held when the storage goes away, so reading the size must return an error
  // instead of a result.
  blob_store::clear_storage();
  auto dims = moved->dimensions();
  ASSERT_FALSE(dims.has_value());
  // The cause stays available as a blob error, and its text is passed on as it is.
  ASSERT_TRUE(dims.error().blob.has_value());
  EXPECT_EQ(dims.error().to_string(), "Storage has not been initialized");
}

TEST(CellImageData, MoveWithoutStorageKeepsFile) {
  // Clears the storage explicitly, because a registered one would turn the file into a blob.
  blob_store::clear_storage();
  // These three bytes are no image, and the move does not object. Having no storage is not an
  // error either: the result succeeds and still holds the file.
  auto moved = ImageDataType::encoded_file({1, 2, 3}).move_to_blob_storage();
  ASSERT_TRUE(moved.has_value());
  ASSERT_NE(moved->get_if<EncodedFile>(), nullptr);
  EXPECT_EQ(moved->get_if<EncodedFile>()->data, (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(CellImageData, DebugForms) {
  EXPECT_EQ(ImageDataType::encoded_file({1, 2, 3}).debug_string(), "EncodedFile { data_of_len: 3 }");
  ImageDataType single = ImageDataType::new_single_frame(1, 1, {0, 0, 0, 0});
  // Only the start is compared, as the 32 hash bytes follow. In this form they print in decimal,
  // whereas ImageData prints its hash in hex.
  const std::string text = single.debug_string();
  EXPECT_TRUE(text.starts_with("Rgba8 { data_of_len: 4, width: 1, height: 1, hash: [223, 63, "))
      << text;
  ImageDataType anim(two_frame_anim());
  EXPECT_TRUE(anim.debug_string().starts_with(
      "AnimRgba8 { frames_of_len: 2, width: 1, height: 1, durations: [100ms, 250ms], hashes: [["));
  ImageData data(ImageDataType::encoded_file({}));
  // SHA-256 of nothing: e3 b0 c4 42 98 fc 1c 14 ..., bytes below 16 without padding.
  EXPECT_EQ(data.debug_string(),
            "ImageData { data: EncodedFile { data_of_len: 0 }, hash: "
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855 }");
  EXPECT_EQ(TextureCoordinate(0.5f, 1).debug_string(), "TextureCoordinate { x: 0.5, y: 1.0 }");
}

TEST(CellImageCell, Equality) {
  std::vector<std::uint8_t> pixels = {1, 2, 3, 4};
  auto a = std::make_shared<ImageData>(ImageDataType::new_single_frame(1, 1, pixels));
  auto b = std::make_shared<ImageData>(ImageDataType::new_single_frame(1, 1, pixels));
  // The cell shares its image through a shared_ptr; the corners and the plain numbers are part of
  // the cell itself.
  ImageCell one{TextureCoordinate(0, 0), TextureCoordinate(1, 1), a, 0, 0, 0, 0, 0, 7, 1};
  ImageCell same = one;
  same.data = b;  // another record with the same hash
  EXPECT_EQ(one, same);
  ImageCell other_placement = one;
  other_placement.placement_id = 2;
  EXPECT_NE(one, other_placement);
  ImageCell other_corner = one;
  // Only y of one corner differs, which is enough to make the cells unequal.
  other_corner.bottom_right = TextureCoordinate(1, 0.5f);
  EXPECT_NE(one, other_corner);
}

TEST(CellTextureCoordinate, OrderedAndHashable) {
  // x is compared before y: 0 < 0.5 decides although the y values run the other way.
  EXPECT_LT(TextureCoordinate(0, 1), TextureCoordinate(0.5f, 0));
  // 0.0 and -0.0 compare equal but differ in their bits, so hashing the raw bits would break
  // lookup in hashed containers.
  EXPECT_EQ(std::hash<TextureCoordinate>{}(TextureCoordinate(0.0f, 1)),
            std::hash<TextureCoordinate>{}(TextureCoordinate(-0.0f, 1)));
  // NaN has no place in an ordering and is not equal to itself, so the constructor ends the
  // process instead of storing it.
  EXPECT_DEATH(TextureCoordinate(std::nanf(""), 0), "NaN");
}

TEST(CellFrameDuration, FromSecondsRoundsAndSaturates) {
  EXPECT_EQ(FrameDuration::from_secs_f64(1.5), (FrameDuration{1, 500000000}));
  // 0.9999999999s is 999999999.9ns, which rounds to a full 1000000000 and has to carry into the
  // seconds.
  EXPECT_EQ(FrameDuration::from_secs_f64(0.9999999999), (FrameDuration{1, 0}));
  // Here a negative or NaN input becomes zero, unlike in apply_speed, where such a speed leaves
  // the old duration in place.
  EXPECT_EQ(FrameDuration::from_secs_f64(-3), FrameDuration{});
  EXPECT_EQ(FrameDuration::from_secs_f64(std::nan("")), FrameDuration{});
  EXPECT_EQ(FrameDuration::from_secs_f64(1e300), FrameDuration::max());
  // The unit follows the size: 1234ms prints as seconds with a fraction, 30ms stays in
  // milliseconds.
  EXPECT_EQ(FrameDuration::from_millis(1234).debug_string(), "1.234s");
  EXPECT_EQ(FrameDuration::from_millis(30).debug_string(), "30ms");
}

}  // namespace
}  // namespace cell
