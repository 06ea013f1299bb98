// The render state on a real OpenGL context (Mesa's software renderer,
// surfaceless EGL): quads of every colouring mode drawn into a 4x4
// framebuffer and read back against golden images worked out by hand from
// the blending and sRGB rules; shader versions; atlas growth against a
// small maximum texture size; programs made by a warm-up ahead.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <expected>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "gui/render-state/gl-draw.h"
#include "gui/render-state/gl-warm-up.h"
#include "gui/render-state/render-state.h"
#include "gui/render/gl-render-context.h"
#include "test-support/child-process.h"
#include "test-support/gl/offscreen-gl.h"

namespace gui::render_state {
namespace {

namespace gl = render::gl;
using render::GlRenderContext;
using render::HsvTransform;
using render::kIsBgImage;
using render::kIsColorEmoji;
using render::kIsGlyph;
using render::kIsGrayScale;
using render::kIsSolidColor;
using render::kSubLayerCount;
using render::LinearColor;
using render::MappedLayer;
using render::PixelBox;
using render::Quad;
using render::RenderMetrics;
using test_support::GlThread;
using test_support::OffscreenGl;
using window::bitmaps::Image;
using window::bitmaps::Sprite;

constexpr int kSide = 4;

RenderMetrics one_pixel_cells() {
  RenderMetrics metrics;
  metrics.cell_size = {1, 1};
  return metrics;
}

std::vector<std::uint32_t> read_golden(const std::string& name) {
  std::ifstream file(std::string(TONDREL_TEST_DATA_DIR) + "/render-state/tests/golden/" + name);
  std::vector<std::uint32_t> pixels;
  std::string word;
  while (file >> word) {
    if (word.starts_with("#")) {
      std::getline(file, word);
      continue;
    }
    pixels.push_back(static_cast<std::uint32_t>(std::stoul(word, nullptr, 16)));
  }
  return pixels;
}

std::string picture(const std::vector<std::uint32_t>& pixels) {
  std::string text;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    text += fmt::format("{:08x}{}", pixels[i], i % kSide == kSide - 1 ? "\n" : " ");
  }
  return text;
}

class GlRender : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    std::string missing;
    on_gl([&] {
      auto gl = OffscreenGl::create(OffscreenGl::Api::OpenGl, kSide, kSide);
      if (!gl) {
        missing = gl.error().to_string();
        return;
      }
      gl_ = std::move(*gl);
      context_ = std::make_shared<GlRenderContext>(gl_->context());
      auto state = RenderState::create(context_, nullptr, std::make_shared<config::Config>(),
                                       one_pixel_cells(), kInitialAtlasSide);
      ASSERT_TRUE(state.has_value()) << state.error().to_string();
      state_ = std::move(*state);
    });
    if (!missing.empty()) GTEST_SKIP() << "no surfaceless OpenGL: " << missing;
  }

  void TearDown() override {
    on_gl([&] {
      state_.reset();
      context_.reset();
      gl_.reset();
    });
  }

  void on_gl(const std::function<void()>& work) { thread_.run(work); }

  // A sprite of two columns, each four texels of one RGBA value (0xRRGGBBAA).
  Sprite sprite(std::uint32_t left, std::uint32_t right) {
    Image image(2, 4);
    for (std::size_t y = 0; y < 4; ++y) {
      for (std::size_t x = 0; x < 2; ++x) {
        const std::uint32_t rgba = x == 0 ? left : right;
        std::uint8_t* p = image.pixel_bytes_mut().data() + (y * 2 + x) * 4;
        p[0] = rgba >> 24;
        p[1] = (rgba >> 16) & 0xff;
        p[2] = (rgba >> 8) & 0xff;
        p[3] = rgba & 0xff;
      }
    }
    auto placed = state_->glyph_cache().atlas().allocate(image);
    EXPECT_TRUE(placed.has_value());
    return *placed;
  }

  std::vector<std::uint32_t> draw(const std::function<void(MappedLayer&)>& paint, bool lcd = false,
                                  HsvTransform text_hsb = {1, 1, 1}) {
    state_->layers().reset_quads();
    {
      MappedLayer mapped = state_->layers().layers()[0]->map_quads();
      paint(mapped);
    }
    auto outcome = draw_opengl(*state_, {.pixel_width = kSide,
                                         .pixel_height = kSide,
                                         .foreground_text_hsb = text_hsb,
                                         .lcd_render_target = lcd});
    EXPECT_TRUE(outcome.has_value()) << outcome.error().to_string();
    return gl_->read_pixels();
  }

  GlThread thread_;
  std::unique_ptr<OffscreenGl> gl_;
  std::shared_ptr<GlRenderContext> context_;
  std::unique_ptr<RenderState> state_;
};

