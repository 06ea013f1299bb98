// The choice among the configs the driver matched, the trace form of a
// config, the entry-point lookup and the frame's swap rules, on synthetic
// values: no driver is loaded here.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test-support/driver-leaks.h"
#include "window/egl/egl-error.h"
#include "window/egl/egl-wrapper.h"
#include "window/egl/gl-connection.h"
#include "window/egl/gl-context.h"

namespace window::egl {
namespace {

// A config named by a small number, with its colour and alpha sizes; -1 is
// an attribute whose query failed.
struct Config {
  // Stands in for the driver's config handle, so that a test can tell which configs came back and
  // in what order.
  int id;
  int red, green, blue, alpha;
};

// Builds the record the driver queries would have given: the id becomes the handle, and a negative
// size becomes an absent one. Fields not set here keep their defaults.
ConfigInfo info_of(const Config& c) {
  auto size = [](int v) { return v < 0 ? std::nullopt : std::optional<EGLint>(v); };
  ConfigInfo info;
  info.config = reinterpret_cast<EGLConfig>(static_cast<std::uintptr_t>(c.id));
  info.red_size = size(c.red);
  info.green_size = size(c.green);
  info.blue_size = size(c.blue);
  info.alpha_size = size(c.alpha);
  return info;
}

// A config stays when red, green and blue are each exactly 8 bits; the rest are ordered by falling
// alpha, with ties left in the driver's order. In the case of an unreadable alpha, ids 1, 2, 3
// have alpha absent, 0 and 8, so the result is 3, 2, 1: absent ranks below a known 0.
TEST(EglConfigChoice, EightBitsPerColourThenMostAlphaFirst) {
  struct Case {
    const char* name;
    std::vector<Config> matching;  // in the driver's order
    // Ids expected back, in order; empty where no config qualifies.
    std::vector<int> chosen;
  };
  const Case cases[] = {
      {"ten bits per colour are never used, even when offered first",
       {{1, 10, 10, 10, 2}, {2, 8, 8, 8, 0}},
       {2}},
      {"alpha 8 before alpha 0, whatever the driver's order",
       {{1, 8, 8, 8, 0}, {2, 8, 8, 8, 8}},
       {2, 1}},
      {"equal alpha keeps the driver's order",
       {{3, 8, 8, 8, 8}, {1, 8, 8, 8, 8}, {2, 8, 8, 8, 0}},
       {3, 1, 2}},
      {"one colour off by a bit drops the config",
       {{1, 8, 8, 5, 0}, {2, 5, 6, 5, 0}, {3, 8, 9, 8, 8}, {4, 8, 8, 8, 0}},
       {4}},
      {"an unreadable colour size drops the config", {{1, -1, 8, 8, 8}, {2, 8, 8, 8, 0}}, {2}},
      {"an unreadable alpha size sorts last",
       {{1, 8, 8, 8, -1}, {2, 8, 8, 8, 0}, {3, 8, 8, 8, 8}},
       {3, 2, 1}},
      {"nothing fits", {{1, 10, 10, 10, 2}, {2, 16, 16, 16, 16}}, {}},
      {"no configs at all", {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<ConfigInfo> matching;
    for (const Config& config : c.matching) matching.push_back(info_of(config));
    std::vector<int> chosen;
    // Turns each handle back into its id, so that one vector comparison checks both the selection
    // and the order.
    for (const ConfigInfo& info : choose_configs(std::move(matching))) {
      chosen.push_back(static_cast<int>(reinterpret_cast<std::uintptr_t>(info.config)));
    }
    EXPECT_EQ(chosen, c.chosen) << c.name;
  }
}

// The names come in a fixed order, not by bit value: 0x4D is 0x40 + 0x08 + 0x04 + 0x01, and OPENGL
// (0x08) is written before OPENGL_ES2 (0x04). Each name ends in a space, the last one too.
TEST(EglConfigChoice, ApiNames) {
  EXPECT_EQ(egl_api_names(0x4D), "OPENGL OPENGL_ES2 OPENGL_ES3 ");  // ES 1 adds nothing
  EXPECT_EQ(egl_api_names(0x01), "");
  EXPECT_EQ(egl_api_names(0x02), "OPENVG_BIT ");
}

// The depth size is left unset and must print as None without disturbing its neighbours. Numbers
// print in hexadecimal, and alpha comes before the colours.
TEST(EglConfigChoice, AFailedQueryIsAbsentAndTheOtherFieldsStay) {
  ConfigInfo info = info_of({0x10, 8, 8, 8, 8});
  info.conformant = "OPENGL ";
  info.renderable_type = "OPENGL ";
  info.native_visual_id = 0x21;
  info.surface_type = "WINDOW ";
  EXPECT_EQ(info.debug_text(),
            "ConfigInfo { config: 0x10, alpha_size: Some(0x8), red_size: Some(0x8), green_size: "
            "Some(0x8), blue_size: Some(0x8), depth_size: None, conformant: Some(\"OPENGL \"), "
            "renderable_type: Some(\"OPENGL \"), native_visual_id: Some(0x21), surface_type: "
            "Some(\"WINDOW \") }");
}

// The loader records each name it is asked for. eglBindAPI is found at once, so its KHR name is
// not asked; eglDestroySync is missing, so its KHR name is asked next; eglWaitGL has no fallback
// and yields null after one request.
TEST(EglEntryPoints, TheFallbackNameIsAskedOnlyWhenTheFirstIsMissing) {
  int marker = 0;
  std::vector<std::string> asked;
  auto loader = [&](std::string_view name) -> void* {
    asked.emplace_back(name);
    return name == "eglDestroySyncKHR" || name == "eglBindAPI" ? &marker : nullptr;
  };
  EXPECT_EQ(load_entry_point(loader, "eglBindAPI", "eglBindAPIKHR"), &marker);
  EXPECT_EQ(load_entry_point(loader, "eglDestroySync", "eglDestroySyncKHR"), &marker);
  EXPECT_EQ(load_entry_point(loader, "eglWaitGL"), nullptr);
  EXPECT_EQ(asked, (std::vector<std::string>{"eglBindAPI", "eglDestroySync", "eglDestroySyncKHR",
                                             "eglWaitGL"}));
}

// Needs a real library to look names up in, so it is skipped where libEGL cannot be opened.
TEST(EglEntryPoints, ANameWithANulInsideIsAProgrammingError) {
  [[maybe_unused]] const test_support::IgnoreDriverLeaks ignore;
  auto egl = EglWrapper::open("libEGL.so.1");
  if (!egl) GTEST_SKIP() << egl.error().to_string();
  EXPECT_NE(egl_get_proc_address(*egl, "eglGetError"), nullptr);
  // The explicit length keeps the text behind the NUL: 3 + 1 + 8 = 12 characters. Built from the
  // literal alone, the view would stop at "egl" and hold no NUL.
  EXPECT_DEATH(egl_get_proc_address(*egl, std::string_view("egl\0GetError", 12)),
               "symbol to be cstring compatible");
}

// A back end whose swaps succeed or lose the context.
class FakeBackend : public GlBackend {
 public:
  explicit FakeBackend(bool lose_context) : lose_context_(lose_context) {}
  std::expected<void, SwapBuffersError> swap_buffers() const override {
    ++swaps;
    // Goes through the EGL error mapping instead of naming ContextLost, so the test covers that
    // mapping too.
    if (lose_context_) return std::unexpected(swap_buffers_error_for(EGL_CONTEXT_LOST));
    return {};
  }
  void* get_proc_address(std::string_view) const override { return nullptr; }
  std::pair<std::uint32_t, std::uint32_t> framebuffer_dimensions() const override { return {0, 0}; }
  bool is_current() const override { return current; }
  void make_current() const override { current = true; }

  // Mutable because the back end's interface is const, while the fake has to record what was
  // called on it.
  mutable int swaps = 0;
  mutable bool current = false;

 private:
  bool lose_context_;
};

TEST(GlFrame, AFrameIsSwappedOnceAndALostContextIsItsOwnError) {
  // Kept apart from the context so that the number of swaps can be read afterwards.
  auto backend = std::make_shared<FakeBackend>(false);
  GlContext context(backend);
  GlFrame frame = context.begin_frame();
  EXPECT_TRUE(context.is_current());
  EXPECT_TRUE(frame.finish().has_value());
  auto again = frame.finish();
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error(), SwapBuffersError::AlreadySwapped);
  // The refused second finish did not reach the back end.
  EXPECT_EQ(backend->swaps, 1);

  GlContext lost(std::make_shared<FakeBackend>(true));
  GlFrame lost_frame = lost.begin_frame();
  auto r = lost_frame.finish();
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(), SwapBuffersError::ContextLost);
  EXPECT_EQ(swap_buffers_error_text(r.error()), "the OpenGL context was lost");
  // Any other EGL error after a failed swap counts as already swapped.
  EXPECT_EQ(swap_buffers_error_for(0x300D), SwapBuffersError::AlreadySwapped);
}

}  // namespace
}  // namespace window::egl
