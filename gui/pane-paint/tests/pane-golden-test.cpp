// Goldens of an 80x24 screen fed by byte streams through the terminal
// model, painted by the pane painter and drawn by OpenGL on Mesa's software
// renderer (surfaceless EGL): attributes and underline styles, 256 and true
// colours, reverse video, wide and combining text with emoji, a
// right-to-left line, double-size lines, a selection, and each cursor shape.
//
// Each frame is written as a PNG under the build's goldens/ folder and
// compared with the one in tests/golden/; TONDREL_UPDATE_GOLDENS=1 writes
// the golden instead.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "escape-parser/base64/base64.h"
#include "gui/frame-decoder/decoder-pool.h"
#include "gui/frame-decoder/tests/blob-storage-fixture.h"
#include "gui/pane-paint/offscreen-painter.h"
#include "gui/render/gl-render-context.h"
#include "gui/render/memory-render-context.h"
#include "gui/render/tests/golden-png.h"
#include "test-support/driver-leaks.h"
#include "test-support/gl/offscreen-gl.h"
#include "test-support/images/image-writer.h"
#include "test-support/mux/terminal-pane.h"

namespace gui::pane_paint {
namespace {

namespace fs = std::filesystem;

// A 4x2 PNG, red on the left and blue on the right, in base64.
std::string red_blue_png_base64() {
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      const bool left = x < 2;
      rgba.insert(rgba.end(), {static_cast<std::uint8_t>(left ? 255 : 0), 0,
                               static_cast<std::uint8_t>(left ? 0 : 255), 255});
    }
  }
  const std::vector<std::uint8_t> png = test_support::encode_png(4, 2, rgba);
  return escape_parser::base64_encode(std::string(png.begin(), png.end()));
}

class PaneGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  }

  // Pictures sent as files decode on the process's pool.
  frame_decoder::ProcessDecoderPool decoders_;

  // Paints `bytes` on a rows x cols pane and checks the frame against the
  // golden `name`.
  void check(const std::string& name, const std::string& bytes, std::size_t rows = 24,
             std::size_t cols = 80, std::optional<selection::SelectionRange> selection = {}) {
    [[maybe_unused]] const test_support::IgnoreDriverLeaks ignore;
    auto config = std::make_shared<config::Config>();
    config->cursor_blink_rate = 0;
    config->text_blink_rate = 0;
    config->text_blink_rate_rapid = 0;

    // The painter measures its cells first; the framebuffer then takes the
    // frame's size.
    auto probe = OffscreenPainter::create(std::make_shared<render::MemoryRenderContext>(), config,
                                          rows, cols);
    ASSERT_TRUE(probe) << probe.error().to_string();
    const int w = static_cast<int>((*probe)->pixel_width());
    const int h = static_cast<int>((*probe)->pixel_height());

    auto gl = test_support::OffscreenGl::create(test_support::OffscreenGl::Api::OpenGl, w, h);
    if (!gl) GTEST_SKIP() << "no surfaceless OpenGL: " << gl.error().to_string();
    auto painter = OffscreenPainter::create(
        std::make_shared<render::GlRenderContext>((*gl)->context()), config, rows, cols);
    ASSERT_TRUE(painter) << painter.error().to_string();

    auto pane = test_support::TerminalPane::create(rows, cols, static_cast<std::size_t>(w),
                                                   static_cast<std::size_t>(h));
    pane->feed(bytes);
    // Fallback fonts (emoji, CJK, Arabic) are found before painting, so the
    // frame does not depend on when the resolver finishes.
    auto font = (*painter)->fonts().default_font();
    ASSERT_TRUE(font) << font.error().to_string();
    for (const surface::Line& line : pane->get_lines({0, static_cast<mux::StableRowIndex>(rows)}).second) {
      const std::string text(line.as_str().view());
      auto shaped = (*font)->blocking_shape(text, std::nullopt,
                                            bidi::Direction::LeftToRight, std::nullopt, nullptr);
      ASSERT_TRUE(shaped) << shaped.error().to_string();
    }

    auto painted = (*painter)->paint(pane, selection);
    ASSERT_TRUE(painted) << painted.error().to_string();
    auto drawn = (*painter)->draw();
    ASSERT_TRUE(drawn) << drawn.error().to_string();
    const std::vector<std::uint32_t> pixels = (*gl)->read_pixels();

    const std::string why = render::testing::check_frame_golden(pixels, w, h, "pane-paint/tests/golden", name);
    EXPECT_TRUE(why.empty()) << why;
  }
};

