#include <gtest/gtest.h>

#include <limits>

#include "blob-store/content-id.h"
#include "escape-parser/kitty/kitty-image.h"
#include "term/kitty/tests/kitty-test-support.h"
#include "test-support/capture-logger.h"

namespace term::kitty_testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

bool logged_transmit_message(std::string_view needle) {
  for (const auto& r : test_support::CaptureLogger::instance().records()) {
    if (r.message.find(needle) != std::string::npos) return true;
  }
  return false;
}

class KittyTransmit : public ::testing::Test {
 protected:
  void SetUp() override { test_support::CaptureLogger::instance().clear(); }
  KittyTerminal k;
};

TEST_F(KittyTransmit, DisabledGraphicsIgnoreEverything) {
  k.config->kitty = false;
  k.feed(apc("a=t,f=32,s=1,v=1,I=7", b64(solid(1, 1, {1, 2, 3, 4}))));
  k.config->kitty = true;  // the marker query needs it
  EXPECT_EQ(k.answers(), "");
  EXPECT_TRUE(k.kitty().id_to_data.empty());
}

TEST_F(KittyTransmit, ImageNumbersGetNewIdsAndAnswers) {
  const std::string px = b64(solid(1, 1, {1, 2, 3, 4}));
  k.feed(apc("a=t,f=32,s=1,v=1,I=7", px));
  EXPECT_EQ(k.answers(), "\x1b_GI=7,i=1;OK\x1b\\");
  k.feed(apc("a=t,f=32,s=1,v=1,I=7", px));
  EXPECT_EQ(k.answers(), "\x1b_GI=7,i=2;OK\x1b\\");
  EXPECT_EQ(k.kitty().number_to_id.at(7), 2u);
  k.feed(apc("a=t,f=32,s=1,v=1,i=5", px));
  k.feed(apc("a=t,f=32,s=1,v=1,I=7,q=1", px));
  EXPECT_EQ(k.answers(), "");
  // The quiet transmission still stores its image, under one past the
  // largest id so far; remapped numbers leave their earlier images stored.
  EXPECT_EQ(k.kitty().number_to_id.at(7), 6u);
  EXPECT_EQ(k.kitty().max_image_id, 6u);
  std::vector<std::uint32_t> ids;
  for (const auto& [id, data] : k.kitty().id_to_data) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{1, 2, 5, 6}));
}

TEST_F(KittyTransmit, ChunksJoinWithTheFirstChunksHeader) {
  const Bytes pixels = solid(2, 2, {9, 8, 7, 6});
  const Bytes a(pixels.begin(), pixels.begin() + 5);
  const Bytes b(pixels.begin() + 5, pixels.begin() + 11);
  const Bytes c(pixels.begin() + 11, pixels.end());
  k.feed(apc("a=t,f=32,s=2,v=2,i=3,m=1", b64(a)));
  k.feed(apc("m=1", b64(b)));
  EXPECT_EQ(k.kitty().accumulator.size(), 2u);
  k.feed(apc("m=0", b64(c)));
  EXPECT_TRUE(k.kitty().accumulator.empty());
  EXPECT_EQ(k.pixels(3), pixels);
}

TEST_F(KittyTransmit, ABadChunkFailsTheWholeTransmissionInOrder) {
  const std::string good = b64({1, 2, 3});
  const std::string file = b64({'/', 'x'});
  struct Case {
    std::vector<std::string> middle;  // chunks between the header and the last
    std::string message;
  };
  const Case cases[] = {
      {{apc("m=1", "!!!!"), apc("m=1", good)},
       "kitty_img: coalesce_kitty_accumulation: base64 decode: "},
      {{apc("m=1", good), apc("t=f,m=1", file), apc("m=1", "!!!!")},
       "kitty_img: coalesce_kitty_accumulation: expected data chunks to be Direct data, found "
       "File { path: \"/x\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    test_support::CaptureLogger::instance().clear();
    k.feed(apc("a=t,f=24,s=3,v=1,i=3,m=1", good));
    for (const auto& chunk : c.middle) k.feed(chunk);
    k.feed(apc("m=0", good));
    EXPECT_TRUE(logged_transmit_message(c.message));
    EXPECT_TRUE(k.kitty().accumulator.empty());
    EXPECT_TRUE(k.kitty().id_to_data.empty());
  }
  // The next transmission starts afresh.
  k.feed(apc("a=t,f=24,s=3,v=1,i=3,m=1", good));
  k.feed(apc("m=1", good));
  k.feed(apc("m=0", good));
  EXPECT_EQ(k.pixels(3), (Bytes{1, 2, 3, 255, 1, 2, 3, 255, 1, 2, 3, 255}));
}

TEST_F(KittyTransmit, FileChunkInsideATransmissionFails) {
  k.feed(apc("a=t,f=32,s=1,v=1,i=3,m=1", b64({1, 2})));
  auto file = escape_parser::KittyImage::parse_apc("Gt=f,m=0;" + b64({'/', 'x'}));
  ASSERT_TRUE(file);
  auto done = k.state().kitty.perform(k.state().kitty_context(), std::move(*file));
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().to_string(),
            "coalesce_kitty_accumulation: expected data chunks to be Direct data, found File { "
            "path: \"/x\", data_offset: None, data_size: None }");
  EXPECT_TRUE(k.kitty().accumulator.empty());
}