// A window's back end over a context made ahead: the offscreen context for
// everything, and what the warm-up made in it, handed on once.
class WarmedBackend final : public window::egl::GlBackend {
 public:
  WarmedBackend(std::shared_ptr<const window::egl::GlContext> inner, std::shared_ptr<void> prepared)
      : inner_(std::move(inner)), prepared_(std::move(prepared)) {}
  std::expected<void, window::egl::SwapBuffersError> swap_buffers() const override {
    return inner_->backend().swap_buffers();
  }
  void* get_proc_address(std::string_view name) const override {
    return inner_->get_proc_address(name);
  }
  std::pair<std::uint32_t, std::uint32_t> framebuffer_dimensions() const override {
    return inner_->framebuffer_dimensions();
  }
  bool is_current() const override { return inner_->is_current(); }
  void make_current() const override { inner_->backend().make_current(); }
  std::shared_ptr<void> take_prepared() const override { return std::exchange(prepared_, nullptr); }

 private:
  std::shared_ptr<const window::egl::GlContext> inner_;
  mutable std::shared_ptr<void> prepared_;
};

// Pixels x0..x1, y0..y1 of the 4x4 framebuffer, from its centre.
void place(Quad& quad, float x0, float y0, float x1, float y1) {
  quad.set_position(x0 - kSide / 2.0f, y0 - kSide / 2.0f, x1 - kSide / 2.0f, y1 - kSide / 2.0f);
  quad.set_hsv(std::nullopt);
}

// A quad of `color` over pixels x0..x1, y0..y1.
void solid(MappedLayer& layer, float x0, float y0, float x1, float y1, LinearColor color) {
  Quad quad = layer.allocate(0);
  place(quad, x0, y0, x1, y1);
  quad.set_fg_color(color);
  quad.set_has_color(kIsSolidColor);
}

// A white top row and a dot of `corner` in the bottom-right pixel.
std::function<void(MappedLayer&)> top_row_and_corner(LinearColor corner) {
  return [corner](MappedLayer& layer) {
    solid(layer, 0, 0, 4, 1, {1, 1, 1, 1});
    solid(layer, 3, 3, 4, 4, corner);
  };
}

TEST_F(GlRender, CompilesTheFirstDesktopHeader) {
  on_gl([&] {
    ASSERT_TRUE(state_->gl_draw_state().has_value());
    EXPECT_EQ(state_->gl_draw_state()->glyph.version, "330 core");
  });
}

