#pragma once

// A fixture for the tests of an X11 window in this process on a bare Xvfb
// (no window manager): the loop's turns are run by the test, and a second
// client (the peer) sends events and plays the other side of the
// protocols, so that what one turn delivers can be checked exactly.

#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "executor/schedule/schedulers.h"
#include "test-support/capture-logger.h"
#include "test-support/xvfb-server.h"
#include "window/common/spawn-queue.h"
#include "window/x11/x-connection.h"
#include "window/x11/x-window.h"

namespace window::x11 {

using namespace std::chrono_literals;

class XWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { test_support::CaptureLogger::instance().clear(); }

  // A connection with one 300×200 window, settled: its first repaint delivered.
  void open(std::uint64_t max_fps = 2000, std::map<std::string, double> dpi_by_screen = {},
            std::optional<double> dpi = std::nullopt) {
    WindowConfig config;
    config.max_fps = max_fps;
    config.dpi_by_screen = std::move(dpi_by_screen);
    config.dpi = dpi;
    open_configured(config);
  }
  void open_configured(const WindowConfig& config) {
    if (!test_support::XvfbServer::available()) GTEST_SKIP() << "Xvfb is not installed";
    auto xvfb = test_support::XvfbServer::start();
    ASSERT_TRUE(xvfb.has_value());
    xvfb_.emplace(std::move(*xvfb));
    set_current_window_config(config);
    auto c = XConnection::create_new(xvfb_->display());
    ASSERT_TRUE(c.has_value()) << c.error().to_string();
    conn_ = *c;
    Connection::set_for_this_thread(conn_);
    install_spawn_schedulers();
    ResolvedGeometry geometry;
    geometry.width = 300;
    geometry.height = 200;
    auto window = XWindow::new_window(
        "org.tondrel.test", "test window", geometry,
        [this](WindowEvent e, const NativeWindow&) { events_.push_back(std::move(e)); },
        current_window_config());
    ASSERT_TRUE(window.has_value()) << window.error().to_string();
    window_ = *window;
    state_ = conn_->x_window_by_id(static_cast<xcb_window_t>(window_->id()));
    ASSERT_NE(state_, nullptr);
    peer_ = xcb_connect(xvfb_->display().c_str(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(peer_), 0);
    settle();
    events_.clear();
  }

  // Also called by tests that open a second time.
  void TearDown() override {
    if (peer_ != nullptr) xcb_disconnect(peer_);
    peer_ = nullptr;
    state_.reset();
    window_.reset();
    Connection::release_current();
    conn_.reset();
    while (SpawnQueue::global().run()) {
    }
    executor::set_schedulers([](executor::Runnable) {}, [](executor::Runnable) {});
    set_current_window_config(WindowConfig());
    xvfb_.reset();
    events_.clear();
  }

  // Everything the peer sent is in our connection's queue afterwards.
  void sync() {
    std::free(xcb_get_input_focus_reply(peer_, xcb_get_input_focus(peer_), nullptr));
    std::free(
        xcb_get_input_focus_reply(conn_->conn(), xcb_get_input_focus(conn_->conn()), nullptr));
  }
  void one_turn() {
    auto r = conn_->turn(false);
    ASSERT_TRUE(r.has_value()) << r.error().to_string();
  }
  // Turns until `done` holds or 20 s have passed. A turn that makes `done`
  // true may have nothing left to wake the loop, so the test waits for the
  // display or the spawn queue itself, looking again at least every 10 ms.
  bool turn_until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      if (!conn_->turn(false)) return false;
      pollfd fds[2] = {{xcb_get_file_descriptor(conn_->conn()), POLLIN, 0},
                       {SpawnQueue::global().raw_fd(), POLLIN, 0}};
      ::poll(fds, 2, 10);
    }
    return true;
  }
  void settle() {
    for (int i = 0; i < 20; ++i) {
      sync();
      one_turn();
    }
  }

  void send(xcb_window_t to, std::uint32_t mask, const void* event) {
    xcb_send_event(peer_, 0, to, mask, static_cast<const char*>(event));
    xcb_flush(peer_);
  }
  void send_configure(std::uint16_t w, std::uint16_t h) {
    xcb_configure_notify_event_t e{};
    e.response_type = XCB_CONFIGURE_NOTIFY;
    e.event = e.window = state_->handle_id;
    e.width = w;
    e.height = h;
    send(state_->handle_id, XCB_EVENT_MASK_STRUCTURE_NOTIFY, &e);
  }
  void send_expose(std::uint16_t w, std::uint16_t h) {
    xcb_expose_event_t e{};
    e.response_type = XCB_EXPOSE;
    e.window = state_->child_window_id;
    e.width = w;
    e.height = h;
    send(state_->child_window_id, XCB_EVENT_MASK_EXPOSURE, &e);
  }
  void send_button(std::uint8_t button, bool press, xcb_timestamp_t time = XCB_CURRENT_TIME) {
    xcb_button_press_event_t e{};
    e.response_type = press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE;
    e.detail = button;
    e.time = time;
    e.event = state_->handle_id;
    e.event_x = 7;
    e.event_y = 8;
    send(state_->handle_id, press ? XCB_EVENT_MASK_BUTTON_PRESS : XCB_EVENT_MASK_BUTTON_RELEASE,
         &e);
  }
  void send_focus(bool in, std::uint8_t detail) {
    xcb_focus_in_event_t e{};
    e.response_type = in ? XCB_FOCUS_IN : XCB_FOCUS_OUT;
    e.detail = detail;
    e.event = state_->handle_id;
    send(state_->handle_id, XCB_EVENT_MASK_FOCUS_CHANGE, &e);
  }

  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const WindowEvent& e : events_) out.push_back(event_debug_text(e));
    return out;
  }
  std::size_t count_of(std::string_view prefix) const {
    std::size_t n = 0;
    for (const std::string& t : texts()) n += t.starts_with(prefix) ? 1 : 0;
    return n;
  }

  std::optional<test_support::XvfbServer> xvfb_;
  std::shared_ptr<XConnection> conn_;
  std::optional<NativeWindow> window_;
  std::shared_ptr<XWindowInner> state_;
  xcb_connection_t* peer_ = nullptr;
  std::vector<WindowEvent> events_;
};

}  // namespace window::x11
