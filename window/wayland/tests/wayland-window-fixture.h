#pragma once

// A Wayland window of the test process on a real compositor started for the
// test (headless, or on Xvfb where input is needed), with the loop's turns
// run by the test and every event the window delivers recorded.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <gtest/gtest.h>

#include "executor/schedule/schedulers.h"
#include "test-support/capture-logger.h"
#include "test-support/sway-server.h"
#include "test-support/weston-server.h"
#include "test-support/xvfb-server.h"
#include "window/common/spawn-queue.h"
#include "window/keyboard/tests/keymap-text.h"
#include "window/wayland/wayland-connection.h"
#include "window/wayland/wayland-window.h"

namespace window::wayland {

using namespace std::chrono_literals;

class WaylandWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { test_support::CaptureLogger::instance().clear(); }

  void TearDown() override {
    // The context's EGL surface goes before the display connection.
    gl_.reset();
    state_.reset();
    window_.reset();
    Connection::release_current();
    conn_.reset();
    while (SpawnQueue::global().run()) {
    }
    executor::set_schedulers([](executor::Runnable) {}, [](executor::Runnable) {});
    set_current_window_config(WindowConfig());
    held_keyboard_.reset();
    sway_.reset();
    weston_.reset();
    xvfb_.reset();
#if defined(__SANITIZE_ADDRESS__)
    if (driver_loaded_) __lsan_enable();
#endif
  }

  // The window's OpenGL context with one frame shown, which maps it; false
  // (with the reason reported) where EGL cannot draw on this compositor.
  // The driver keeps allocations past its unloading, which are not ours.
  bool draw_a_frame() {
#if defined(__SANITIZE_ADDRESS__)
    if (!driver_loaded_) __lsan_disable();
#endif
    driver_loaded_ = true;
    auto context = state_->enable_opengl();
    if (!context) {
      ADD_FAILURE() << "EGL on Wayland: " << context.error().to_string();
      return false;
    }
    gl_ = *context;
    auto frame = gl_->begin_frame();
    // Opaque black: the back buffer starts with whatever memory the driver
    // got, which tests that read the screen would see.
    using ClearColor = void (*)(float, float, float, float);
    using Clear = void (*)(unsigned);
    auto clear_color = reinterpret_cast<ClearColor>(gl_->get_proc_address("glClearColor"));
    auto clear = reinterpret_cast<Clear>(gl_->get_proc_address("glClear"));
    if (clear_color == nullptr || clear == nullptr) {
      ADD_FAILURE() << "no glClear";
      return false;
    }
    clear_color(0, 0, 0, 1);
    clear(0x4000);  // GL_COLOR_BUFFER_BIT
    auto finished = window_->finish_frame(frame);
    EXPECT_TRUE(finished.has_value()) << finished.error().to_string();
    return finished.has_value();
  }

  // A connection with one 300×200 window, configured.
  void open(test_support::WestonOptions options = {}, WindowConfig config = {}) {
    if (!test_support::WestonServer::available()) GTEST_SKIP() << "weston is not installed";
    if (options.x11_display == "xvfb") {
      if (!test_support::XvfbServer::available()) GTEST_SKIP() << "Xvfb is not installed";
      auto xvfb = test_support::XvfbServer::start(1024, 768);
      ASSERT_TRUE(xvfb.has_value()) << "Xvfb did not start";
      xvfb_.emplace(std::move(*xvfb));
      options.x11_display = xvfb_->display();
    }
    auto weston = test_support::WestonServer::start(options);
    ASSERT_TRUE(weston.has_value()) << "weston did not open its socket";
    weston_.emplace(std::move(*weston));
    open_window(weston_->socket_path(), std::move(config));
  }

  // open() on a headless sway, whose seat takes wtype's keys and which
  // offers the primary selection; skips without the programs `extra` names.
  void open_on_sway(const std::vector<std::string>& extra = {}, WindowConfig config = {}) {
    if (auto missing = test_support::SwayServer::missing_programs(extra); !missing.empty()) {
      GTEST_SKIP() << missing.front() << " is not installed";
    }
    auto sway = test_support::SwayServer::start({.width = 640, .height = 480});
    ASSERT_TRUE(sway.has_value()) << sway.error().to_string();
    sway_ = std::move(*sway);
    open_window(sway_->socket_path(), std::move(config));
  }

  // The connection to the compositor on `socket` and its one window.
  void open_window(const std::string& socket, WindowConfig config) {
    set_current_window_config(config);
    auto c = WaylandConnection::create_new(socket);
    ASSERT_TRUE(c.has_value()) << c.error().to_string();
    conn_ = *c;
    Connection::set_for_this_thread(conn_);
    install_spawn_schedulers();
    ResolvedGeometry geometry;
    geometry.width = 300;
    geometry.height = 200;
    auto window = WaylandWindow::new_window(
        "org.tondrel.test", "test window", geometry,
        [this](WindowEvent e, const NativeWindow&) { events_.push_back(std::move(e)); },
        current_window_config());
    ASSERT_TRUE(window.has_value()) << window.error().to_string();
    window_ = *window;
    state_ = conn_->wayland_window_by_id(window_->id());
    ASSERT_NE(state_, nullptr);
  }

  // open() for a test body, which must end when it failed or skipped (a
  // failed assertion in open() leaves only open() itself).
  bool opened(test_support::WestonOptions options = {}, WindowConfig config = {}) {
    open(std::move(options), std::move(config));
    return !HasFatalFailure() && !IsSkipped();
  }

  // Turns until `done` holds or 20 s have passed.
  bool turn_until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      auto more = conn_->turn(true, 10);
      if (!more) {
        ADD_FAILURE() << more.error().to_string();
        return false;
      }
    }
    return true;
  }

  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const WindowEvent& e : events_) out.push_back(event_debug_text(e));
    return out;
  }
  template <typename T>
  std::vector<T> events_of() const {
    std::vector<T> out;
    for (const WindowEvent& e : events_) {
      if (const auto* t = std::get_if<T>(&e)) out.push_back(*t);
    }
    return out;
  }

  // The keyboard the compositor would give, focused on the window.
  void give_keyboard() {
    const std::string keymap = keyboard::keymap_text("us");
    ASSERT_FALSE(keymap.empty());
    conn_->keyboard_keymap(keymap);
    ASSERT_TRUE(conn_->state().keyboard.has_value());
    conn_->keyboard_enter(window_->id(), 1);
  }

  std::optional<test_support::XvfbServer> xvfb_;
  std::optional<test_support::WestonServer> weston_;
  std::unique_ptr<test_support::SwayServer> sway_;
  std::unique_ptr<test_support::BackgroundChild> held_keyboard_;
  std::shared_ptr<WaylandConnection> conn_;
  std::optional<NativeWindow> window_;
  std::shared_ptr<WaylandWindowInner> state_;
  std::vector<WindowEvent> events_;
  std::shared_ptr<egl::GlContext> gl_;
  bool driver_loaded_ = false;
};

}  // namespace window::wayland