TEST_F(GlRender, EveryColouringModeMatchesItsGoldenImage) {
  on_gl([&] {
    const Sprite coverage = sprite(0xffffffff, 0xffffff33);  // alpha 1 and 0.2
    const Sprite colors = sprite(0xc86432ff, 0x0a141eff);
    const Sprite white = sprite(0xffffffff, 0xffffffff);
    const Sprite magenta = sprite(0xff00ffff, 0xff00ffff);
    const struct {
      const char* golden;
      bool lcd;
      std::function<void(MappedLayer&)> paint;
      HsvTransform text_hsb = {1, 1, 1};
    } cases[] = {
        {"solid.txt", false,
         [&](MappedLayer& layer) {
           // Linear 0.2158605 encodes to sRGB 128; alpha 0.2 over transparent black gives 51.
           Quad opaque = layer.allocate(0);
           place(opaque, 0, 0, 2, 4);
           opaque.set_fg_color({1, 0.2158605f, 0, 1});
           opaque.set_has_color(kIsSolidColor);
           Quad faint = layer.allocate(0);
           place(faint, 2, 0, 4, 4);
           faint.set_fg_color({0, 0, 1, 0.2f});
           faint.set_has_color(kIsSolidColor);
         }},
        {"glyph.txt", false,
         [&](MappedLayer& layer) {
           Quad glyph = layer.allocate(1);
           place(glyph, 0, 0, 2, 4);
           glyph.set_texture(coverage.texture_coords());
           glyph.set_fg_color({0, 0, 1, 1});
           glyph.set_has_color(kIsGlyph);
         }},
        {"color-emoji.txt", false,
         [&](MappedLayer& layer) {
           Quad emoji = layer.allocate(1);
           place(emoji, 2, 0, 4, 4);
           emoji.set_texture(colors.texture_coords());
           emoji.set_fg_color({0, 0, 0, 1});
           emoji.set_has_color(kIsColorEmoji);
         }},
        {"bg-image.txt", false,
         [&](MappedLayer& layer) {
           Quad image = layer.allocate(0);
           place(image, 0, 0, 2, 4);
           image.set_texture(white.texture_coords());
           image.set_fg_color({1, 1, 1, 0.2f});
           image.set_has_color(kIsBgImage);
         }},
        {"gray-scale.txt", false,
         [&](MappedLayer& layer) {
           Quad mask = layer.allocate(2);
           place(mask, 1, 0, 3, 4);
           mask.set_texture(coverage.texture_coords());
           mask.set_fg_color({0, 1, 0, 1});
           mask.set_has_color(kIsGrayScale);
         }},
        {"hsv.txt", false,
         [&](MappedLayer& layer) {
           // Brightness 0.25 of white: linear 0.25, sRGB 136.96.
           Quad dimmed = layer.allocate(0);
           place(dimmed, 0, 0, 4, 2);
           dimmed.set_fg_color({1, 1, 1, 1});
           dimmed.set_hsv(HsvTransform{1, 1, 0.25f});
           dimmed.set_has_color(kIsSolidColor);
         }},
        {"text-hsb.txt", false,
         [&](MappedLayer& layer) {
           // foreground_text_hsb reaches glyphs only: the glyph at brightness
           // 0.25 (linear 0.25, sRGB 137), the solid fill beside it untouched.
           Quad glyph = layer.allocate(1);
           place(glyph, 0, 0, 2, 4);
           glyph.set_texture(white.texture_coords());
           glyph.set_fg_color({1, 1, 1, 1});
           glyph.set_has_color(kIsGlyph);
           Quad fill = layer.allocate(0);
           place(fill, 2, 0, 4, 4);
           fill.set_fg_color({1, 1, 1, 1});
           fill.set_has_color(kIsSolidColor);
         },
         {1, 1, 0.25f}},
        {"mixed.txt", false,
         [&](MappedLayer& layer) {
           // Halfway from red to blue, fill and glyph alike; the grey-scale
           // mask takes its alpha from the same mix.
           Quad fill = layer.allocate(0);
           place(fill, 0, 0, 4, 1);
           fill.set_colors({1, 0, 0, 1}, {0, 0, 1, 1}, 0.5f);
           fill.set_has_color(kIsSolidColor);
           Quad glyph = layer.allocate(1);
           place(glyph, 0, 1, 2, 4);
           glyph.set_texture(coverage.texture_coords());
           glyph.set_colors({1, 0, 0, 1}, {0, 0, 1, 1}, 0.25f);
           glyph.set_has_color(kIsGlyph);
           Quad mask = layer.allocate(2);
           place(mask, 2, 1, 4, 4);
           mask.set_texture(white.texture_coords());
           mask.set_colors({0, 1, 0, 1}, {0, 1, 0, 0.2f}, 0.5f);
           mask.set_has_color(kIsGrayScale);
         }},
        {"hsv-every-mode.txt", false,
         [&](MappedLayer& layer) {
           // A quad's own transform on each kind of quad, one row each, over
           // the window's text transform, which reaches the glyph only.
           const HsvTransform half_bright{1, 1, 0.5f};
           Quad glyph = layer.allocate(1);
           place(glyph, 0, 0, 4, 1);
           glyph.set_texture(coverage.texture_coords());
           glyph.set_fg_color({1, 0.5f, 0.25f, 1});
           glyph.set_hsv(half_bright);
           glyph.set_has_color(kIsGlyph);
           Quad emoji = layer.allocate(1);
           place(emoji, 0, 1, 4, 2);
           emoji.set_texture(colors.texture_coords());
           emoji.set_fg_color({0, 0, 0, 1});
           emoji.set_hsv(half_bright);
           emoji.set_has_color(kIsColorEmoji);
           Quad image = layer.allocate(0);
           place(image, 0, 2, 4, 3);
           image.set_texture(colors.texture_coords());
           image.set_fg_color({1, 1, 1, 0.5f});
           image.set_hsv(half_bright);
           image.set_has_color(kIsBgImage);
           Quad mask = layer.allocate(2);
           place(mask, 0, 3, 4, 4);
           mask.set_texture(coverage.texture_coords());
           mask.set_fg_color({0.25f, 1, 0.5f, 1});
           mask.set_hsv(half_bright);
           mask.set_has_color(kIsGrayScale);
         },
         {0.5f, 1, 0.5f}},
        {"subpixel.txt", true,
         [&](MappedLayer& layer) {
           // Sub-layer 1 blends per channel by the mask: green is masked out.
           Quad lcd = layer.allocate(1);
           place(lcd, 0, 0, 2, 4);
           lcd.set_texture(magenta.texture_coords());
           lcd.set_fg_color({1, 1, 1, 1});
           lcd.set_has_color(kIsGlyph);
           // The same on sub-layer 0 keeps ordinary blending.
           Quad plain = layer.allocate(0);
           place(plain, 2, 0, 4, 4);
           plain.set_texture(magenta.texture_coords());
           plain.set_fg_color({1, 1, 1, 1});
           plain.set_has_color(kIsGlyph);
         }},
    };
    for (const auto& c : cases) {
      const auto drawn = draw(c.paint, c.lcd, c.text_hsb);
      const auto golden = read_golden(c.golden);
      ASSERT_EQ(golden.size(), 16u) << c.golden;
      EXPECT_EQ(picture(drawn), picture(golden)) << c.golden;
    }
  });
}

