// Decoding real files: frame counts, sizes and delays agree with ImageMagick
// (recorded in fixtures.tsv, and checked against `identify` when present),
// and the pixels agree with its composited frames.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cell/image-data.h"
#include "cell/tests/image-test-support.h"
#include "test-support/capture-logger.h"
#include "test-support/command-output.h"

namespace cell {
namespace {

using testing_support::data_path;
using testing_support::read_fixture;
using test_support::command_output;

// One line of fixtures.tsv. The delays are in hundredths of a second. An animation needs one per
// frame, and a still that `identify` reads needs one too, because the identify test looks up a
// delay for each line it prints.
struct FixtureRow {
  std::string name;
  std::size_t frames;
  std::uint32_t width;
  std::uint32_t height;
  std::vector<std::uint64_t> delays_cs;
};

// Fields are split at whitespace, so a fixture name cannot contain a space. The last field is a
// comma list: "10,20,3" becomes {10, 20, 3}. A table that cannot be opened gives no rows rather
// than an error.
std::vector<FixtureRow> fixture_rows() {
  std::ifstream in(data_path("fixtures.tsv"));
  std::vector<FixtureRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    FixtureRow row;
    std::string delays;
    fields >> row.name >> row.frames >> row.width >> row.height >> delays;
    std::istringstream d(delays);
    for (std::string item; std::getline(d, item, ',');) row.delays_cs.push_back(std::stoull(item));
    rows.push_back(row);
  }
  return rows;
}

// Goes by the extension, not the frame count: a table row with one of these endings has to decode
// to AnimRgba8 even if it holds a single frame.
bool is_animation_format(const std::string& name) {
  return name.ends_with(".gif") || name.ends_with(".webp") || name.ends_with(".apng");
}

// The other tests loop over the rows and would pass without checking anything if the table were
// missing or empty. A new fixture row means raising this count.
TEST(CellImageDecode, FixtureTableIsComplete) { EXPECT_EQ(fixture_rows().size(), 9u); }

TEST(CellImageDecode, AgreesWithRecordedIdentify) {
  test_support::CaptureLogger::instance();
  for (const FixtureRow& row : fixture_rows()) {
    SCOPED_TRACE(row.name);
    ImageDataType encoded = ImageDataType::encoded_file(read_fixture(row.name));
    auto dims = encoded.dimensions();
    ASSERT_TRUE(dims.has_value()) << dims.error().to_string();
    EXPECT_EQ(*dims, std::pair(row.width, row.height));

    // decode() is called on an rvalue, so the size has to be asked of `encoded` before this step.
    ImageDataType decoded = std::move(encoded).decode();
    if (is_animation_format(row.name)) {
      const auto* anim = decoded.get_if<AnimRgba8>();
      // ASSERT rather than EXPECT, since the pointer is dereferenced right below.
      ASSERT_NE(anim, nullptr) << decoded.debug_string();
      EXPECT_EQ(anim->frames.size(), row.frames);
      EXPECT_EQ(anim->width, row.width);
      EXPECT_EQ(anim->height, row.height);
      ASSERT_EQ(anim->durations.size(), row.delays_cs.size());
      for (std::size_t i = 0; i < row.delays_cs.size(); ++i) {
        // Hundredths of a second to milliseconds: a recorded 3 must come out as 30 ms.
        EXPECT_EQ(anim->durations[i], FrameDuration::from_millis(row.delays_cs[i] * 10)) << i;
        // Each frame is a full canvas of RGBA, not just the rectangle that changed. Widening the
        // width first keeps the product out of 32-bit arithmetic.
        EXPECT_EQ(anim->frames[i].size(), std::size_t{row.width} * row.height * 4);
      }
      EXPECT_EQ(anim->hashes.size(), row.frames);
    } else {
      const auto* rgba = decoded.get_if<Rgba8>();
      ASSERT_NE(rgba, nullptr) << decoded.debug_string();
      // A format outside the animation list can hold only one picture here, so its row must say
      // so.
      EXPECT_EQ(row.frames, 1u);
      EXPECT_EQ(rgba->width, row.width);
      EXPECT_EQ(rgba->height, row.height);
      EXPECT_EQ(rgba->data.size(), std::size_t{row.width} * row.height * 4);
    }
  }
}

// The recorded table still describes the files, as ImageMagick reads them now.
TEST(CellImageDecode, RecordedTableMatchesIdentify) {
  if (!testing_support::have_imagemagick()) GTEST_SKIP() << "ImageMagick is not installed";
  for (const FixtureRow& row : fixture_rows()) {
    if (row.name.ends_with(".apng")) continue;  // read as a plain PNG by this ImageMagick
    SCOPED_TRACE(row.name);
    // Prints one line per frame: width, height and delay in hundredths of a second. The doubled
    // backslash leaves the \n for identify itself to expand.
    auto out = command_output("/usr/bin/identify -format '%w %h %T\\n' '" + data_path(row.name) + "'");
    ASSERT_TRUE(out.has_value());
    std::istringstream lines(*out);
    std::size_t frames = 0;
    for (std::string line; std::getline(lines, line);) {
      if (line.empty()) continue;
      std::istringstream f(line);
      std::uint32_t w, h;
      std::uint64_t delay;
      f >> w >> h >> delay;
      // Stops before the lookup below would run past the recorded delays, when identify finds more
      // frames than the table has.
      ASSERT_LT(frames, row.delays_cs.size());
      EXPECT_EQ(delay, row.delays_cs[frames]);
      if (frames == 0) {
        // identify gives each frame's own size, and a later GIF frame may cover only part of the
        // canvas, so only the first is held against the recorded size.
        EXPECT_EQ(std::pair(w, h), std::pair(row.width, row.height));
      }
      ++frames;
    }
    // Catches the opposite case, fewer frames than recorded, which the loop alone would let pass.
    EXPECT_EQ(frames, row.frames);
  }
}

// Every decoded frame equals ImageMagick's composited frame, within one step
// of rounding.
TEST(CellImageDecode, PixelsMatchImageMagick) {
  if (!testing_support::have_imagemagick()) GTEST_SKIP() << "ImageMagick is not installed";
  // The animated PNG is not listed, as ImageMagick reads it as a plain one; AnimatedPngComposition
  // checks its pixels by hand.
  for (const char* name : {"still.png", "deep.png", "photo.jpg", "cmyk.jpg", "anim.gif",
                           "one-frame.gif", "anim.webp", "still.webp"}) {
    SCOPED_TRACE(name);
    // -coalesce expands each frame to the full composited canvas, and rgba:- writes them one after
    // another as raw bytes. Joining our frames in order gives the same layout.
    auto reference = command_output("/usr/bin/convert '" + data_path(name) +
                                 "' -coalesce -depth 8 rgba:-");
    ASSERT_TRUE(reference.has_value());
    ImageDataType decoded = ImageDataType::encoded_file(read_fixture(name)).decode();
    std::vector<std::uint8_t> ours;
    if (const auto* anim = decoded.get_if<AnimRgba8>()) {
      for (const auto& frame : anim->frames) ours.insert(ours.end(), frame.begin(), frame.end());
    } else {
      ours = decoded.get_if<Rgba8>()->data;
    }
    // The loop below indexes both buffers with one counter, so unequal sizes must end the test
    // here.
    ASSERT_EQ(ours.size(), reference->size());
    int worst = 0;
    // i - i % 4 + 3 is the alpha byte of the pixel that holds byte i: for i = 5 it is 5 - 1 + 3 =
    // 7. Alpha bytes themselves are compared in every case, and colours are skipped only when both
    // sides are fully transparent.
    for (std::size_t i = 0; i < ours.size(); ++i) {
      // Fully transparent pixels may carry any colour.
      if (i % 4 != 3 && ours[i - i % 4 + 3] == 0 &&
          static_cast<std::uint8_t>((*reference)[i - i % 4 + 3]) == 0) {
        continue;
      }
      // The reference holds chars, which may be signed: without the cast a byte of 200 could read
      // as -56 and give a false difference.
      worst = std::max(worst, std::abs(int{ours[i]} - int{static_cast<std::uint8_t>((*reference)[i])}));
    }
    EXPECT_LE(worst, 1);
  }
}

// Follows three frames through blending and disposal at chosen points, with the expected colours
// written out instead of taken from another program.
TEST(CellImageDecode, AnimatedPngComposition) {
  ImageDataType decoded = ImageDataType::encoded_file(read_fixture("anim.apng")).decode();
  const auto* anim = decoded.get_if<AnimRgba8>();
  ASSERT_NE(anim, nullptr);
  ASSERT_EQ(anim->frames.size(), 3u);
  auto pixel = [&](std::size_t frame, std::size_t x, std::size_t y) {
    // The canvas is 4 pixels wide, so (2, 1) starts at byte (1 * 4 + 2) * 4 = 24.
    const std::uint8_t* p = anim->frames[frame].data() + (y * 4 + x) * 4;
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  const std::vector<int> red{255, 0, 0, 255}, clear{0, 0, 0, 0}, green{0, 255, 0, 255};
  EXPECT_EQ(pixel(0, 1, 1), red);
  // Half-transparent blue blended over red.
  EXPECT_EQ(pixel(1, 1, 1), (std::vector<int>{127, 0, 128, 255}));
  // Outside the blue square the first frame must show through unchanged.
  EXPECT_EQ(pixel(1, 0, 0), red);
  // The blue square was disposed to transparent; green replaced its corner.
  EXPECT_EQ(pixel(2, 1, 1), clear);
  // (2, 2) and (3, 3) lie in the green corner, while (0, 3) was touched by neither square and
  // keeps its red.
  EXPECT_EQ(pixel(2, 2, 2), green);
  EXPECT_EQ(pixel(2, 3, 3), green);
  EXPECT_EQ(pixel(2, 0, 3), red);
  EXPECT_EQ(anim->durations[0], FrameDuration::from_millis(100));
  // A numerator of 3 over 100 gives 30 ms.
  EXPECT_EQ(anim->durations[2], FrameDuration::from_millis(30));  // denominator 0 means 100
}

// Full cyan ink is RGB 0, 255, 255, so inks read the wrong way round would show at once. JPEG is
// lossy, hence the margin of 2; alpha is not stored in the file and must be exactly opaque.
TEST(CellImageDecode, CmykJpegColours) {
  ImageDataType decoded = ImageDataType::encoded_file(read_fixture("cmyk.jpg")).decode();
  const auto* rgba = decoded.get_if<Rgba8>();
  ASSERT_NE(rgba, nullptr);
  EXPECT_LE(rgba->data[0], 2);  // cyan
  EXPECT_GE(rgba->data[1], 253);
  EXPECT_GE(rgba->data[2], 253);
  EXPECT_EQ(rgba->data[3], 255);
}

TEST(CellImageDecode, TruncatedPngStaysEncodedWithoutLog) {
  auto& logger = test_support::CaptureLogger::instance();
  // Empties the shared logger, so that the records taken later come from this decode and not from
  // an earlier test.
  logger.take();
  auto bytes = read_fixture("truncated.png");
  ImageDataType decoded = ImageDataType::encoded_file(bytes).decode();
  ASSERT_NE(decoded.get_if<EncodedFile>(), nullptr);
  EXPECT_EQ(decoded.get_if<EncodedFile>()->data, bytes);
  EXPECT_TRUE(logger.take().empty());
  // The header is intact, so its size is still known.
  EXPECT_EQ(decoded.dimensions(), (std::pair<std::uint32_t, std::uint32_t>(5, 3)));
}

TEST(CellImageDecode, NotAnImageWarnsOnce) {
  auto& logger = test_support::CaptureLogger::instance();
  logger.take();
  auto bytes = read_fixture("not-an-image.bin");
  ImageDataType decoded = ImageDataType::encoded_file(bytes).decode();
  ASSERT_NE(decoded.get_if<EncodedFile>(), nullptr);
  EXPECT_EQ(decoded.get_if<EncodedFile>()->data, bytes);
  auto records = logger.take();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, logging::Level::Warn);
  EXPECT_EQ(records[0].target, "corvane_cell::image");
  EXPECT_EQ(records[0].message,
            "Unable to decode raw image data: The image format could not be determined");
  // The records were taken before this call, so the count of one covers decode() alone. The size
  // query reports the same reason as an error value.
  auto dims = decoded.dimensions();
  ASSERT_FALSE(dims.has_value());
  EXPECT_EQ(dims.error().to_string(), "The image format could not be determined");
}

TEST(CellImageDecode, TruncatedGifFallsBackToFirstFrame) {
  auto& logger = test_support::CaptureLogger::instance();
  logger.take();
  ImageDataType decoded = ImageDataType::encoded_file(read_fixture("truncated.gif")).decode();
  auto records = logger.take();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, logging::Level::Error);
  EXPECT_TRUE(records[0].message.starts_with("Unable to parse animated gif: GIF: "));
  // Only the two ends of the message are fixed; the GIF decoder's own wording in between is left
  // open.
  EXPECT_TRUE(records[0].message.ends_with(", trying as single frame"));
  // The fallback gives a plain Rgba8, unlike an intact GIF of one frame, which stays an AnimRgba8.
  const auto* rgba = decoded.get_if<Rgba8>();
  ASSERT_NE(rgba, nullptr) << decoded.debug_string();
  EXPECT_EQ(rgba->width, 4u);
  EXPECT_EQ(rgba->data[0], 255);  // the first frame is red
}

