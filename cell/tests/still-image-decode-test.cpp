// The still formats beyond PNG, JPEG, GIF and WebP: one photo converted by
// ImageMagick (QOI: by qoiconv) into each (scripts/make-still-image-fixtures)
// decodes to the photo's size and pixels; OpenEXR files written here through
// the OpenEXR library do too; damaged files give errors, never crashes, and the bound on
// decoded bytes holds for each format.

#include <ImfHeader.h>
#include <ImfIO.h>
#include <ImfRgbaFile.h>
#include <ImfTiledRgbaFile.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "cell/image-codec.h"
#include "cell/image-data.h"
#include "cell/tests/image-test-support.h"
#include "test-support/capture-logger.h"
#include "test-support/command-output.h"

namespace cell {
namespace {

using image_codec::Format;
using testing_support::read_fixture;

std::vector<std::uint8_t> still_fixture(const std::string& name) {
  return read_fixture("still/" + name);
}

const Rgba8& photo() {
  static const ImageDataType decoded =
      ImageDataType::encoded_file(still_fixture("photo.png")).decode();
  const auto* rgba = decoded.get_if<Rgba8>();
  if (rgba == nullptr) throw std::runtime_error("photo.png does not decode");
  return *rgba;
}

// The largest difference of any channel; colours of pixels that are fully
// transparent in both are not compared.
int worst_difference(std::span<const std::uint8_t> ours, std::span<const std::uint8_t> theirs) {
  int worst = 0;
  for (std::size_t i = 0; i < ours.size(); ++i) {
    const std::size_t alpha = i - i % 4 + 3;
    if (i % 4 != 3 && ours[alpha] == 0 && theirs[alpha] == 0) continue;
    worst = std::max(worst, std::abs(int{ours[i]} - int{theirs[i]}));
  }
  return worst;
}

// The tone mapping of linear-light formats applied to the photo's values:
// each encoded with a gamma of 2.2. (ImageMagick writes the photo's sRGB
// values into a Radiance file as they are, marked with their gamma, which
// the decoder does not read.)
std::vector<std::uint8_t> tone_mapped(std::span<const std::uint8_t> values) {
  std::vector<std::uint8_t> out(values.begin(), values.end());
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (i % 4 == 3) continue;
    out[i] = static_cast<std::uint8_t>(std::lround(std::pow(values[i] / 255.0, 1 / 2.2) * 255));
  }
  return out;
}

// The photo with its top left 16x12 pixels made transparent, as the
// fixtures with a transparent corner have it.
std::vector<std::uint8_t> with_clear_corner(std::vector<std::uint8_t> rgba) {
  for (std::size_t y = 0; y < 12; ++y) {
    for (std::size_t x = 0; x < 16; ++x) rgba[(y * 64 + x) * 4 + 3] = 0;
  }
  return rgba;
}

TEST(StillImageDecode, EveryFormatGivesThePhoto) {
  enum class Expected { Photo, ToneMapped, ClearCorner };
  struct Case {
    const char* name;
    Format format;
    Expected expected;
    int tolerance;
  };
  using enum Expected;
  const Case cases[] = {
      {"photo.tif", Format::Tiff, Photo, 0},    {"photo-lzw.tif", Format::Tiff, Photo, 0},
      {"photo-24.bmp", Format::Bmp, Photo, 0},  {"photo-32.bmp", Format::Bmp, Photo, 0},
      {"photo.ico", Format::Ico, Photo, 0},     {"photo.tga", Format::Tga, Photo, 0},
      {"photo.pnm", Format::Pnm, Photo, 0},     {"photo-bottom-up.tga", Format::Tga, Photo, 0},
      {"photo.qoi", Format::Qoi, Photo, 0},     {"photo-alpha.qoi", Format::Qoi, ClearCorner, 0},
      {"photo-plain.ppm", Format::Pnm, Photo, 0}, {"photo-16.ppm", Format::Pnm, Photo, 0},
      // RGBE keeps 8 bits of mantissa per pixel.
      {"photo.hdr", Format::Hdr, ToneMapped, 2},
  };
  const std::vector<std::uint8_t> mapped_photo = tone_mapped(photo().data);
  const std::vector<std::uint8_t> clear_corner = with_clear_corner(photo().data);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bytes = still_fixture(c.name);
    EXPECT_EQ(image_codec::detect_format(bytes), c.format);
    ImageDataType encoded = ImageDataType::encoded_file(bytes);
    EXPECT_EQ(encoded.dimensions(), (std::pair<std::uint32_t, std::uint32_t>(64, 48)));
    ImageDataType decoded = std::move(encoded).decode();
    const auto* rgba = decoded.get_if<Rgba8>();
    ASSERT_NE(rgba, nullptr) << decoded.debug_string() << " "
                             << image_codec::decode_still(bytes, {}).error().message;
    ASSERT_EQ(rgba->width, 64u);
    ASSERT_EQ(rgba->height, 48u);
    ASSERT_EQ(rgba->data.size(), photo().data.size());
    const std::vector<std::uint8_t>& expected = c.expected == Photo        ? photo().data
                                                : c.expected == ToneMapped ? mapped_photo
                                                                           : clear_corner;
    EXPECT_LE(worst_difference(rgba->data, expected), c.tolerance);
  }
}