// The programs compiled and drawn with ahead (on the preload thread, in the
// context the window then takes) are taken by the window's render state
// instead of compiling again, once, and draw what freshly compiled ones do.
TEST_F(GlRender, TheProgramsOfAWarmUpAreTakenOnceAndDrawAsFreshOnes) {
  on_gl([&] {
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    std::shared_ptr<void> warmed = warm_up_gl_context([] { return false; });
    ASSERT_NE(warmed, nullptr);
    // A context made ahead has no framebuffer of the test's bound.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    auto context = std::make_shared<window::egl::GlContext>(
        std::make_shared<WarmedBackend>(gl_->context(), warmed));
    std::weak_ptr<void> held = warmed;
    warmed.reset();
    state_.reset();
    context_ = std::make_shared<GlRenderContext>(context);
    auto state = RenderState::create(context_, nullptr, std::make_shared<config::Config>(),
                                     one_pixel_cells(), kInitialAtlasSide);
    ASSERT_TRUE(state.has_value()) << state.error().to_string();
    state_ = std::move(*state);
    EXPECT_TRUE(held.expired());
    EXPECT_FALSE(take_warmed_draw_state(*context).has_value());
    ASSERT_TRUE(state_->gl_draw_state().has_value());
    EXPECT_EQ(state_->gl_draw_state()->glyph.version, "330 core");
    EXPECT_EQ(glIsProgram(state_->gl_draw_state()->plain.program), GL_TRUE);

    const auto pixels = draw([](MappedLayer& layer) {
      solid(layer, 0, 0, 1, 4, {1, 1, 1, 1});
      solid(layer, 3, 0, 4, 4, {0, 0, 1, 1});
    });
    const std::uint32_t row[] = {0xffffffffu, 0, 0, 0x0000ffffu};
    std::vector<std::uint32_t> expected;
    for (int y = 0; y < kSide; ++y) expected.insert(expected.end(), std::begin(row), std::end(row));
    EXPECT_EQ(picture(pixels), picture(expected));
  });
}

// A warm-up whose window already waits compiles the programs, which the
// window needs anyway, and leaves the draws to the window's first frame.
TEST_F(GlRender, AWarmUpThatIsWaitedForStillHandsOverItsPrograms) {
  on_gl([&] {
    int asked = 0;
    std::shared_ptr<void> warmed = warm_up_gl_context([&asked] {
      ++asked;
      return true;
    });
    ASSERT_NE(warmed, nullptr);
    EXPECT_EQ(asked, 1);
    auto context = std::make_shared<window::egl::GlContext>(
        std::make_shared<WarmedBackend>(gl_->context(), warmed));
    const auto taken = take_warmed_draw_state(*context);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(glIsProgram(taken->full.program), GL_TRUE);
    EXPECT_EQ(glIsProgram(taken->plain.program), GL_TRUE);
  });
}

TEST_F(GlRender, AnOverflowedPassIsNotDrawn) {
  on_gl([&] {
    draw([&](MappedLayer& layer) {
      Quad quad = layer.allocate(0);
      place(quad, 0, 0, 4, 4);
      quad.set_fg_color({1, 1, 1, 1});
      quad.set_has_color(kIsSolidColor);
    });
    state_->layers().reset_quads();
    {
      MappedLayer mapped = state_->layers().layers()[0]->map_quads();
      for (int i = 0; i < 33; ++i) {
        Quad quad = mapped.allocate(0);
        place(quad, 0, 0, 4, 4);
        quad.set_fg_color({1, 0, 0, 1});
        quad.set_has_color(kIsSolidColor);
      }
    }
    const std::size_t index_before = state_->layers().layers()[0]->sub_layer(0).index();
    auto outcome = draw_opengl(*state_, {.pixel_width = kSide, .pixel_height = kSide});
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, DrawOutcome::SkippedOverflow);
    // The framebuffer still shows the last whole frame.
    EXPECT_EQ(gl_->read_pixels(), std::vector<std::uint32_t>(16, 0xffffffffu));
    EXPECT_EQ(state_->layers().layers()[0]->sub_layer(0).index(), index_before);
    auto grew = state_->grow_sub_layers();
    ASSERT_TRUE(grew.has_value());
    EXPECT_TRUE(*grew);
  });
}