TEST_F(KittyTransmit, DecodingErrorsAreLoggedAndStoreNothing) {
  struct Case {
    std::string control;
    Bytes data;
    std::string message;
  };
  const Case cases[] = {
      {"a=t,f=24,s=2,v=1,i=1", Bytes(5, 1), "failed to decode image"},
      {"a=t,f=32,s=2,v=1,i=1", Bytes(9, 1),
       "transmit data len is 9 but it doesn't match width*height*4 2x1x4 = 8"},
      {"a=t,f=32,s=10000,v=10000,i=1", Bytes(4, 1), "required RAM 400.00 MB > max allowed"},
      {"a=t,f=32,s=1,v=1,i=1,I=2", Bytes(4, 1), "cannot use both i= and I= in the same request"},
      {"a=t,f=32,s=1,v=1,i=1,o=z", zlib(Bytes(8, 1)),
       "decompressing data: inflated data exceeds 4 bytes"},
  };
  for (const auto& c : cases) {
    test_support::CaptureLogger::instance().clear();
    k.feed(apc(c.control, b64(c.data)));
    EXPECT_TRUE(logged_transmit_message(c.message)) << c.control;
  }
  EXPECT_TRUE(k.kitty().id_to_data.empty());
  k.feed(apc("a=t,f=24,s=2,v=1,i=1", b64(Bytes(6, 1))));
  EXPECT_EQ(k.pixels(1), (Bytes{1, 1, 1, 255, 1, 1, 1, 255}));
}

TEST_F(KittyTransmit, CompressedAndPngTransmissionsDecode) {
  const Bytes pixels = solid(3, 2, {10, 20, 30, 255});
  k.feed(apc("a=t,f=32,s=3,v=2,i=1,o=z", b64(zlib(pixels))));
  EXPECT_EQ(k.pixels(1), pixels);
  k.feed(apc("a=t,f=100,i=2", b64(png(3, 2, pixels))));
  EXPECT_EQ(k.pixels(2), pixels);
  k.feed(apc("a=t,f=100,i=3,o=z", b64(zlib(png(3, 2, pixels)))));
  EXPECT_EQ(k.pixels(3), pixels);
}

TEST_F(KittyTransmit, ACompressedPictureOfOneColourIsHeldCompactAndNamedByItsPixels) {
  const Bytes pixels = solid(300, 200, {0, 0, 0, 0});
  k.feed(apc("a=t,f=32,s=300,v=200,i=1,o=z", b64(zlib(pixels))));
  const auto& image = k.kitty().id_to_data.at(1);
  EXPECT_EQ(image->byte_len(), pixels.size());
  EXPECT_EQ(image->hash(), blob_store::sha256(pixels));
  // The same picture again shares the stored one.
  k.feed(apc("a=t,f=32,s=300,v=200,i=2,o=z", b64(zlib(pixels))));
  EXPECT_EQ(k.kitty().id_to_data.at(2), image);
  EXPECT_EQ(k.pixels(1), pixels);
}

TEST_F(KittyTransmit, TransmitAndDisplayPlacesTheImageAtTheCursor) {
  // Cells are 10x20 pixels: a 25x30 image covers 3 columns and 2 rows.
  k.feed("\x1b[3;5H");
  k.feed(apc("a=T,f=32,s=25,v=30,i=4", b64(solid(25, 30, {1, 1, 1, 255}))));
  EXPECT_EQ(k.tiles_in_row(2, 4), 3u);
  EXPECT_EQ(k.tiles_in_row(3, 4), 3u);
  EXPECT_EQ(k.tiles_in_row(4, 4), 0u);
  ASSERT_EQ(k.kitty().placements.size(), 1u);
  const auto& [key, info] = *k.kitty().placements.begin();
  EXPECT_EQ(key, (KittyPlacementKey{4, std::nullopt}));
  EXPECT_EQ(info.rows, 2u);
  EXPECT_EQ(info.cols, 3u);
}