TEST(CellImageDecode, OneFrameGifIsAnAnimation) {
  ImageDataType decoded = ImageDataType::encoded_file(read_fixture("one-frame.gif")).decode();
  const auto* anim = decoded.get_if<AnimRgba8>();
  ASSERT_NE(anim, nullptr);
  EXPECT_EQ(anim->frames.size(), 1u);
}

// Every prefix and many single-byte corruptions of every fixture decode
// without a crash and keep their bytes when they cannot be decoded.
TEST(CellImageDecode, DamagedFilesNeverCrash) {
  auto& logger = test_support::CaptureLogger::instance();
  for (const FixtureRow& row : fixture_rows()) {
    const auto bytes = read_fixture(row.name);
    // Starts with the empty file and stops one byte short of the whole. A prefix that does decode
    // is accepted as it is.
    for (std::size_t len = 0; len < bytes.size(); ++len) {
      std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<long>(len));
      ImageDataType decoded = ImageDataType::encoded_file(prefix).decode();
      if (const auto* file = decoded.get_if<EncodedFile>()) {
        EXPECT_EQ(file->data, prefix);
      }
      (void)ImageDataType::encoded_file(prefix).dimensions();
    }
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      std::vector<std::uint8_t> flipped = bytes;
      // The mask changes with the position and wraps at 256: 0x5a at byte 0, 0x5b at byte 1.
      flipped[at] ^= static_cast<std::uint8_t>(0x5a + at);
      (void)ImageDataType::encoded_file(flipped).decode();
      (void)ImageDataType::encoded_file(flipped).dimensions();
    }
  }
  // Drops whatever the damaged files logged, so it does not pile up for later tests.
  logger.take();
}

}  // namespace
}  // namespace cell