// A framebuffer that keeps its frames is drawn only where the quads changed:
// the first column (white) is left as the last frame drew it, the last one
// (red, then blue) is drawn again, and the pixels are those of the whole
// frame drawn anew.
TEST_F(GlRender, AFrameDrawnWhereItChangedMatchesTheWholeFrame) {
  on_gl([&] {
    state_->set_framebuffer_keeps_frames(true);
    const auto columns = [](LinearColor right) {
      return [right](MappedLayer& layer) {
        solid(layer, 0, 0, 1, 4, {1, 1, 1, 1});
        solid(layer, 3, 0, 4, 4, right);
      };
    };
    draw(columns({1, 0, 0, 1}));
    EXPECT_EQ(state_->last_damage(), std::nullopt);
    const auto changed = draw(columns({0, 0, 1, 1}));
    EXPECT_EQ(state_->last_damage(), (PixelBox{2, 0, 4, 4}));
    const std::uint32_t row[] = {0xffffffffu, 0, 0, 0x0000ffffu};
    std::vector<std::uint32_t> expected;
    for (int y = 0; y < kSide; ++y) expected.insert(expected.end(), std::begin(row), std::end(row));
    EXPECT_EQ(changed, expected);
    const auto unchanged = draw(columns({0, 0, 1, 1}));
    EXPECT_EQ(state_->last_damage(), PixelBox{});
    EXPECT_EQ(unchanged, expected);
    state_->frame_damage().forget();
    EXPECT_EQ(draw(columns({0, 0, 1, 1})), expected);
  });
}

// A frame whose first fill is opaque over the whole window draws it as the
// clear colour, with the fills of that colour after it; each scene is drawn
// once so and once with that fill split in halves, which no clear replaces.
TEST_F(GlRender, AFrameThatStartsWithAnOpaqueFillDrawsAsItsFillsWould) {
  on_gl([&] {
    const Sprite coverage = sprite(0xffffffff, 0xffffff33);
    const LinearColor orange{1, 0.2158605f, 0, 1};
    const auto background = [](MappedLayer& layer, bool whole, const std::function<void(Quad&)>& colour) {
      for (const auto& [x0, x1] : whole ? std::vector<std::pair<float, float>>{{0, 4}}
                                       : std::vector<std::pair<float, float>>{{0, 2}, {2, 4}}) {
        Quad quad = layer.allocate(0);
        place(quad, x0, 0, x1, 4);
        colour(quad);
        quad.set_has_color(kIsSolidColor);
      }
    };
    const auto fill = [](LinearColor color) { return [color](Quad& quad) { quad.set_fg_color(color); }; };
    const struct {
      const char* name;
      std::function<void(MappedLayer&, bool)> paint;
    } scenes[] = {
        {"a pane's fill of the same colour and a glyph over it",
         [&](MappedLayer& layer, bool whole) {
           background(layer, whole, fill(orange));
           solid(layer, 1, 1, 3, 3, orange);
           Quad glyph = layer.allocate(1);
           place(glyph, 0, 0, 2, 4);
           glyph.set_texture(coverage.texture_coords());
           glyph.set_fg_color({0, 0, 1, 1});
           glyph.set_has_color(kIsGlyph);
         }},
        {"a translucent fill, which blends with what is under it",
         [&](MappedLayer& layer, bool whole) { background(layer, whole, fill({0, 0, 1, 0.5f})); }},
        {"the same colour dimmed, which is drawn",
         [&](MappedLayer& layer, bool whole) {
           background(layer, whole, fill(orange));
           Quad dimmed = layer.allocate(0);
           place(dimmed, 1, 1, 3, 3);
           dimmed.set_fg_color(orange);
           dimmed.set_hsv(HsvTransform{1, 1, 0.25f});
           dimmed.set_has_color(kIsSolidColor);
         }},
        {"a colour mixed halfway from red to blue",
         [&](MappedLayer& layer, bool whole) {
           background(layer, whole, [](Quad& quad) { quad.set_colors({1, 0, 0, 1}, {0, 0, 1, 1}, 0.5f); });
         }},
    };
    for (const auto& scene : scenes) {
      const auto split = draw([&](MappedLayer& layer) { scene.paint(layer, false); });
      const auto whole = draw([&](MappedLayer& layer) { scene.paint(layer, true); });
      EXPECT_EQ(picture(whole), picture(split)) << scene.name;
    }
    // The first scene as it should look: the glyph over orange, its right
    // column at coverage 0.2 blended in sRGB.
    const std::uint32_t row[] = {0x0000ffffu, 0xcc6633ffu, 0xff8000ffu, 0xff8000ffu};
    std::vector<std::uint32_t> expected;
    for (int y = 0; y < kSide; ++y) expected.insert(expected.end(), std::begin(row), std::end(row));
    EXPECT_EQ(picture(draw([&](MappedLayer& layer) { scenes[0].paint(layer, true); })), picture(expected));
    // Drawn only where it changed, over the last frame, it matches too.
    state_->set_framebuffer_keeps_frames(true);
    draw([&](MappedLayer& layer) { scenes[2].paint(layer, true); });
    const auto changed = draw([&](MappedLayer& layer) { scenes[0].paint(layer, true); });
    EXPECT_NE(state_->last_damage(), std::nullopt);
    EXPECT_EQ(picture(changed), picture(expected));
  });
}