TEST_F(KittyTransmit, StoringTwiceUnderOneIdCountsTheLastImageOnly) {
  k.feed(apc("a=t,f=32,s=2,v=2", b64(solid(2, 2, {1, 1, 1, 1}))));
  k.feed(apc("a=t,f=32,s=1,v=1", b64(solid(1, 1, {2, 2, 2, 2}))));
  EXPECT_EQ(k.kitty().used_memory, 4u);
  EXPECT_EQ(k.kitty().id_to_data.count(0), 1u);
}

TEST_F(KittyTransmit, IdsWrapToTheFirstFreeIdAfterTheLargest) {
  const std::string px = b64(solid(1, 1, {1, 2, 3, 4}));
  k.feed(apc("a=t,f=32,s=1,v=1,i=1", px));
  k.feed(apc("a=t,f=32,s=1,v=1,i=4294967295", px));
  k.feed(apc("a=t,f=32,s=1,v=1,I=3", px));
  EXPECT_EQ(k.answers(), "\x1b_GI=3,i=2;OK\x1b\\");
  EXPECT_EQ(k.kitty().max_image_id, 4294967295u);
}

cell::SharedImageData raw_image(std::size_t bytes, std::uint8_t tag) {
  cell::Rgba8 rgba;
  rgba.data.assign(bytes, tag);
  rgba.width = static_cast<std::uint32_t>(bytes / 4);
  rgba.height = 1;
  rgba.hash[0] = tag;  // distinct identities without hashing the bytes
  return std::make_shared<cell::ImageData>(cell::ImageDataType(std::move(rgba)));
}

TEST_F(KittyTransmit, PruningRemovesUnplacedImagesOverTheLimit) {
  constexpr std::size_t kMiB = 1024 * 1024;
  auto& state = k.state();
  state.kitty.record_image(1, raw_image(120 * kMiB, 1));
  state.kitty.record_image(2, raw_image(120 * kMiB, 2));
  state.kitty.record_image(3, raw_image(90 * kMiB, 3));
  EXPECT_EQ(k.kitty().used_memory, 330 * kMiB);
  // Image 1 counts as placed and is kept.
  k.kitty().placements[KittyPlacementKey{1, 5}] = PlacementInfo{0, 1, 1};
  state.kitty.record_image(4, raw_image(4, 4));
  EXPECT_EQ(k.kitty().id_to_data.count(1), 1u);
  EXPECT_EQ(k.kitty().id_to_data.count(2), 0u);
  EXPECT_EQ(k.kitty().id_to_data.count(3), 1u);
  EXPECT_EQ(k.kitty().used_memory, 210 * kMiB + 4);
  EXPECT_TRUE(logged_transmit_message("using 346.03 MB RAM for images, pruned 125.83 MB"));
}

TEST_F(KittyTransmit, AnOversizedChunkedTransmissionIsDiscarded) {
  // Text that is not Base64 is kept as it came and never decoded, which
  // keeps this fast; the limit counts payload text either way.
  const std::string piece(16 * 1024 * 1024, '!');
  for (int i = 0; i < 9; ++i) {
    auto chunk = escape_parser::KittyImage::parse_apc(
        std::string(i == 0 ? "Ga=t,f=32,s=1,v=1,i=1,m=1;" : "Gm=1;") + piece);
    ASSERT_TRUE(chunk);
    ASSERT_TRUE(k.state().kitty.perform(k.state().kitty_context(), std::move(*chunk)));
  }
  EXPECT_TRUE(k.kitty().accumulator.empty());
  EXPECT_TRUE(
      logged_transmit_message("kitty image transmission exceeds 134217728 bytes of payload"));
}

// ---- placements and deletion

class KittyPlacement : public KittyTransmit {
 protected:
  void SetUp() override {
    KittyTransmit::SetUp();
    k.feed(apc("a=t,f=32,s=10,v=20,i=3", b64(solid(10, 20, {5, 5, 5, 255}))));
  }
  std::size_t tiles(std::uint32_t id = 3) {
    std::size_t n = 0;
    for (std::int64_t row = 0; row < 10; ++row) n += k.tiles_in_row(row, id);
    return n;
  }
};