// ImageMagick's own reading of each file, the 16-colour icon with its
// transparent corner among them. (It reads bottom-up TGA rows upside down.)
TEST(StillImageDecode, PixelsMatchImageMagick) {
  if (!testing_support::have_imagemagick()) GTEST_SKIP() << "ImageMagick is not installed";
  struct Case {
    const char* name;
    const char* options;
  };
  const Case cases[] = {
      {"photo.tif", ""},     {"photo-lzw.tif", ""}, {"photo-24.bmp", ""}, {"photo-32.bmp", ""},
      {"photo.ico", ""},     {"photo-16.ico", ""},  {"photo.tga", ""},    {"photo.pnm", ""},
      {"photo-plain.ppm", ""}, {"photo-plain.pgm", ""}, {"photo-plain.pbm", ""},
      {"photo.pbm", ""},       {"photo-16.ppm", ""},
      // ImageMagick takes Radiance values as linear light and gives them out
      // through the sRGB curve. Named sRGB, they come out as stored; its gamma
      // of 2.2 then maps them as the decoder does.
      {"photo.hdr", "-set colorspace sRGB -gamma 2.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto reference = test_support::command_output(
        "/usr/bin/convert '" + testing_support::data_path(std::string("still/") + c.name) + "' " +
        c.options + " -depth 8 rgba:-");
    ASSERT_TRUE(reference.has_value());
    auto still = image_codec::decode_still(still_fixture(c.name), {});
    ASSERT_TRUE(still.has_value()) << still.error().message;
    ASSERT_EQ(still->rgba.size(), reference->size());
    const std::span<const std::uint8_t> theirs(
        reinterpret_cast<const std::uint8_t*>(reference->data()), reference->size());
    EXPECT_LE(worst_difference(still->rgba, theirs), 1);
  }
  // The corner is transparent through the icon's mask, the rest opaque.
  auto icon = image_codec::decode_still(still_fixture("photo-16.ico"), {});
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->rgba[3], 0);
  EXPECT_EQ(icon->rgba[(11 * 64 + 15) * 4 + 3], 0);
  EXPECT_EQ(icon->rgba[(12 * 64 + 16) * 4 + 3], 255);
}

// An in-memory file for the OpenEXR writer.
class MemoryOut final : public Imf::OStream {
 public:
  MemoryOut() : Imf::OStream("memory") {}
  void write(const char c[], int n) override {
    if (position_ + static_cast<std::size_t>(n) > bytes.size()) bytes.resize(position_ + n);
    std::memcpy(bytes.data() + position_, c, static_cast<std::size_t>(n));
    position_ += static_cast<std::size_t>(n);
  }
  std::uint64_t tellp() override { return position_; }
  void seekp(std::uint64_t position) override { position_ = position; }

  std::vector<std::uint8_t> bytes;