// A window that takes pixels is sent the whole first frame, then only the
// box that changed, rows from the top as 0xAARRGGBB, and nothing when
// nothing changed.
TEST_F(GlRender, AWindowThatTakesPixelsIsSentOnlyWhatChanged) {
  on_gl([&] {
    state_->set_presents_pixels(true);
    const auto frame = top_row_and_corner;
    const auto box = [](const window::egl::FramePixels& p) {
      return std::array{p.x, p.y, p.width, p.height};
    };
    draw(frame({1, 0, 0, 1}));
    const auto* first = state_->frame_pixels();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(box(*first), (std::array{0, 0, 4, 4}));
    std::vector<std::uint32_t> whole(16, 0);
    std::fill_n(whole.begin(), 4, 0xffffffffu);
    whole[15] = 0xffff0000u;
    EXPECT_EQ(first->pixels, whole);

    draw(frame({0, 0, 1, 1}));
    const auto* changed = state_->frame_pixels();
    ASSERT_NE(changed, nullptr);
    // The damage reaches a pixel past the changed quad on each side.
    EXPECT_EQ(box(*changed), (std::array{2, 2, 2, 2}));
    EXPECT_EQ(changed->pixels, (std::vector<std::uint32_t>{0, 0, 0, 0xff0000ffu}));

    draw(frame({0, 0, 1, 1}));
    EXPECT_EQ(state_->frame_pixels(), nullptr);
  });
}

// Drawn where it changed, a frame that starts with an opaque fill over the
// whole window draws that fill in the box instead of clearing it: where a
// quad went, the box shows the fill again, as the whole frame would.
TEST_F(GlRender, ABoxOverAnOpaqueFillShowsTheFillWhereAQuadWent) {
  on_gl([&] {
    state_->set_presents_pixels(true);
    const auto scene = [](float right) {
      return [right](MappedLayer& layer) {
        solid(layer, 0, 0, 4, 4, {1, 0, 0, 1});
        solid(layer, 1, 1, right, 3, {0, 0, 1, 1});
      };
    };
    draw(scene(3));
    draw(scene(2));
    const auto* changed = state_->frame_pixels();
    ASSERT_NE(changed, nullptr);
    ASSERT_GT(changed->width * changed->height, 0);
    std::vector<std::uint32_t> expected;
    for (int y = changed->y; y < changed->y + changed->height; ++y) {
      for (int x = changed->x; x < changed->x + changed->width; ++x) {
        expected.push_back(x == 1 && (y == 1 || y == 2) ? 0xff0000ffu : 0xffff0000u);
      }
    }
    EXPECT_EQ(changed->pixels, expected);
  });
}

// The warm-up a window that takes pixels runs after its first frame clears
// in a target of its own: the framebuffer bound stays bound, the scissor is
// off again, and the next frame is sent what it would have been without it.
// A window that draws in its own framebuffer has no such warm-up.
TEST_F(GlRender, TheWarmUpOfPartialFramesLeavesTheFramesAndTheBindingAlone) {
  on_gl([&] {
    state_->set_presents_pixels(true);
    const auto frame = top_row_and_corner;
    draw(frame({1, 0, 0, 1}));
    GLint before = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &before);
    warm_up_partial_frames(*state_);
    EXPECT_TRUE(state_->partial_frames_warmed());
    GLint after = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_FALSE);

    draw(frame({0, 0, 1, 1}));
    const auto* changed = state_->frame_pixels();
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->pixels, (std::vector<std::uint32_t>{0, 0, 0, 0xff0000ffu}));
  });
}

TEST_F(GlRender, AWindowDrawnInItsOwnFramebufferHasNoWarmUpOfPartialFrames) {
  on_gl([&] {
    draw(top_row_and_corner({1, 0, 0, 1}));
    warm_up_partial_frames(*state_);
    EXPECT_FALSE(state_->partial_frames_warmed());
  });
}

