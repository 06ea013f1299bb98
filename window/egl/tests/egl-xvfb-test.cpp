// A real window surface on Xvfb with Mesa's software renderer, cleared to a
// colour that a screenshot of the window reads back.

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "test-support/child-process.h"
#include "test-support/driver-leaks.h"
#include "test-support/xvfb-server.h"
#include "window/bitmaps/image.h"
#include "window/egl/gl-connection.h"
#include "window/egl/gl-texture.h"

// Last: it brings Xlib, whose macros (None, Bool) clash with names in the headers above.
#include "window/egl/tests/software-window.h"

namespace window::egl {
namespace {

using testing::mapped_window;
using testing::software_egl;

// Side of the square test windows in pixels; a screenshot of one is 64 * 64 * 3 = 12288 bytes.
constexpr int kSize = 64;
constexpr unsigned kGlColorBufferBit = 0x4000;

// The red, green and blue of the pixel at the centre of `window`'s screenshot.
std::vector<int> centre_of_window(const std::string& display, Window window, int size) {
  // The rgb:- output is raw bytes on standard output, three a pixel, row by row without a header,
  // so a pixel is found by arithmetic alone.
  auto shot = test_support::run_child({"import", "-display", display, "-window", fmt::format("{:#x}", window),
                                       "-depth", "8", "rgb:-"});
  // A failed or wrongly sized screenshot gives an empty vector, which differs from any expected
  // colour and so fails the caller's comparison.
  if (!shot || shot->out.size() != static_cast<std::size_t>(size * size * 3)) return {};
  // For size 64 this is (32 * 64 + 32) * 3 = 6240, the red byte of column 32 in row 32.
  const std::size_t centre = (static_cast<std::size_t>(size / 2 * size + size / 2)) * 3;
  // Plain char may be signed, where a full channel would read as -1 instead of 255.
  return {static_cast<unsigned char>(shot->out[centre]), static_cast<unsigned char>(shot->out[centre + 1]),
          static_cast<unsigned char>(shot->out[centre + 2])};
}

// Follows one frame from the GL clear through the swap to the X server, then reads it back from
// another process. The second half checks that a further window can share the connection and that
// the current binding can move between the two.
TEST(EglXvfb, ClearsAWindowThatAScreenshotReadsBack) {
  if (!test_support::XvfbServer::available()) GTEST_SKIP() << "Xvfb is not installed";
  if (!test_support::program_available("import")) GTEST_SKIP() << "ImageMagick is not installed";
  auto x = test_support::XvfbServer::start();
  ASSERT_TRUE(x.has_value()) << "Xvfb did not start";

  Display* display = XOpenDisplay(x->display().c_str());
  ASSERT_NE(display, nullptr);
  const Window window = mapped_window(display, kSize);

  {
    // Declared before the EGL state, so it is still in place while that state is destroyed.
    [[maybe_unused]] const test_support::IgnoreDriverLeaks ignore;
    auto state = software_egl(display, window);
    ASSERT_TRUE(state.has_value()) << state.error().to_string();
    // The swap interval belongs to the surface bound to the current context, so there is no answer
    // until make_current has run.
    EXPECT_EQ(state->swap_interval_taken(), std::nullopt) << "asked only once current";
    state->make_current();
    ASSERT_TRUE(state->is_current());
    EXPECT_EQ(state->swap_interval_taken(), true);

    using ClearColorFn = void (*)(float, float, float, float);
    using ClearFn = void (*)(unsigned);
    using FinishFn = void (*)();
    auto clear_color = reinterpret_cast<ClearColorFn>(state->get_proc_address("glClearColor"));
    auto clear = reinterpret_cast<ClearFn>(state->get_proc_address("glClear"));
    auto finish = reinterpret_cast<FinishFn>(state->get_proc_address("glFinish"));
    ASSERT_TRUE(clear_color && clear && finish);
    clear_color(1.0f, 0.0f, 1.0f, 1.0f);  // full channels survive sRGB encoding unchanged
    clear(kGlColorBufferBit);
    finish();
    ASSERT_TRUE(state->swap_buffers().has_value());
    EXPECT_EQ(state->framebuffer_dimensions(),
              std::make_pair(std::uint32_t{kSize}, std::uint32_t{kSize}));
    // Waits until the server has handled the requests sent on this connection, before another
    // client takes the screenshot.
    XSync(display, False);

    auto shot = test_support::run_child({"import", "-display", x->display(), "-window",
                                         fmt::format("{:#x}", window), "-depth", "8", "rgb:-"});
    ASSERT_TRUE(shot.has_value());
    const std::string& rgb = shot->out;
    ASSERT_EQ(rgb.size(), static_cast<std::size_t>(kSize * kSize * 3));
    // The same sum as in centre_of_window: byte 6240, followed by green and blue.
    const std::size_t centre = (kSize / 2 * kSize + kSize / 2) * 3;
    EXPECT_EQ(static_cast<unsigned char>(rgb[centre]), 255);
    EXPECT_EQ(static_cast<unsigned char>(rgb[centre + 1]), 0);
    EXPECT_EQ(static_cast<unsigned char>(rgb[centre + 2]), 255);

    // A second window on the same connection, as later windows are made.
    const Window second = mapped_window(display, 16);
    // Takes the connection from the first state, so no second EGL display is set up.
    auto other = GlState::create(state->connection(), static_cast<EGLNativeWindowType>(second));
    ASSERT_TRUE(other.has_value()) << other.error().to_string();
    EXPECT_TRUE(state->connection()->is_opengl());
    EXPECT_EQ(other->swap_interval_taken(), std::nullopt);
    other->make_current();
    EXPECT_EQ(other->swap_interval_taken(), true) << "each surface asks for its own";
    // The other window's state is current at this point; this takes the binding back.
    state->make_current();
    EXPECT_TRUE(state->is_current());
  }  // the EGL state goes before the display it was made on
  XCloseDisplay(display);
}

// Writes a 2 by 1 rectangle into the lower right of a 4 by 2 texture and reads the texture back,
// which checks both the placement and the byte order.
TEST(EglXvfb, ATextureTakesWrittenRectanglesOfRgbaBytes) {
  if (!test_support::XvfbServer::available()) GTEST_SKIP() << "Xvfb is not installed";
  auto x = test_support::XvfbServer::start();
  ASSERT_TRUE(x.has_value()) << "Xvfb did not start";
  Display* display = XOpenDisplay(x->display().c_str());
  ASSERT_NE(display, nullptr);
  const Window window = mapped_window(display, 16);
  {
    [[maybe_unused]] const test_support::IgnoreDriverLeaks ignore;
    auto state = software_egl(display, window);
    ASSERT_TRUE(state.has_value()) << state.error().to_string();
    // The state is moved into shared ownership, so from here on it is reached through the context
    // and no longer through the local variable.
    auto context = std::make_shared<const GlContext>(std::make_shared<GlState>(std::move(*state)));
    GlFrame frame = context->begin_frame();  // current from here
    auto texture = GlTexture2d::create(context, 4, 2);
    ASSERT_TRUE(texture.has_value()) << texture.error().to_string();
    EXPECT_EQ((*texture)->width(), 4u);
    EXPECT_EQ((*texture)->height(), 2u);
    // Two pixels of four bytes, which makes the stride of 8 passed below. The eight different
    // values would show swapped channels or swapped pixels.
    const std::uint8_t pixels[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    (*texture)->write({2, 1, 2, 1}, bitmaps::Image::with_rgba32(2, 1, 8, pixels));

    // Read back the whole texture (desktop OpenGL has glGetTexImage).
    ASSERT_TRUE(context->backend().get_proc_address("glGetTexImage") != nullptr);
    using GetTexImageFn = void (*)(unsigned, int, unsigned, unsigned, void*);
    // The read names no texture object: it takes the one bound to the 2D target, which write left
    // bound.
    auto get = reinterpret_cast<GetTexImageFn>(context->get_proc_address("glGetTexImage"));
    std::uint8_t back[4 * 2 * 4] = {};
    get(0x0DE1, 0, 0x1908, 0x1401, back);
    // (1 * 4 + 2) * 4 = 24, so the written pixels are bytes 24 to 31, the last eight of the 32.
    const std::size_t at = (1 * 4 + 2) * 4;  // row 1, column 2
    EXPECT_EQ(std::vector<std::uint8_t>(back + at, back + at + 8),
              std::vector<std::uint8_t>(pixels, pixels + 8));
    (*texture).reset();
    (void)frame;
  }
  XCloseDisplay(display);
}

// make_current leaves a binding that is current already as it is, and binds
// a window's pair again once another window's took its place: each frame
// draws into its own window.
TEST(EglXvfb, MakingCurrentAgainDrawsIntoTheWindowItNames) {
  if (!test_support::XvfbServer::available()) GTEST_SKIP() << "Xvfb is not installed";
  if (!test_support::program_available("import")) GTEST_SKIP() << "ImageMagick is not installed";
  auto x = test_support::XvfbServer::start();
  ASSERT_TRUE(x.has_value()) << "Xvfb did not start";
  Display* display = XOpenDisplay(x->display().c_str());
  ASSERT_NE(display, nullptr);
  const Window first_window = mapped_window(display, kSize);
  const Window second_window = mapped_window(display, kSize);
  // Side by side: a covered part of a window reads back black.
  XMoveWindow(display, second_window, 2 * kSize, 0);
  // The move has to be carried out before anything is drawn, or the windows would still overlap.
  XSync(display, False);
  {
    [[maybe_unused]] const test_support::IgnoreDriverLeaks ignore;
    auto first = software_egl(display, first_window);
    ASSERT_TRUE(first.has_value()) << first.error().to_string();
    // Both windows share one connection but have a state each, and those states compete for the
    // thread's current binding.
    auto second = GlState::create(first->connection(), static_cast<EGLNativeWindowType>(second_window));
    ASSERT_TRUE(second.has_value()) << second.error().to_string();
    using ClearColorFn = void (*)(float, float, float, float);
    using ClearFn = void (*)(unsigned);
    auto clear_color = reinterpret_cast<ClearColorFn>(first->get_proc_address("glClearColor"));
    auto clear = reinterpret_cast<ClearFn>(first->get_proc_address("glClear"));
    ASSERT_TRUE(clear_color && clear);
    // Draws into whatever is current; the state passed in serves just for the swap, so the caller
    // makes it current first. A failed assertion in here leaves the lambda, not the test.
    const auto fill = [&](const GlState& state, float r, float g, float b) {
      clear_color(r, g, b, 1.0f);
      clear(kGlColorBufferBit);
      ASSERT_TRUE(state.swap_buffers().has_value());
    };

    struct Step {
      const GlState* state;
      float r, g, b;
    };
    // The first twice in a row (still current), the second, then the first again.
    const Step steps[] = {{&*first, 1, 0, 0}, {&*first, 1, 1, 0}, {&*second, 0, 1, 0}, {&*first, 0, 0, 1}};
    // Each step binds, checks the binding, then clears and swaps, so a binding left on the wrong
    // window would put the colour there.
    for (const Step& step : steps) {
      step.state->make_current();
      ASSERT_TRUE(step.state->is_current());
      // Two booleans that differ: exactly one of the states is current.
      EXPECT_NE(first->is_current(), second->is_current());
      fill(*step.state, step.r, step.g, step.b);
    }
    XSync(display, False);
    // The first window went red, yellow, then blue, and shows the last. The second keeps its
    // green, so the final step did not draw into it.
    EXPECT_EQ(centre_of_window(x->display(), first_window, kSize), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(centre_of_window(x->display(), second_window, kSize), (std::vector<int>{0, 255, 0}));
  }
  XCloseDisplay(display);
}

// A window shown only through its own pixels gives up its surface and its
// buffers; the context stays current and draws into textures as before.
TEST(EglXvfb, ReleasingTheSwapBuffersKeepsTheContextDrawing) {
  if (!test_support::XvfbServer::available()) GTEST_SKIP() << "Xvfb is not installed";
  auto x = test_support::XvfbServer::start();
  ASSERT_TRUE(x.has_value()) << "Xvfb did not start";
  Display* display = XOpenDisplay(x->display().c_str());
  ASSERT_NE(display, nullptr);
  const Window window = mapped_window(display, kSize);
  {
    [[maybe_unused]] const test_support::IgnoreDriverLeaks ignore;
    auto state = software_egl(display, window);
    ASSERT_TRUE(state.has_value()) << state.error().to_string();
    // With this extension a context can be current with no surface bound, which is the state the
    // test goes on to use.
    ASSERT_NE(state->connection()->extensions().find("EGL_KHR_surfaceless_context"), std::string::npos)
        << "Mesa offers contexts without a surface";
    // A second handle to the same state, because surface() is not part of the back-end interface
    // the context exposes.
    auto shared = std::make_shared<GlState>(std::move(*state));
    auto context = std::make_shared<const GlContext>(shared);
    context->backend().make_current();
    // Asked while the context is current, so the release has to drop the surface from a live
    // binding.
    ASSERT_TRUE(context->backend().release_swap_buffers());
    EXPECT_EQ(shared->surface(), EGL_NO_SURFACE);
    EXPECT_TRUE(context->backend().release_swap_buffers()) << "a second release finds nothing to do";

    // Makes the context current once more, this time with no surface to bind. The frame is not
    // finished, as the test is about drawing and not presenting.
    GlFrame frame = context->begin_frame();
    EXPECT_TRUE(context->is_current());
    auto texture = GlTexture2d::create(context, 2, 1);
    ASSERT_TRUE(texture.has_value()) << texture.error().to_string();
    const std::uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    (*texture)->write({0, 0, 2, 1}, bitmaps::Image::with_rgba32(2, 1, 8, pixels));
    using GetTexImageFn = void (*)(unsigned, int, unsigned, unsigned, void*);
    auto get = reinterpret_cast<GetTexImageFn>(context->get_proc_address("glGetTexImage"));
    ASSERT_NE(get, nullptr);
    // Starts as zeros, while every byte written is non-zero, so a read that did nothing cannot
    // match.
    std::uint8_t back[8] = {};
    get(0x0DE1, 0, 0x1908, 0x1401, back);
    EXPECT_EQ(std::vector<std::uint8_t>(back, back + 8), std::vector<std::uint8_t>(pixels, pixels + 8));
    (*texture).reset();
    (void)frame;
  }
  XCloseDisplay(display);
}

}  // namespace
}  // namespace window::egl