 private:
  std::size_t position_ = 0;
};

// The photo as linear-light half floats, its data window starting at
// `origin`, with the given alpha, in scan lines or tiles of 16.
std::vector<std::uint8_t> photo_as_exr(Imath::V2i origin, float alpha, bool tiled) {
  const Rgba8& p = photo();
  const Imath::Box2i window(origin, origin + Imath::V2i(static_cast<int>(p.width) - 1,
                                                        static_cast<int>(p.height) - 1));
  Imf::Header header(window, window);
  std::vector<Imf::Rgba> pixels(std::size_t{p.width} * p.height);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    auto linear = [&](int c) {
      return static_cast<float>(std::pow(p.data[i * 4 + c] / 255.0, 2.2));
    };
    pixels[i] = Imf::Rgba(linear(0), linear(1), linear(2), alpha);
  }
  MemoryOut out;
  const Imf::Rgba* base = pixels.data() - origin.x - std::ptrdiff_t{origin.y} * p.width;
  if (tiled) {
    Imf::TiledRgbaOutputFile file(out, header, Imf::WRITE_RGBA, 16, 16, Imf::ONE_LEVEL);
    file.setFrameBuffer(base, 1, p.width);
    file.writeTiles(0, file.numXTiles() - 1, 0, file.numYTiles() - 1);
  } else {
    Imf::RgbaOutputFile file(out, header, Imf::WRITE_RGBA);
    file.setFrameBuffer(base, 1, p.width);
    file.writePixels(static_cast<int>(p.height));
  }
  return out.bytes;
}

TEST(StillImageDecode, OpenExrGivesThePhoto) {
  struct Case {
    const char* name;
    Imath::V2i origin;
    float alpha;
    bool tiled;
  };
  const Case cases[] = {
      {"scan lines", {0, 0}, 1.0f, false},
      {"data window away from the origin", {-5, 7}, 1.0f, false},
      {"half transparent", {0, 0}, 0.5f, false},
      {"tiles", {3, 2}, 1.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bytes = photo_as_exr(c.origin, c.alpha, c.tiled);
    EXPECT_EQ(image_codec::detect_format(bytes), Format::OpenExr);
    ImageDataType encoded = ImageDataType::encoded_file(bytes);
    EXPECT_EQ(encoded.dimensions(), (std::pair<std::uint32_t, std::uint32_t>(64, 48)));
    ImageDataType decoded = std::move(encoded).decode();
    const auto* rgba = decoded.get_if<Rgba8>();
    ASSERT_NE(rgba, nullptr) << decoded.debug_string();
    std::vector<std::uint8_t> expected = photo().data;
    for (std::size_t i = 3; i < expected.size(); i += 4) {
      expected[i] = static_cast<std::uint8_t>(std::lround(c.alpha * 255));
    }
    // Half floats keep 11 bits of mantissa.
    EXPECT_LE(worst_difference(rgba->data, expected), 1);
  }
}

TEST(StillImageDecode, IconsTakeTheirLargestEntryPngOrBitmap) {
  // A directory of two entries: the photo as PNG (64x48) and a 16x16 bitmap
  // entry cut from the 16-colour icon's, listed first.
  const auto png = still_fixture("photo.png");
  const auto small_icon = still_fixture("photo-16.ico");
  const std::uint32_t bitmap_size = small_icon[14] | (small_icon[15] << 8) |
                                    (small_icon[16] << 16) | (small_icon[17] << 24);
  const std::uint32_t bitmap_at = small_icon[18] | (small_icon[19] << 8);
  std::vector<std::uint8_t> icon = {0, 0, 1, 0, 2, 0};
  auto entry = [&](std::uint8_t w, std::uint8_t h, std::uint16_t bits, std::uint32_t size,
                   std::uint32_t offset) {
    const std::uint8_t e[16] = {w, h, 0, 0, 1, 0, static_cast<std::uint8_t>(bits), 0,
                                static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                                static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24),
                                static_cast<std::uint8_t>(offset), static_cast<std::uint8_t>(offset >> 8),
                                static_cast<std::uint8_t>(offset >> 16), static_cast<std::uint8_t>(offset >> 24)};
    icon.insert(icon.end(), e, e + 16);
  };
  const std::uint32_t first = 6 + 2 * 16;
  entry(64, 48, 4, bitmap_size, first);
  entry(64, 48, 32, static_cast<std::uint32_t>(png.size()), first + bitmap_size);
  icon.insert(icon.end(), small_icon.begin() + bitmap_at, small_icon.begin() + bitmap_at + bitmap_size);
  icon.insert(icon.end(), png.begin(), png.end());

  ASSERT_EQ(image_codec::detect_format(icon), Format::Ico);
  auto still = image_codec::decode_still(icon, {});
  ASSERT_TRUE(still.has_value()) << still.error().message;
  EXPECT_EQ(still->width, 64u);
  EXPECT_EQ(still->height, 48u);
  EXPECT_EQ(worst_difference(still->rgba, photo().data), 0);

  // An entry that reaches past the end of the file.
  std::vector<std::uint8_t> broken = icon;
  broken[6 + 16 + 8] = 0xff;
  broken[6 + 16 + 9] = 0xff;
  auto refused = image_codec::decode_still(broken, {});
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().message, "icon image 1 lies outside the file");
}