// A frame drawn through the frame target leaves the window's framebuffer
// bound, also when nothing changed and nothing was drawn: the next frame
// would otherwise go into the target and never reach the window (a window
// on Wayland kept its first, empty buffer after a resize).
TEST_F(GlRender, EveryFrameLeavesTheWindowsFramebufferBound) {
  on_gl([&] {
    state_->set_presents_pixels(true);
    // Drawn as the window draws, with its framebuffer bound and nothing read back.
    const auto draw_into_window = [&](LinearColor corner) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      state_->layers().reset_quads();
      {
        MappedLayer mapped = state_->layers().layers()[0]->map_quads();
        top_row_and_corner(corner)(mapped);
      }
      auto outcome = draw_opengl(*state_, {.pixel_width = kSide, .pixel_height = kSide});
      EXPECT_TRUE(outcome.has_value()) << outcome.error().to_string();
      GLint bound = -1;
      glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
      return bound;
    };
    EXPECT_EQ(draw_into_window({1, 0, 0, 1}), 0) << "after a first frame";
    ASSERT_NE(state_->frame_pixels(), nullptr);
    EXPECT_EQ(draw_into_window({1, 0, 0, 1}), 0) << "after a frame that changed nothing";
    EXPECT_EQ(state_->frame_pixels(), nullptr);
    EXPECT_EQ(draw_into_window({0, 0, 1, 1}), 0) << "after a frame that changed";
    EXPECT_NE(state_->frame_pixels(), nullptr);
  });
}

// A box that goes back to what it showed before (a blinking cursor) is sent
// as it was read then, without being drawn: the same pixels as drawing it.
// Once the atlas was written, the box is drawn again.
TEST_F(GlRender, ABoxDrawnTheSameWayBeforeIsSentAsItWasRead) {
  on_gl([&] {
    state_->set_presents_pixels(true);
    const auto frame = top_row_and_corner;
    const std::vector<std::uint32_t> red{0, 0, 0, 0xffff0000u};
    const std::vector<std::uint32_t> blue{0, 0, 0, 0xff0000ffu};
    const auto sent = [&] {
      const auto* p = state_->frame_pixels();
      return p == nullptr ? std::vector<std::uint32_t>{} : p->pixels;
    };
    draw(frame({1, 0, 0, 1}));
    draw(frame({0, 0, 1, 1}));
    EXPECT_EQ(sent(), blue);
    draw(frame({1, 0, 0, 1}));
    EXPECT_EQ(sent(), red);
    EXPECT_EQ(state_->frame_memo().hits(), 0u);
    draw(frame({0, 0, 1, 1}));
    EXPECT_EQ(sent(), blue);
    EXPECT_EQ(state_->frame_memo().hits(), 1u);
    draw(frame({1, 0, 0, 1}));
    EXPECT_EQ(sent(), red);
    EXPECT_EQ(state_->frame_memo().hits(), 2u);

    sprite(0xff0000ffu, 0x00ff00ffu);
    draw(frame({0, 0, 1, 1}));
    EXPECT_EQ(sent(), blue);
    EXPECT_EQ(state_->frame_memo().hits(), 2u);
    // The frames sent as remembered drew none of their buffers: each buffer
    // drawn since takes the quads it missed.
    draw(frame({1, 0, 0, 1}));
    EXPECT_EQ(sent(), red);
    draw(frame({0, 1, 0, 1}));
    EXPECT_EQ(sent(), (std::vector<std::uint32_t>{0, 0, 0, 0xff00ff00u}));
    EXPECT_EQ(state_->frame_memo().hits(), 2u);
  });
}

TEST_F(GlRender, EachFrameMovesEverySubLayerToItsNextBuffer) {
  on_gl([&] {
    const auto& layer = *state_->layers().layers()[0];
    for (std::size_t frame = 1; frame <= 4; ++frame) {
      draw([](MappedLayer&) {});
      for (std::size_t sub = 0; sub < kSubLayerCount; ++sub) {
        EXPECT_EQ(layer.sub_layer(sub).index(), frame % 3) << "frame " << frame;
      }
    }
  });
}

struct AtlasGrowthCase {
  std::int64_t cell;
  std::int32_t max_texture_size;
  std::optional<std::size_t> atlas_side;  // none: creation fails
  std::string error;
};

TEST_F(GlRender, TheAtlasGrowsUntilTheUtilitySpritesFitOrTheGpuRefuses) {
  on_gl([&] {
    const AtlasGrowthCase cases[] = {
        // 100 + 2 fits twice into 256 but not 128.
        {100, 256, 256, ""},
        // 200: 128 is too small, then 256 holds one; 512 is more than the GPU allows.
        {200, 256, std::nullopt,
         "Cannot use a texture of size 512 as it is larger than the max 256 supported by your GPU"},
        {10, 128, 128, ""},
        {10, 64, std::nullopt,
         "Cannot use a texture of size 128 as it is larger than the max 64 supported by your GPU"},
    };
    for (const auto& c : cases) {
      auto context = std::make_shared<GlRenderContext>(
          gl_->context(), GlRenderContext::Options{.max_texture_size = c.max_texture_size});
      RenderMetrics metrics;
      metrics.cell_size = {c.cell, c.cell};
      auto state = RenderState::create(context, nullptr, std::make_shared<config::Config>(), metrics,
                                       kInitialAtlasSide);
      if (c.atlas_side) {
        ASSERT_TRUE(state.has_value()) << state.error().to_string();
        EXPECT_EQ((*state)->glyph_cache().atlas().size(), *c.atlas_side) << "cell " << c.cell;
      } else {
        ASSERT_FALSE(state.has_value()) << "cell " << c.cell;
        EXPECT_EQ(state.error().to_string(), c.error);
      }
    }
  });
}

