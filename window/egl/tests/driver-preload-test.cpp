// The GL driver's libraries opened ahead on their own thread: they are then
// loaded, and EGL set up afterwards on the test's thread still gives a
// working context on Xvfb.

#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

#include "test-support/driver-leaks.h"
#include "test-support/scoped-environment.h"
#include "test-support/xvfb-server.h"
#include "startup-env/environment.h"
#include "window/egl/driver-preload.h"
#include "window/egl/egl-wrapper.h"
#include "window/egl/gl-connection.h"

// Last: it brings Xlib, whose macros (None, Bool) clash with names in the headers above.
#include "window/egl/tests/software-window.h"

namespace window::egl {
namespace {

using testing::mapped_window;
using testing::software_egl;

bool object_loaded_ending_in(std::string_view suffix) {
  struct Search {
    std::string_view suffix;
    bool found = false;
  } search{suffix};
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        const std::string_view name = info->dlpi_name != nullptr ? info->dlpi_name : "";
        if (name.ends_with(s->suffix)) s->found = true;
        return 0;
      },
      &search);
  return search.found;
}

// The threads of this process that Mesa's software renderer started to
// rasterize with, which it names after itself.
int software_rasterizer_threads() {
  int count = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    if (name.starts_with("llvmpipe")) ++count;
  }
  return count;
}

TEST(DriverPreload, SoftwareDriverIsExpectedWhenTheFrontEndOrTheEnvironmentAsks) {
  EXPECT_TRUE(software_driver_expected(true));
  test_support::ScopedEnvironment environment;
  for (const char* value : {"1", "true", "YES"}) {
    environment.set("LIBGL_ALWAYS_SOFTWARE", value);
    EXPECT_TRUE(software_driver_expected(false)) << value;
  }
}

TEST(DriverPreload, OpensTheDriverAheadAndEglStillWorksAfterwards) {
  if (!test_support::XvfbServer::available()) GTEST_SKIP() << "Xvfb is not installed";
  auto x = test_support::XvfbServer::start();
  ASSERT_TRUE(x.has_value()) << "Xvfb did not start";

  [[maybe_unused]] const test_support::IgnoreDriverLeaks ignore;
  start_driver_preload({.software_driver = true});
  wait_for_driver_preload();
  EXPECT_NE(::dlopen("libEGL.so.1", RTLD_LAZY | RTLD_NOLOAD), nullptr);
  if (::dlopen("libEGL_mesa.so.0", RTLD_LAZY | RTLD_NOLOAD) != nullptr) {
    EXPECT_TRUE(object_loaded_ending_in("/dri/swrast_dri.so"));
  }
  // A second start does nothing, and waiting again returns at once.
  start_driver_preload({.software_driver = true});
  wait_for_driver_preload();

  Display* display = XOpenDisplay(x->display().c_str());
  ASSERT_NE(display, nullptr);
  const Window window = mapped_window(display, 32);
  {
    auto state = software_egl(display, window);
    ASSERT_TRUE(state.has_value()) << state.error().to_string();
    state->make_current();
    EXPECT_TRUE(state->is_current());
  }
  XDestroyWindow(display, window);
  XCloseDisplay(display);
}

// Whether EGL's display of `display` is initialised, asked through a library
// opened here: eglQueryString fails on one that is not.
bool egl_display_initialized(Display* display) {
  auto egl = EglWrapper::open("libEGL.so.1");
  if (!egl) return false;
  const EGLDisplay egl_display =
      egl->get<EGLDisplay (*)(EGLNativeDisplayType)>(EglWrapper::GetDisplay)(display);
  return egl_display != EGL_NO_DISPLAY &&
         egl->get<const char* (*)(EGLDisplay, EGLint)>(EglWrapper::QueryString)(egl_display, EGL_VERSION) !=
             nullptr;
}

// The preload is once per process: each case is a suite of its own, which
// the test runner starts in a process of its own.
void check_display_ahead(bool released_first) {
  if (!test_support::XvfbServer::available()) GTEST_SKIP() << "Xvfb is not installed";
  auto x = test_support::XvfbServer::start();
  ASSERT_TRUE(x.has_value()) << "Xvfb did not start";
  [[maybe_unused]] const test_support::IgnoreDriverLeaks ignore;
  test_support::ScopedEnvironment environment;
  environment.set("LIBGL_ALWAYS_SOFTWARE", "1");
  environment.set("LP_NUM_THREADS", std::nullopt);

  Display* display = XOpenDisplay(x->display().c_str());
  ASSERT_NE(display, nullptr);
  start_driver_preload({.software_driver = true});
  initialize_display_ahead(display, true);
  wait_for_driver_preload();
  if (released_first) {
    release_display_ahead(display);
    EXPECT_FALSE(egl_display_initialized(display));
    XCloseDisplay(display);
    return;
  }
  wait_for_display_ahead(display, true);
  EXPECT_TRUE(egl_display_initialized(display));
  // The driver's thread count is taken out again once it was read.
  EXPECT_EQ(startup_env::env_get("LP_NUM_THREADS"), std::nullopt);

  const Window window = mapped_window(display, 32);
  {
    auto state = software_egl(display, window);
    ASSERT_TRUE(state.has_value()) << state.error().to_string();
    state->make_current();
    EXPECT_TRUE(state->is_current());
    // A key's echo is drawn without waking threads of the driver's own.
    EXPECT_EQ(software_rasterizer_threads(), 0);
  }
  // The connection load_egl made terminated it; releasing does nothing more.
  EXPECT_FALSE(egl_display_initialized(display));
  release_display_ahead(display);
  XDestroyWindow(display, window);
  XCloseDisplay(display);
}