TEST(StillImageDecode, SignaturesNameTheFormat) {
  using namespace std::string_view_literals;
  struct Case {
    std::string_view bytes;
    std::optional<Format> format;
  };
  const Case cases[] = {
      {"II*\0rest"sv, Format::Tiff},
      {"MM\0*rest"sv, Format::Tiff},
      {"II+\0rest"sv, Format::Tiff},
      {"\x76\x2f\x31\x01rest"sv, Format::OpenExr},
      {"#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n"sv, Format::Hdr},
      {"#?RGBE\n"sv, Format::Hdr},
      {"P6\n64 48\n255\n"sv, Format::Pnm},
      {"P5 1 1 255 "sv, Format::Pnm},
      {"P3\n1 1\n255\n0 0 0\n"sv, Format::Pnm},
      {"P4\n8 1\n\xff"sv, Format::Pnm},
      {"P1 1 1 0"sv, Format::Pnm},
      {"P7\nWIDTH 1\n"sv, std::nullopt},  // PAM
      {"P8\n1 1\n"sv, std::nullopt},
      {"P36 1 1\n"sv, std::nullopt},
      {"qoif\0\0\0\x40\0\0\0\x30\3\0"sv, Format::Qoi},
      {"qoi"sv, std::nullopt},
      {"\0\0\1\0\1\0"sv, Format::Ico},
      {"\0\0\1\0\0\0"sv, std::nullopt},  // no images
      {"\0\0\2\0\1\0"sv, std::nullopt},  // a cursor
      {"BM\0\0\0\0\0\0\0\0\0\0\0\0\x28\0\0\0"sv, Format::Bmp},
      {"BM\0\0\0\0\0\0\0\0\0\0\0\0\x29\0\0\0"sv, std::nullopt},
      // TGA: true colour 24 bit, 2 x 1.
      {"\0\0\2\0\0\0\0\0\0\0\0\0\2\0\1\0\x18\0"sv, Format::Tga},
      {"\0\0\2\0\0\0\0\0\0\0\0\0\2\0\1\0\x17\0"sv, std::nullopt},  // depth 23
      {"\0\0\2\0\0\0\0\0\0\0\0\0\0\0\1\0\x18\0"sv, std::nullopt},  // width 0
      {"\0\0\1\0\0\0\0\0\0\0\0\0\2\0\1\0\x08\0"sv, std::nullopt},  // mapped, no map
      {"\0\1\1\0\0\2\0\x18\0\0\0\0\2\0\1\0\x08\0"sv, Format::Tga},
      {"\0\0\2\0\0\0\0\0\0\0\0\0\2\0\1\0\x18\xc0"sv, std::nullopt},  // interleaved
  };
  for (const Case& c : cases) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(c.bytes.data()),
                                              c.bytes.size());
    EXPECT_EQ(image_codec::detect_format(bytes), c.format) << testing::PrintToString(c.bytes);
  }
  // The fixture that is no image stays unknown.
  EXPECT_EQ(image_codec::detect_format(read_fixture("not-an-image.bin")), std::nullopt);
}