TEST_F(KittyPlacement, PlacingTwiceKeepsOneCopy) {
  k.feed(apc("a=p,i=3"));
  k.feed(apc("a=p,i=3"));
  EXPECT_EQ(tiles(), 1u);
  ASSERT_EQ(k.kitty().placements.size(), 1u);
  EXPECT_EQ(k.kitty().placements.begin()->first, (KittyPlacementKey{3, std::nullopt}));
}

TEST_F(KittyPlacement, PlacementIdsAreRemovedOneByOneOrAll) {
  k.feed(apc("a=p,i=3,p=1"));
  k.feed(apc("a=p,i=3,p=2"));
  EXPECT_EQ(tiles(), 2u);
  k.feed(apc("a=d,d=i,i=3,p=1"));
  EXPECT_EQ(tiles(), 1u);
  EXPECT_EQ(k.kitty().placements.count(KittyPlacementKey{3, 2}), 1u);
  k.feed(apc("a=p,i=3,p=1"));
  k.feed(apc("a=d,d=i,i=3"));
  EXPECT_EQ(tiles(), 0u);
  EXPECT_TRUE(k.kitty().placements.empty());
  EXPECT_EQ(k.kitty().id_to_data.count(3), 1u);
}

TEST_F(KittyPlacement, PlacementErrors) {
  struct Case {
    std::string control;
    std::string message;
  };
  const Case cases[] = {
      {"a=p,I=9", "kitty_img: image_number has no matching image id Some(9) in number_to_id"},
      {"a=p", "kitty_img: no image_id or image_number specified!"},
      {"a=p,i=8", "kitty_img: no matching image id 8 in id_to_data for image_number None"},
  };
  for (const auto& c : cases) {
    test_support::CaptureLogger::instance().clear();
    k.feed(apc(c.control));
    EXPECT_TRUE(logged_transmit_message(c.message)) << c.control;
  }
  EXPECT_TRUE(k.kitty().placements.empty());
}

TEST_F(KittyPlacement, DeleteWithDataFreesTheImage) {
  k.feed(apc("a=p,i=3"));
  k.feed(apc("a=d,d=I,i=3"));
  EXPECT_EQ(tiles(), 0u);
  EXPECT_TRUE(k.kitty().id_to_data.empty());
  EXPECT_EQ(k.kitty().used_memory, 0u);
  k.feed(apc("a=p,i=3"));
  EXPECT_TRUE(logged_transmit_message("no matching image id 3 in id_to_data"));
}

TEST_F(KittyPlacement, DeleteAllWithAndWithoutData) {
  k.feed(apc("a=t,f=32,s=1,v=1,I=6", b64(solid(1, 1, {1, 1, 1, 1}))));
  k.feed(apc("a=p,i=3"));
  k.feed(apc("a=d,d=a"));
  EXPECT_EQ(tiles(), 0u);
  EXPECT_TRUE(k.kitty().placements.empty());
  EXPECT_EQ(k.kitty().id_to_data.size(), 2u);
  k.feed(apc("a=p,i=3"));
  k.feed(apc("a=d,d=A"));
  EXPECT_EQ(tiles(), 0u);
  EXPECT_TRUE(k.kitty().id_to_data.empty());
  EXPECT_TRUE(k.kitty().number_to_id.empty());
  EXPECT_EQ(k.kitty().used_memory, 0u);
}

TEST_F(KittyPlacement, UnhandledDeleteTargetsOnlyWarn) {
  k.feed(apc("a=p,i=3"));
  k.feed(apc("a=d,d=x,x=1"));
  EXPECT_EQ(tiles(), 1u);
  EXPECT_TRUE(logged_transmit_message(
      "unhandled KittyImage::Delete DeleteColumn { x: 1, delete: false } Verbose"));
}

TEST_F(KittyPlacement, AnonymousImagesStack) {
  k.feed(apc("a=T,f=32,s=10,v=20", b64(solid(10, 20, {1, 1, 1, 255}))));
  k.feed("\x1b[H");
  k.feed(apc("a=T,f=32,s=10,v=20", b64(solid(10, 20, {2, 1, 1, 255}))));
  EXPECT_EQ(k.t.cell_attrs(0, 0).images()->size(), 2u);
}

}  // namespace
}  // namespace term::kitty_testing
