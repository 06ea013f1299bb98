// Loading background layers: gradients and colours rendered at the layer's
// size and shared through the process cache, files read once per change,
// the sizes gradients cannot take, and the sweep after a reload.

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "gui/background/background-layers.h"
#include "test-support/capture-logger.h"
#include "test-support/temp-dir.h"

namespace gui::background {
namespace {

using config::BackgroundSize;
using config::Dimension;

// Black to white with noise 0, because noise is random and exact pixel values could not be
// expected with it. Both sides get a length, 100 percent of the window, as a gradient has no size
// of its own.
config::BackgroundLayer gradient_layer(config::GradientOrientation orientation) {
  config::Gradient gradient;
  gradient.orientation = orientation;
  gradient.colors = {"#000000", "#ffffff"};
  gradient.noise = 0;
  config::BackgroundLayer layer;
  layer.source = config::BackgroundSource(gradient);
  layer.width = BackgroundSize::of(Dimension::percent(1.0f));
  layer.height = BackgroundSize::of(Dimension::percent(1.0f));
  return layer;
}

// The file need not hold a real picture: loading keeps its bytes undecoded, so the tests write
// short words into .png files.
config::Config with_file_layer(const std::filesystem::path& path) {
  config::BackgroundLayer layer;
  layer.source = config::BackgroundSource(config::ImageFileSourceWrap{{path, 1.0f}});
  config::Config config;
  config.background = {layer};
  return config;
}

// Answers {0, 0} for an image that is not a plain Rgba8 frame, so a wrong kind of image fails the
// size comparison instead of dereferencing null.
std::pair<std::uint32_t, std::uint32_t> size_of(const cell::SharedImageData& image) {
  auto locked = image->data();
  const auto* still = locked->get_if<cell::Rgba8>();
  if (!still) return {0, 0};
  return {still->width, still->height};
}

// The sides differ in length, so that a square result shows which one was taken.
const WindowPixels kWindow{300, 200, 96};
const CellPixels kCell{10, 20};

TEST(BackgroundLayers, NoLayersLoadNothing) {
  EXPECT_TRUE(load_background_layers(config::Config{}, kWindow, kCell).empty());
}

// At 100 percent each way the layer would be 300x200; the shorter side, 200, becomes both width
// and height.
TEST(BackgroundLayers, ARadialGradientIsTheSquareOfTheShorterSide) {
  config::Config config;
  config.background = {gradient_layer(config::GradientOrientation::radial({}))};
  const auto layers = load_background_layers(config, kWindow, kCell);
  ASSERT_EQ(layers.size(), 1u);
  EXPECT_EQ(size_of(layers[0].source), (std::pair<std::uint32_t, std::uint32_t>{200, 200}));
}

TEST(BackgroundLayers, AHorizontalGradientRunsFromItsFirstToItsLastColour) {
  config::Config config;
  // A default orientation is horizontal, as the expected values along x show.
  config.background = {gradient_layer(config::GradientOrientation())};
  const auto layers = load_background_layers(config, {100, 2, 96}, kCell);
  ASSERT_EQ(layers.size(), 1u);
  // px below refers into the data reached through locked, so locked has to live until the last
  // check.
  auto locked = layers[0].source->data();
  const auto& px = locked->get_if<cell::Rgba8>()->data;
  EXPECT_EQ(px[0], 0);                  // x = 0: t = 0, black
  EXPECT_EQ(px[99 * 4], 252);           // x = 99: t = 0.99, 0.99 x 255 + 0.5 = 252.95
  EXPECT_EQ(px[3], 255);
}

// Sources are compared as shared pointers, so equality means one image object and not merely equal
// pixels. One more pixel of width, 121 instead of 120, is enough to get another object.
TEST(BackgroundLayers, WindowsOfOneSizeShareAGradientAndAnotherSizeRendersAnew) {
  config::Config config;
  config.background = {gradient_layer(config::GradientOrientation::vertical())};
  const auto a = load_background_layers(config, {120, 80, 96}, kCell);
  const auto b = load_background_layers(config, {120, 80, 96}, kCell);
  const auto c = load_background_layers(config, {121, 80, 96}, kCell);
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(a[0].source, b[0].source);
  EXPECT_NE(a[0].source, c[0].source);
}

TEST(BackgroundLayers, ContainOnAGradientSkipsThatLayerWithItsMessage) {
  auto& log = test_support::CaptureLogger::instance();
  // The logger is one shared instance; clearing it keeps messages of earlier tests from satisfying
  // the check.
  log.clear();
  config::Config config;
  auto bad = gradient_layer(config::GradientOrientation());
  bad.width = BackgroundSize::contain();
  config::BackgroundLayer colour;
  colour.source = config::BackgroundSource(config::RgbaColor{{1, 0, 0, 1}});
  colour.width = BackgroundSize::of(Dimension::pixels(4));
  colour.height = BackgroundSize::of(Dimension::pixels(6));
  // The failing layer comes first, to show that loading goes on after it. The one layer left is
  // the colour, whose 4x6 request becomes a 4x4 square.
  config.background = {bad, colour};
  const auto layers = load_background_layers(config, kWindow, kCell);
  ASSERT_EQ(layers.size(), 1u);
  EXPECT_EQ(size_of(layers[0].source), (std::pair<std::uint32_t, std::uint32_t>{4, 4}));
  bool logged = false;
  for (const auto& r : log.records()) {
    logged |= r.message ==
              "Failed to load background: Contain is not implemented for background gradients. Use e.g. "
              "`width = '100%'` instead";
  }
  EXPECT_TRUE(logged);
}

// 2147483648 squared times 4 is 2^64: the byte count would wrap to 0.
TEST(BackgroundLayers, ALayerLargerThanATextureIsSkippedWithItsSizeAndTheOthersLoad) {
  // The messages name the size after any squaring. The radial width 4294967295 becomes 2^32 as a
  // float and saturates in 32 bits, then the shorter side, 2147483648, serves for both. The tall
  // gradient is over by one pixel in height alone, so a check of the width would not catch it.
  const struct {
    const char* name;
    config::BackgroundSource source;
    float width, height;
    const char* message;
  } cases[] = {
      {"linear gradient", gradient_layer(config::GradientOrientation()).source, 2147483648.0f,
       2147483648.0f,
       "Failed to load background: background gradients of 2147483648x2147483648 pixels are larger "
       "than the largest layer of 16384x16384 pixels"},
      {"radial gradient", gradient_layer(config::GradientOrientation::radial({})).source, 4294967295.0f,
       2147483648.0f,
       "Failed to load background: background gradients of 2147483648x2147483648 pixels are larger "
       "than the largest layer of 16384x16384 pixels"},
      {"tall gradient", gradient_layer(config::GradientOrientation::vertical()).source, 10.0f, 16385.0f,
       "Failed to load background: background gradients of 10x16385 pixels are larger than the "
       "largest layer of 16384x16384 pixels"},
      {"colour", config::BackgroundSource(config::RgbaColor{{1, 0, 0, 1}}), 2147483648.0f,
       2147483648.0f,
       "Failed to load background: background color of 2147483648x2147483648 pixels are larger than "
       "the largest layer of 16384x16384 pixels"},
  };
  for (const auto& c : cases) {
    auto& log = test_support::CaptureLogger::instance();
    log.clear();
    config::BackgroundLayer huge;
    huge.source = c.source;
    huge.width = BackgroundSize::of(Dimension::pixels(c.width));
    huge.height = BackgroundSize::of(Dimension::pixels(c.height));
    // For the linear and vertical gradients this is 16384x2, exactly on the limit, so the bound
    // has to be inclusive; the radial gradient and the colour shrink it to a 2x2 square.
    config::BackgroundLayer small = huge;
    small.width = BackgroundSize::of(Dimension::pixels(16384));
    small.height = BackgroundSize::of(Dimension::pixels(2));
    config::Config config;
    config.background = {huge, small};
    const auto layers = load_background_layers(config, kWindow, kCell);
    ASSERT_EQ(layers.size(), 1u) << c.name;
    // With one layer left, its width tells that the small one survived and not the huge one.
    EXPECT_TRUE(layers[0].def.width == small.width) << c.name;
    bool logged = false;
    for (const auto& r : log.records()) logged |= r.message == c.message;
    EXPECT_TRUE(logged) << c.name << " logs: " << c.message;
  }
}

TEST(BackgroundLayers, AnUnchangedFileIsReadOnceAndAChangedOneAgain) {
  test_support::TempDir dir;
  const auto path = dir.path() / "bg.png";
  // The temporary stream closes at the end of the statement, so the bytes are written out before
  // the load.
  std::ofstream(path, std::ios::binary) << "first";
  const config::Config config = with_file_layer(path);
  const auto first = load_background_layers(config, kWindow, kCell);
  const auto reloaded = reload_background_layers(config, first, kWindow, kCell);
  ASSERT_EQ(reloaded.size(), 1u);
  EXPECT_EQ(reloaded[0].source, first[0].source) << "the same image object comes back";

  std::ofstream(path, std::ios::binary) << "second";
  // Two quick writes can get the same timestamp where the file system's clock is coarse; moving it
  // five seconds on makes the change visible.
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
  const auto changed = reload_background_layers(config, reloaded, kWindow, kCell);
  ASSERT_EQ(changed.size(), 1u);
  // Compares content hashes, since a new object holding the old bytes would pass a mere pointer
  // check.
  EXPECT_NE(changed[0].source->hash(), first[0].source->hash());
}

TEST(BackgroundLayers, AReloadWithoutALayerUnloadsItsCacheEntry) {
  test_support::TempDir dir;
  const auto path = dir.path() / "gone.png";
  std::ofstream(path, std::ios::binary) << "bytes";
  const config::Config config = with_file_layer(path);
  const auto layers = load_background_layers(config, kWindow, kCell);
  // At least one, not exactly one: the cache belongs to the process and may still hold files of
  // tests run before.
  EXPECT_GE(file_cache_size(), 1u);
  (void)reload_background_layers(config::Config{}, layers, kWindow, kCell);
  EXPECT_EQ(file_cache_size(), 0u) << "no layer uses any file now";
  // The sweep left the file cache empty, so this load brings the count to exactly one.
  const auto again = load_background_layers(config, kWindow, kCell);
  prune_background_image_cache();  // nothing is stale without a reload
  EXPECT_EQ(file_cache_size(), 1u);
}

}  // namespace
}  // namespace gui::background