TEST_F(PaneGolden, AttributesAndColours) {
  std::string s;
  s += "\x1b[1mbold\x1b[0m \x1b[2mdim\x1b[0m \x1b[3mitalic\x1b[0m \x1b[9mstrike\x1b[0m "
       "\x1b[53moverline\x1b[0m \x1b[7mreverse\x1b[0m \x1b[8minvisible\x1b[0m|\r\n";
  s += "\x1b[4msingle\x1b[0m \x1b[21mdouble\x1b[0m \x1b[4:3mcurly\x1b[0m \x1b[4:4mdotted\x1b[0m "
       "\x1b[4:5mdashed\x1b[0m \x1b[4:3;58:2::255:0:0mred curly\x1b[0m\r\n";
  s += "\x1b[1;31mbold red is bright\x1b[0m \x1b[31mred\x1b[0m \x1b[44;97m white on blue \x1b[0m\r\n";
  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i < 128; i += 2) s += fmt::format("\x1b[48;5;{}m ", row * 128 + i);
    s += "\x1b[0m\r\n";
  }
  for (int i = 0; i < 80; ++i) {
    s += fmt::format("\x1b[48;2;{};{};{}m ", i * 3, 255 - i * 3, 128);
  }
  s += "\x1b[0m\r\n";
  for (int i = 0; i < 40; ++i) s += fmt::format("\x1b[38;2;255;{};0m#", i * 6);
  s += "\x1b[0m\r\n";
  check("attributes", s);
}

TEST_F(PaneGolden, ReverseVideoScreen) {
  // The whole screen reversed; a reversed cell shows unreversed on it.
  check("reverse-video",
        "\x1b[?5hreversed screen \x1b[31mred\x1b[0m \x1b[7mcell reversed twice\x1b[0m "
        "\x1b[44mblue back\x1b[0m",
        3, 60);
}

TEST_F(PaneGolden, ScriptsAndDoubleSizeLines) {
  std::string s;
  s += "wide: \u4e2d\u6587\u5b57\u7b26 \u65e5\u672c\u8a9e emoji: \U0001F600\U0001F680\u2764\ufe0f\r\n";
  s += "combining: e\u0301 a\u0308 n\u0303 o\u0328\u0301\r\n";
  // Bidi mode marks the lines it erases; the line is erased first.
  s += "\x1b[8h\x1b[2K\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd \u0645\u0631\u062d\u0628\u0627\r\n\x1b[8l";
  s += "box: \u250c\u2500\u2500\u252c\u2510 \u2588\u2592\u2591 \u2800\u28ff\r\n";
  s += "\x1b#6double width line\r\n";
  s += "\x1b#3double height\r\n\x1b#4double height\r\n";
  s += "plain after";
  check("scripts", s);
}

TEST_F(PaneGolden, Selection) {
  std::string s;
  for (int i = 0; i < 6; ++i) s += fmt::format("selected text on row {} of the screen\r\n", i);
  selection::SelectionRange range{{selection::SelectionX::at(10), 1}, {selection::SelectionX::at(4), 3}};
  check("selection", s, 24, 80, range);
}

TEST_F(PaneGolden, ImagesAttachedToCells) {
  frame_decoder::testing::ensure_blob_storage();
  // A 4x2 picture, red on the left and blue on the right, stretched over
  // 8x2 cells below a line of text and beside the next one.
  const std::string b64 = red_blue_png_base64();
  check("images",
        "above\r\n\x1b]1337;File=inline=1;width=8;height=2;preserveAspectRatio=0:" + b64 +
            "\x07 beside",
        4, 20);
}

TEST_F(PaneGolden, ImagesOnARightToLeftLine) {
  frame_decoder::testing::ensure_blob_storage();
  // The 4x2 picture of red on the left and blue on the right, over 8x1
  // cells of a right-to-left line (SCP 2, erased in bidi mode): it lies at
  // the line's right end with its text, mirrored with its cells, so blue
  // shows on the left and red on the right; the plain line below keeps it
  // the right way round at the left end.
  const std::string b64 = red_blue_png_base64();
  const std::string image = "\x1b]1337;File=inline=1;width=8;height=1;preserveAspectRatio=0:" + b64 + "\x07";
  check("images-rtl", "\x1b[8h\x1b[2 k\x1b[2K" + image + "rtl\r\n\x1b[0 k\x1b[2K" + image + "ltr", 3, 20);
}

TEST_F(PaneGolden, CursorShapes) {
  const std::pair<const char*, int> shapes[] = {{"block", 2}, {"underline", 4}, {"bar", 6}};
  for (const auto& [name, code] : shapes) {
    check(fmt::format("cursor-{}", name), fmt::format("\x1b[{} qab\x1b[1DX\x1b[1D", code), 2, 12);
  }
}

}  // namespace
}  // namespace gui::pane_paint