TEST_F(GlRender, RecreatingTheAtlasEmptiesItOrGrowsItAndKeepsTheOldOneOnFailure) {
  on_gl([&] {
    auto context = std::make_shared<GlRenderContext>(gl_->context(),
                                                     GlRenderContext::Options{.max_texture_size = 256});
    auto config = std::make_shared<config::Config>();
    auto state = RenderState::create(context, nullptr, config, one_pixel_cells(), kInitialAtlasSide);
    ASSERT_TRUE(state.has_value()) << state.error().to_string();
    glyph_cache::GlyphCache* before = &(*state)->glyph_cache();

    ASSERT_TRUE((*state)->recreate_texture_atlas(nullptr, config, one_pixel_cells(), std::nullopt).has_value());
    EXPECT_EQ((*state)->glyph_cache().atlas().size(), 128u);
    EXPECT_NE(&(*state)->glyph_cache(), before);

    ASSERT_TRUE((*state)->recreate_texture_atlas(nullptr, config, one_pixel_cells(), 256).has_value());
    EXPECT_EQ((*state)->glyph_cache().atlas().size(), 256u);

    glyph_cache::GlyphCache* kept = &(*state)->glyph_cache();
    auto refused = (*state)->recreate_texture_atlas(nullptr, config, one_pixel_cells(), 512);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().to_string(),
              "Cannot use a texture of size 512 as it is larger than the max 256 supported by your GPU");
    EXPECT_EQ(&(*state)->glyph_cache(), kept);
  });
}

TEST(GlRenderContext, ANegativeMaximumTextureSizeIsRefused) {
  GlRenderContext context(nullptr, {.max_texture_size = -1});
  auto texture = context.new_atlas_texture(16);
  ASSERT_FALSE(texture.has_value());
  EXPECT_EQ(texture.error().to_string(), "the maximum texture size -1 cannot be represented as an unsigned size");
}

// Run in a child process with Mesa limited to OpenGL ES 3.0, so that the
// GLES 3.2 that the software renderer offers otherwise cannot take "320 es";
// the three headers before it fail and are not reported.
TEST(GlesThreeZero, DISABLED_ChildCompilesWithThe300EsHeader) {
  ASSERT_NE(std::getenv("MESA_GLES_VERSION_OVERRIDE"), nullptr) << "run by AGles30ContextTakesThe300EsHeader";
  GlThread thread;
  thread.run([] {
    auto gl = OffscreenGl::create(OffscreenGl::Api::OpenGlEs, kSide, kSide);
    ASSERT_TRUE(gl.has_value()) << gl.error().to_string();
    auto program = gl::compile_glyph_program();
    ASSERT_TRUE(program.has_value()) << program.error().to_string();
    std::printf("compiled with %s\n", program->version.c_str());
  });
}

TEST(GlesThreeZero, AGles30ContextTakesThe300EsHeader) {
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  std::string missing;
  {
    GlThread thread;
    thread.run([&] {
      auto probe = OffscreenGl::create(OffscreenGl::Api::OpenGlEs, 1, 1);
      if (!probe) missing = probe.error().to_string();
    });
  }
  if (!missing.empty()) GTEST_SKIP() << "no surfaceless OpenGL ES: " << missing;
  test_support::RunOptions options;
  options.argv = {"/proc/self/exe", "--gtest_also_run_disabled_tests",
                  "--gtest_filter=GlesThreeZero.DISABLED_ChildCompilesWithThe300EsHeader"};
  // Without the ES 3.1 and 3.2 compatibility extensions the software
  // renderer's GLSL ES stops at 3.00.
  options.env = {{"MESA_GLES_VERSION_OVERRIDE", "3.0"},
                 {"MESA_EXTENSION_OVERRIDE", "-GL_ARB_ES3_2_compatibility -GL_ARB_ES3_1_compatibility"},
                 {"LIBGL_ALWAYS_SOFTWARE", "1"}};
  auto child = test_support::run_child(options);
  ASSERT_TRUE(child.has_value()) << "the child test did not run";
  EXPECT_EQ(child->exit_status, 0) << child->out;
  EXPECT_NE(child->out.find("compiled with 300 es"), std::string::npos) << child->out;
}

}  // namespace
}  // namespace gui::render_state