std::vector<std::uint8_t> replaced(std::vector<std::uint8_t> bytes, std::string_view from,
                                   std::string_view to) {
  const std::string text(bytes.begin(), bytes.end());
  const std::size_t at = text.find(from);
  if (at == std::string::npos) throw std::runtime_error("no " + std::string(from));
  std::string changed = text.substr(0, at) + std::string(to) + text.substr(at + from.size());
  return {changed.begin(), changed.end()};
}

void put_le(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A little-endian TIFF whose width and length tags say `width` and `height`.
std::vector<std::uint8_t> tiff_claiming(std::vector<std::uint8_t> bytes, std::uint32_t width,
                                        std::uint32_t height) {
  const std::uint32_t ifd = bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (bytes[7] << 24);
  const std::uint32_t count = bytes[ifd] | (bytes[ifd + 1] << 8);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t at = ifd + 2 + i * 12;
    const std::uint32_t tag = bytes[at] | (bytes[at + 1] << 8);
    if (tag != 256 && tag != 257) continue;
    put_le(bytes, at + 2, 4, 2);  // LONG
    put_le(bytes, at + 4, 1, 4);
    put_le(bytes, at + 8, tag == 256 ? width : height, 4);
  }
  return bytes;
}

// An OpenEXR file whose data window attribute says `width` x `height` from
// the origin; its line offsets and pixels stay those of the real file.
std::vector<std::uint8_t> exr_claiming(std::vector<std::uint8_t> bytes, std::uint32_t width,
                                       std::uint32_t height) {
  const std::string_view attribute("dataWindow\0box2i\0\x10\0\0\0", 21);
  const std::string text(bytes.begin(), bytes.end());
  const std::size_t at = text.find(attribute);
  if (at == std::string::npos) throw std::runtime_error("no data window");
  const std::size_t box = at + attribute.size();
  put_le(bytes, box, 0, 4);
  put_le(bytes, box + 4, 0, 4);
  put_le(bytes, box + 8, width - 1, 4);
  put_le(bytes, box + 12, height - 1, 4);
  return bytes;
}

