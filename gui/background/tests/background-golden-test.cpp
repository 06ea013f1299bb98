// Goldens of background layers drawn by OpenGL on Mesa's software renderer
// into a 64x48 window with 8x12 cells: an image of four coloured quadrants
// covering, contained, and at a fixed size repeated, mirrored and not
// repeated; a linear and a radial gradient (without dithering, so the
// frames are stable); and a parallax layer after scrolling three rows.
// The frames go to the build's goldens/ folder; TONDREL_UPDATE_GOLDENS=1
// writes the goldens.

#include <gtest/gtest.h>

#include "gui/background/render-backgrounds.h"
#include "gui/frame-decoder/tests/blob-storage-fixture.h"
#include "gui/render-state/gl-draw.h"
#include "gui/render/gl-render-context.h"
#include "gui/render/tests/golden-png.h"
#include "test-support/driver-leaks.h"
#include "test-support/gl/offscreen-gl.h"

namespace gui::background {
namespace {

using config::BackgroundRepeat;
using config::BackgroundSize;
using config::Dimension;

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// 4x4: red top left, green top right, blue bottom left, white bottom right.
cell::SharedImageData quadrants() {
  std::vector<std::uint8_t> px;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const int q = (y < 2 ? 0 : 2) + (x < 2 ? 0 : 1);
      const std::uint8_t c[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
      px.insert(px.end(), {c[q][0], c[q][1], c[q][2], 255});
    }
  }
  return std::make_shared<cell::ImageData>(cell::ImageDataType::new_single_frame(4, 4, std::move(px)));
}

config::BackgroundLayer sized(float w, float h) {
  config::BackgroundLayer layer;
  layer.width = BackgroundSize::of(Dimension::pixels(w));
  layer.height = BackgroundSize::of(Dimension::pixels(h));
  return layer;
}

config::BackgroundLayer gradient(config::GradientOrientation orientation) {
  config::Gradient g;
  g.orientation = orientation;
  g.colors = {"#ff0000", "#0000ff"};
  g.noise = 0;
  config::BackgroundLayer layer;
  layer.source = config::BackgroundSource(g);
  layer.width = BackgroundSize::of(Dimension::percent(1));
  layer.height = BackgroundSize::of(Dimension::percent(1));
  return layer;
}

class BackgroundGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    frame_decoder::testing::ensure_blob_storage();
  }

  // Draws the layers (file-less: images are given) and checks the golden.
  void check(const std::string& name, std::vector<LoadedBackgroundLayer> layers, float top = 0) {
    [[maybe_unused]] const test_support::IgnoreDriverLeaks ignore;
    test_support::GlThread thread;
    std::string why;
    thread.run([&] {
      auto gl = test_support::OffscreenGl::create(test_support::OffscreenGl::Api::OpenGl, kWidth, kHeight);
      if (!gl) {
        why = "skip";
        return;
      }
      render::RenderMetrics metrics;
      metrics.cell_size = {8, 12};
      auto context = std::make_shared<render::GlRenderContext>((*gl)->context());
      auto state = render_state::RenderState::create(context, nullptr, std::make_shared<config::Config>(), metrics,
                                               render_state::kInitialAtlasSide);
      ASSERT_TRUE(state) << state.error().to_string();
      (*state)->layers().reset_quads();
      const BackgroundFrame frame{&layers, kWidth, kHeight, 96, metrics, top, {1, 1, 1, 1}, std::nullopt};
      auto drawn = render_backgrounds(frame, **state, nullptr);
      ASSERT_TRUE(drawn) << drawn.error().to_string();
      EXPECT_TRUE(*drawn);
      auto out = render_state::draw_opengl(**state, {.pixel_width = kWidth, .pixel_height = kHeight});
      ASSERT_TRUE(out) << out.error().to_string();
      why = render::testing::check_frame_golden((*gl)->read_pixels(), kWidth, kHeight,
                                                "background/tests/golden", name, 8);
      state->reset();
    });
    if (why == "skip") GTEST_SKIP() << "no surfaceless OpenGL";
    EXPECT_TRUE(why.empty()) << why;
  }
};

TEST_F(BackgroundGolden, ImageSizesAndRepeats) {
  const auto image = quadrants();
  struct Case {
    const char* name;
    config::BackgroundLayer layer;
  };
  std::vector<Case> cases;
  cases.push_back({"cover", config::BackgroundLayer{}});
  config::BackgroundLayer contain;
  contain.width = BackgroundSize::contain();
  contain.height = BackgroundSize::contain();
  contain.horizontal_align = config::BackgroundHorizontalAlignment::Center;
  contain.repeat_x = BackgroundRepeat::NoRepeat;
  cases.push_back({"contain", contain});
  cases.push_back({"fixed-repeat", sized(20, 16)});
  auto mirror = sized(20, 16);
  mirror.repeat_x = BackgroundRepeat::Mirror;
  mirror.repeat_y = BackgroundRepeat::Mirror;
  cases.push_back({"fixed-mirror", mirror});
  auto single = sized(20, 16);
  single.repeat_x = BackgroundRepeat::NoRepeat;
  single.repeat_y = BackgroundRepeat::NoRepeat;
  single.horizontal_offset = Dimension::pixels(10);
  single.vertical_offset = Dimension::pixels(6);
  cases.push_back({"fixed-no-repeat", single});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    check(c.name, {{c.layer, image}});
  }
}

TEST_F(BackgroundGolden, Gradients) {
  const WindowPixels window{kWidth, kHeight, 96};
  const CellPixels cell{8, 12};
  config::Config config;
  config.background = {gradient(config::GradientOrientation::linear({45.0}))};
  check("gradient-linear", load_background_layers(config, window, cell));
  config.background = {gradient(config::GradientOrientation::radial({}))};
  auto radial = load_background_layers(config, window, cell);
  ASSERT_EQ(radial.size(), 1u);
  radial[0].def.width = BackgroundSize::of(Dimension::pixels(48));
  radial[0].def.height = BackgroundSize::of(Dimension::pixels(48));
  radial[0].def.horizontal_align = config::BackgroundHorizontalAlignment::Center;
  radial[0].def.repeat_x = BackgroundRepeat::NoRepeat;
  check("gradient-radial", radial);
}

TEST_F(BackgroundGolden, ParallaxAfterScrolling) {
  // 24 px tall tiles; three rows of 12 px scrolled at half speed move them
  // up by 18 px.
  auto layer = sized(32, 24);
  layer.attachment = config::BackgroundAttachment::parallax(0.5f);
  check("parallax-scrolled", {{layer, quadrants()}}, 3);
}

}  // namespace
}  // namespace gui::background
