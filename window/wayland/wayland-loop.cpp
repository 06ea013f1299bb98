// The Wayland event loop: each turn dispatches what the compositor sent,
// runs one task of the spawn queue and the due GUI timers, flushes our
// requests, lets the windows deliver their coalesced repaints, and then
// sleeps on the compositor's socket and the spawn queue's pipe, or polls
// them awake while a key's answer is awaited (window/common/awaited-wake.h).

#include <poll.h>
#include <wayland-client.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "logging/log.h"
#include "window/common/awaited-wake.h"
#include "window/common/gui-timers.h"
#include "window/common/spawn-queue.h"
#include "window/log-targets.h"
#include "window/wayland/wayland-connection.h"
#include "window/wayland/wayland-window.h"

namespace window::wayland {

namespace {

int poll_timeout_ms(std::optional<GuiTimers::Clock::duration> wait, int max_wait_ms) {
  int timeout = -1;
  if (wait) {
    // Rounded up, so that the timer is due when the poll returns.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*wait).count();
    timeout = static_cast<int>(std::clamp<std::int64_t>(ms, 0, 60'000));
  }
  if (max_wait_ms >= 0 && (timeout < 0 || timeout > max_wait_ms)) timeout = max_wait_ms;
  return timeout;
}

}  // namespace

errors::Error connection_failure(wl_display* display) {
  const int code = wl_display_get_error(display);
  if (code == EPROTO) {
    const wl_interface* interface = nullptr;
    std::uint32_t id = 0;
    const std::uint32_t error = wl_display_get_protocol_error(display, &interface, &id);
    return errors::Error(fmt::format(
        "the Wayland compositor ended the connection for protocol error {} on {}@{}", error,
        interface != nullptr ? interface->name : "an unknown object", id));
  }
  if (code == EPIPE || code == ECONNRESET || code == 0) {
    return errors::Error(
        "the Wayland compositor closed the connection (it stopped, or dropped this client)");
  }
  return errors::Error(
      fmt::format("the connection to the Wayland compositor failed: {}", std::strerror(code)));
}

errors::Result<void> WaylandConnection::run_message_loop() {
  auto ended = [this]() -> errors::Result<void> {
    while (true) {
      auto more = turn(true);
      if (!more) return std::unexpected(std::move(more.error()));
      if (!*more) return {};
    }
  }();
  // However the loop ends, the windows go with it.
  auto windows = std::move(state_->windows);
  state_->windows.clear();
  windows.clear();
  return ended;
}

errors::Result<void> WaylandConnection::dispatch_queued() {
  if (wl_display_dispatch_queue_pending(state_->display, state_->queue) < 0) {
    return std::unexpected(
        connection_failure(state_->display).add_context("error during event_q.dispatch protcol_error"));
  }
  return {};
}

errors::Result<void> WaylandConnection::flush() {
  // A compositor that closed the connection may have said why first: what
  // it sent is still read, and the read that finds the end reports it.
  if (wl_display_flush(state_->display) < 0 && errno != EAGAIN && errno != EPIPE) {
    return std::unexpected(
        connection_failure(state_->display).add_context("flushing requests to the compositor"));
  }
  return {};
}

void WaylandConnection::deliver_window_events() {
  std::vector<std::shared_ptr<WaylandWindowInner>> windows;
  for (const auto& [id, window] : state_->windows) windows.push_back(window);
  for (const auto& window : windows) window->deliver_pending();
}

errors::Result<bool> WaylandConnection::turn(bool wait, int max_wait_ms) {
  if (!loop_started_) {
    loop_started_ = true;
    start_appearance_watcher();
  }
  if (should_terminate_) return false;
  const bool more_tasks = SpawnQueue::global().run();
  GuiTimers::this_thread().wake_due();
  if (auto r = dispatch_queued(); !r) return std::unexpected(std::move(r.error()));
  deliver_window_events();
  if (auto r = flush(); !r) return std::unexpected(std::move(r.error()));
  if (!wait) max_wait_ms = 0;
  if (more_tasks) max_wait_ms = 0;

  // Reading goes through the library's read intent, so that other readers
  // of the same connection (the EGL driver's queue) are not starved.
  while (wl_display_prepare_read_queue(state_->display, state_->queue) != 0) {
    if (auto r = dispatch_queued(); !r) return std::unexpected(std::move(r.error()));
  }
  if (auto r = flush(); !r) {
    wl_display_cancel_read(state_->display);
    return std::unexpected(std::move(r.error()));
  }
  pollfd fds[2] = {{wl_display_get_fd(state_->display), POLLIN, 0},
                   {SpawnQueue::global().raw_fd(), POLLIN, 0}};
  int ready = max_wait_ms == 0 ? 0 : AwaitedWake::this_thread().poll_until_due(fds, 2);
  if (ready == 0) {
    const int timeout = poll_timeout_ms(GuiTimers::this_thread().wake_due(), max_wait_ms);
    ready = ::poll(fds, 2, timeout);
  }
  if (ready < 0) {
    const int err = errno;
    wl_display_cancel_read(state_->display);
    if (err == EINTR) return true;
    return errors::failf("polling for events: {}", std::strerror(err));
  }
  if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
    if (wl_display_read_events(state_->display) < 0) {
      const int err = errno;
      logging::trace(kWaylandConnectionLogTarget, "Event Q error: {}", std::strerror(err));
      if (wl_display_get_error(state_->display) != 0) {
        return std::unexpected(connection_failure(state_->display));
      }
    }
  } else {
    wl_display_cancel_read(state_->display);
  }
  if (auto r = dispatch_queued(); !r) return std::unexpected(std::move(r.error()));
  return !should_terminate_;
}

}  // namespace window::wayland