TEST(DisplayAheadTaken, IsInitialisedOnThePreloadThreadAndTakenByLoadEgl) { check_display_ahead(false); }

// What the context warm-up saw and made on the preload thread.
struct WarmUpSeen {
  std::atomic<bool> started{false};
  EGLContext current = EGL_NO_CONTEXT;
  bool waited_for = false;
  std::weak_ptr<int> made;
};

// The warm-up runs on the preload thread with a context current and keeps
// going until the GUI thread waits for it, as a long one would; bounded, so
// that a wait that never tells fails the checks instead of hanging.
void check_context_ahead(bool released_first) {
  if (!test_support::XvfbServer::available()) GTEST_SKIP() << "Xvfb is not installed";
  auto x = test_support::XvfbServer::start();
  ASSERT_TRUE(x.has_value()) << "Xvfb did not start";
  [[maybe_unused]] const test_support::IgnoreDriverLeaks ignore;
  test_support::ScopedEnvironment environment;
  environment.set("LIBGL_ALWAYS_SOFTWARE", "1");

  // Static: the preload keeps the warm-up for the rest of the process.
  static WarmUpSeen seen;
  set_context_warm_up([](const std::function<bool()>& waited_for) -> std::shared_ptr<void> {
    if (auto egl = EglWrapper::open("libEGL.so.1")) {
      seen.current = egl->get<EGLContext (*)()>(EglWrapper::GetCurrentContext)();
    }
    seen.started = true;
    for (int i = 0; i < 10000 && !waited_for(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    seen.waited_for = waited_for();
    auto made = std::make_shared<int>(7);
    seen.made = made;
    return made;
  });
  Display* display = XOpenDisplay(x->display().c_str());
  ASSERT_NE(display, nullptr);
  start_driver_preload({.software_driver = true});
  initialize_display_ahead(display, true);
  if (released_first) {
    // Released while the warm-up runs.
    for (int i = 0; i < 10000 && !seen.started; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(seen.started);
    release_display_ahead(display);
    EXPECT_TRUE(seen.waited_for);
    EXPECT_TRUE(seen.made.expired());
    EXPECT_FALSE(egl_display_initialized(display));
    XCloseDisplay(display);
    return;
  }
  const Window window = mapped_window(display, 32);
  {
    auto state = software_egl(display, window);
    ASSERT_TRUE(state.has_value()) << state.error().to_string();
    EXPECT_TRUE(seen.waited_for);
    EXPECT_NE(seen.current, EGL_NO_CONTEXT);
    EXPECT_EQ(state->context(), seen.current);
    const std::shared_ptr<void> prepared = state->take_prepared();
    EXPECT_NE(prepared, nullptr);
    EXPECT_EQ(prepared.get(), seen.made.lock().get());
    EXPECT_EQ(state->take_prepared(), nullptr);
    state->make_current();
    EXPECT_TRUE(state->is_current());
  }
  EXPECT_TRUE(seen.made.expired());
  release_display_ahead(display);
  XDestroyWindow(display, window);
  XCloseDisplay(display);
}

TEST(ContextAheadTaken, IsMadeAndWarmedOnThePreloadThreadAndTakenByTheFirstWindow) {
  check_context_ahead(false);
}

TEST(ContextAheadReleased, GoesWithTheDisplayWhenNoWindowTookIt) { check_context_ahead(true); }

TEST(DisplayAheadReleased, IsTerminatedWhenReleasedBeforeLoadEglTookIt) { check_display_ahead(true); }

// A rasterizer thread count of the person's own is the driver's, and stays
// set for the programs started later.
TEST(RasterizerThreads, APersonsOwnCountIsKept) {
  if (!test_support::XvfbServer::available()) GTEST_SKIP() << "Xvfb is not installed";
  auto x = test_support::XvfbServer::start();
  ASSERT_TRUE(x.has_value()) << "Xvfb did not start";
  [[maybe_unused]] const test_support::IgnoreDriverLeaks ignore;
  test_support::ScopedEnvironment environment;
  environment.set("LIBGL_ALWAYS_SOFTWARE", "1");
  environment.set("LP_NUM_THREADS", "3");

  Display* display = XOpenDisplay(x->display().c_str());
  ASSERT_NE(display, nullptr);
  const Window window = mapped_window(display, 32);
  {
    auto state = software_egl(display, window);
    ASSERT_TRUE(state.has_value()) << state.error().to_string();
    state->make_current();
    EXPECT_EQ(software_rasterizer_threads(), 3);
  }
  EXPECT_EQ(startup_env::env_get("LP_NUM_THREADS"), "3");
  XDestroyWindow(display, window);
  XCloseDisplay(display);
}

}  // namespace
}  // namespace window::egl