// Headers that promise more than 1 GiB of pixels are refused before any
// pixel is read; a file within the bound is refused by a smaller one.
TEST(StillImageDecode, TheBoundOnDecodedBytesHolds) {
  std::vector<std::uint8_t> bmp = still_fixture("photo-24.bmp");
  put_le(bmp, 18, 40000, 4);
  put_le(bmp, 22, 40000, 4);
  std::vector<std::uint8_t> tga = still_fixture("photo.tga");
  put_le(tga, 12, 60000, 2);
  put_le(tga, 14, 60000, 2);
  std::vector<std::uint8_t> icon = still_fixture("photo.ico");
  const std::uint32_t bitmap_at = icon[18] | (icon[19] << 8);
  put_le(icon, bitmap_at + 4, 40000, 4);
  put_le(icon, bitmap_at + 8, 80000, 4);
  // The widest the library takes: its buffers of 16 lines would be 2 GiB.
  const auto wide_exr = exr_claiming(photo_as_exr({0, 0}, 1.0f, false), (1 << 24) - 1, 48);
  const std::pair<const char*, std::vector<std::uint8_t>> huge[] = {
      {"bmp", bmp},
      {"tga", tga},
      {"icon", icon},
      {"pnm", replaced(still_fixture("photo.pnm"), "64 48", "40000 40000")},
      {"plain pnm", replaced(still_fixture("photo-plain.ppm"), "64 48", "40000 40000")},
      // Within the bound as RGBA, but not the library's row of a pointer and
      // three samples a pixel.
      {"wide pnm", replaced(still_fixture("photo.pnm"), "64 48", "40000000 1")},
      // Floats while decoding: a quarter of the bound for the result.
      {"hdr", replaced(still_fixture("photo.hdr"), "-Y 48 +X 64", "-Y 9000 +X 9000")},
      {"tiff", tiff_claiming(still_fixture("photo.tif"), 40000, 40000)},
      {"lzw tiff", tiff_claiming(still_fixture("photo-lzw.tif"), 40000, 40000)},
      {"exr", exr_claiming(photo_as_exr({0, 0}, 1.0f, false), 40000, 40000)},
      {"tiled exr", exr_claiming(photo_as_exr({0, 0}, 1.0f, true), 40000, 40000)},
      {"wide exr", wide_exr},
      {"qoi", replaced(still_fixture("photo.qoi"), std::string_view("\0\0\0\x40\0\0\0\x30", 8),
                       std::string_view("\0\0\x9c\x40\0\0\x9c\x40", 8))},
  };
  auto& logger = test_support::CaptureLogger::instance();
  for (const auto& [name, bytes] : huge) {
    SCOPED_TRACE(name);
    auto still = image_codec::decode_still(bytes, {});
    ASSERT_FALSE(still.has_value());
    EXPECT_TRUE(still.error().limit_exceeded) << still.error().message;
    logger.take();
    ImageDataType decoded = ImageDataType::encoded_file(bytes).decode();
    ASSERT_NE(decoded.get_if<EncodedFile>(), nullptr);
    EXPECT_EQ(decoded.get_if<EncodedFile>()->data, bytes);
  }
  logger.take();
  // The size of such a file is still told, from its header alone.
  EXPECT_EQ(ImageDataType::encoded_file(wide_exr).dimensions(),
            (std::pair<std::uint32_t, std::uint32_t>((1 << 24) - 1, 48)));

  const image_codec::Limits small{.max_frames = 1, .max_bytes = 64 * 48 * 4 - 1};
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
  for (const char* name : {"photo.tif", "photo-lzw.tif", "photo-24.bmp", "photo-32.bmp",
                           "photo.ico", "photo-16.ico", "photo.tga", "photo.pnm", "photo.hdr",
                           "photo.qoi", "photo-plain.ppm"}) {
    files.emplace_back(name, still_fixture(name));
  }
  files.emplace_back("exr", photo_as_exr({0, 0}, 1.0f, false));
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    auto still = image_codec::decode_still(bytes, small);
    ASSERT_FALSE(still.has_value());
    EXPECT_TRUE(still.error().limit_exceeded) << still.error().message;
  }
}

// Prefixes and single-byte corruptions of every file decode without a crash;
// what cannot be decoded keeps its bytes. A cut file is an error unless all
// its pixels are there.
TEST(StillImageDecode, DamagedFilesNeverCrash) {
  auto& logger = test_support::CaptureLogger::instance();
  std::vector<std::vector<std::uint8_t>> files;
  for (const char* name : {"photo.tif", "photo-lzw.tif", "photo-24.bmp", "photo-32.bmp",
                           "photo.ico", "photo-16.ico", "photo.tga", "photo.pnm", "photo.hdr",
                           "photo.qoi", "photo-alpha.qoi", "photo-plain.ppm", "photo-plain.pgm",
                           "photo-plain.pbm", "photo.pbm", "photo-16.ppm"}) {
    files.push_back(still_fixture(name));
  }
  files.push_back(photo_as_exr({0, 0}, 1.0f, false));
  files.push_back(photo_as_exr({0, 0}, 1.0f, true));
  for (const auto& bytes : files) {
    // Every place in the first and last 128 bytes (headers; TIFF keeps its
    // directory at the end), and 60 between.
    const auto whole = image_codec::decode_still(bytes, {});
    ASSERT_TRUE(whole.has_value());
    std::vector<std::size_t> places;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      if (at < 128 || bytes.size() - at <= 128 || at % (bytes.size() / 60) == 0) {
        places.push_back(at);
      }
    }
    for (const std::size_t len : places) {
      std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<long>(len));
      // TIFF keeps tag values after the pixels; without them the pixels are
      // still whole.
      auto cut = image_codec::decode_still(prefix, {});
      if (cut) {
        EXPECT_EQ(cut->rgba, whole->rgba) << len << " bytes";
      }
      ImageDataType decoded = ImageDataType::encoded_file(prefix).decode();
      if (const auto* file = decoded.get_if<EncodedFile>()) {
        EXPECT_EQ(file->data, prefix);
      }
      (void)ImageDataType::encoded_file(prefix).dimensions();
    }
    for (const std::size_t at : places) {
      for (std::uint8_t flip : {std::uint8_t{0xff}, static_cast<std::uint8_t>(0x5a + at)}) {
        std::vector<std::uint8_t> damaged = bytes;
        damaged[at] ^= flip;
        ImageDataType decoded = ImageDataType::encoded_file(damaged).decode();
        if (const auto* file = decoded.get_if<EncodedFile>()) {
          EXPECT_EQ(file->data, damaged);
        }
        (void)ImageDataType::encoded_file(damaged).dimensions();
      }
    }
  }
  logger.take();
}

std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t length) {
  bytes.resize(length);
  return bytes;
}

std::vector<std::uint8_t> with_byte(std::vector<std::uint8_t> bytes, std::size_t at,
                                    std::uint8_t value) {
  bytes[at] = value;
  return bytes;
}

// What the decoders say of a file's faults: the texts of QOI's and of the
// bounds here, the gist of libnetpbm's.
TEST(StillImageDecode, DamagedFilesNameTheirFault) {
  const auto qoi = still_fixture("photo.qoi");
  const auto plain = still_fixture("photo-plain.ppm");
  const auto raw = still_fixture("photo.pnm");
  const auto bits = still_fixture("photo.pbm");
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string_view fault;
  };
  const Case cases[] = {
      {"qoi header cut", cut(qoi, 10), "QOI: the header is truncated"},
      {"qoi pixels cut", cut(qoi, qoi.size() / 2), "QOI: pixel data is truncated"},
      {"qoi end marker cut", cut(qoi, qoi.size() - 8), "QOI: pixel data is truncated"},
      {"qoi end marker wrong", with_byte(qoi, qoi.size() - 1, 2),
       "QOI: the end marker does not follow the pixels"},
      {"qoi channels", with_byte(qoi, 12, 5), "QOI: 5 channels"},
      {"qoi colour space", with_byte(qoi, 13, 2), "QOI: colour space 2"},
      {"qoi width", with_byte(qoi, 7, 0), "image has zero size 0x48"},
      {"plain pnm cut", cut(plain, plain.size() / 2), "PNM: EOF"},
      {"plain pnm sample too large", replaced(plain, "255\n117 ", "255\n300 "), "value 300"},
      {"plain pnm maxval 0", replaced(plain, "255\n", "0\n"), "PNM: maxval"},
      {"plain pnm width missing", cut(plain, 4), "PNM: EOF"},
      {"raw pnm cut", cut(raw, raw.size() - 1), "PNM: End of file"},
      {"raw pnm short by rows", replaced(raw, "64 48", "64 4800"), "PNM: pixel data is truncated"},
      {"pam", replaced(raw, "P6", "P7"), "The image format could not be determined"},
      {"bit map cut", cut(bits, bits.size() - 1), "PNM: EOF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto still = image_codec::decode_still(c.bytes, {});
    ASSERT_FALSE(still.has_value());
    EXPECT_THAT(still.error().message, testing::HasSubstr(c.fault));
    EXPECT_FALSE(still.error().limit_exceeded);
  }
}

// libnetpbm keeps its fault handling in globals; decodes on several threads
// at once each get their own result.
TEST(StillImageDecode, PnmDecodesOnManyThreads) {
  const auto good = still_fixture("photo-plain.ppm");
  const auto bad = cut(good, good.size() / 2);
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 20; ++i) {
        auto whole = image_codec::decode_still(good, {});
        auto broken = image_codec::decode_still(bad, {});
        if (!whole || whole->rgba != photo().data) ++wrong;
        if (broken || broken.error().message != "PNM: EOF / read error reading a byte") ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace cell
