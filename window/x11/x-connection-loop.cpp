// The X11 event loop: each turn reads and routes the X events, flushes what
// the handlers asked for, runs one task of the spawn queue, lets every
// window deliver its coalesced events, and sleeps until the display, the
// spawn queue or a GUI timer has something; while a key's answer is
// awaited, it polls awake instead (window/common/awaited-wake.h).

#include <poll.h>
#include <xcb/dri2.h>
#include <xcb/randr.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include "logging/log.h"
#include "window/common/awaited-wake.h"
#include "window/common/gui-timers.h"
#include "window/common/spawn-queue.h"
#include "window/common/window-config.h"
#include "window/log-targets.h"
#include "window/x11/event-routing.h"
#include "window/x11/x-connection.h"
#include "window/x11/x-window.h"
#include "window/x11/xcb-request.h"

// Last: Xlib's macros (None, Bool, Status) clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xlibint.h>

namespace window::x11 {
namespace {

struct FreeEvent {
  void operator()(xcb_generic_event_t* e) const { std::free(e); }
};
using EventPtr = std::unique_ptr<xcb_generic_event_t, FreeEvent>;

// An X error that arrives in the event stream (response type 0).
std::optional<errors::Error> as_error(const xcb_generic_event_t& event) {
  if (event.response_type != 0) return std::nullopt;
  return x_error(reinterpret_cast<const xcb_generic_error_t&>(event));
}

int poll_timeout_ms(std::optional<GuiTimers::Clock::duration> wait) {
  if (!wait) return -1;
  // Rounded up, so that the timer is due when the poll returns.
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*wait).count();
  return static_cast<int>(std::clamp<std::int64_t>(ms, 0, 60'000));
}

}  // namespace

errors::Result<void> XConnection::run_message_loop() {
  while (true) {
    auto more = turn(true);
    if (!more) return std::unexpected(std::move(more.error()));
    if (!*more) return {};
  }
}

errors::Result<bool> XConnection::turn(bool wait) {
  if (!loop_started_) {
    if (auto flushed = flush(); !flushed) return std::unexpected(std::move(flushed.error()));
    SpawnQueue::global();  // its pipe is polled below
    start_appearance_watcher();
    loop_started_ = true;
  }
  if (should_terminate_) return false;

  auto queued = [&]() -> errors::Result<void> {
    // A turn woken by a timer or a task would find the socket empty: an
    // empty read per frame.
    EventPtr event(std::exchange(socket_idle_, false) ? xcb_poll_for_queued_event(conn_)
                                                      : xcb_poll_for_event(conn_));
    if (!event) {
      if (auto broken = connection_error(conn_)) {
        return std::unexpected(std::move(*broken).add_context("X11 connection is broken"));
      }
    } else if (auto error = as_error(*event)) {
      return std::unexpected(std::move(*error).add_context("X11 connection is broken"));
    } else if (auto handled = process_xcb_event_ime(*event); !handled) {
      return handled;
    }
    if (auto flushed = flush(); !flushed) {
      return std::unexpected(std::move(flushed.error()).add_context("flushing pending requests"));
    }
    if (auto handled = process_queued_events(); !handled) {
      return std::unexpected(std::move(handled.error()));
    }
    if (auto broken = connection_error(conn_)) {
      return std::unexpected(std::move(*broken).add_context("poll_for_queued_event"));
    }
    request_checks_.settle(conn_);
    return flush();
  }();
  if (!queued) return std::unexpected(std::move(queued.error()).add_context("process_queued_xcb"));

  {
    // The tasks the timers wake run in this turn, just below.
    const SpawnQueue::RunsNext runs_next(SpawnQueue::global());
    GuiTimers::this_thread().wake_due();
  }
  if (SpawnQueue::global().run()) return true;

  if (auto dispatched = dispatch_pending_events(); !dispatched) {
    return std::unexpected(std::move(dispatched.error()).add_context("dispatch_pending_events"));
  }
  if (!wait) return true;
  // Tasks spawned by the dispatch wrote the pipe: the poll returns at once.
  if (auto flushed = flush(); !flushed) return std::unexpected(std::move(flushed.error()));
  // A reply the dispatch waited for (a repaint asks for the focus and the
  // geometry), and the flush too while it waits to write, read the events
  // that came meanwhile off the socket into xcb's queue, where the poll
  // cannot see them: a focus change or a key would wait there until some
  // later event woke the loop.
  auto late = process_queued_events();
  if (!late) return std::unexpected(std::move(late.error()).add_context("process_queued_xcb"));
  if (*late > 0) return true;
  pollfd fds[2] = {{xcb_get_file_descriptor(conn_), POLLIN, 0},
                   {SpawnQueue::global().raw_fd(), POLLIN, 0}};
  int ready = AwaitedWake::this_thread().poll_until_due(fds, 2);
  if (ready == 0) {
    // A timer that fell due meanwhile writes the pipe, so the poll returns at once.
    const int timeout = poll_timeout_ms(GuiTimers::this_thread().wake_due());
    ready = ::poll(fds, 2, timeout);
  }
  if (ready < 0 && errno != EINTR) {
    return errors::failf("polling for events: {}", std::strerror(errno));
  }
  socket_idle_ = ready >= 0 && fds[0].revents == 0;
  return true;
}

errors::Result<std::size_t> XConnection::process_queued_events() {
  std::size_t handled = 0;
  while (EventPtr next{xcb_poll_for_queued_event(conn_)}) {
    if (auto error = as_error(*next)) {
      return std::unexpected(std::move(*error).add_context("poll_for_queued_event"));
    }
    if (auto done = process_xcb_event_ime(*next); !done) {
      return std::unexpected(std::move(done.error()).add_context("process_xcb_event_ime"));
    }
    if (auto flushed = flush(); !flushed) {
      return std::unexpected(std::move(flushed.error()).add_context("flushing pending requests"));
    }
    ++handled;
  }
  return handled;
}

errors::Result<void> XConnection::dispatch_pending_events() {
  std::vector<std::shared_ptr<XWindowInner>> windows;
  windows.reserve(windows_.size());
  for (const auto& [id, state] : windows_) windows.push_back(state);
  for (const auto& state : windows) {
    std::lock_guard lock(state->mutex);
    if (auto r = state->dispatch_pending_event(); !r) return r;
  }
  return {};
}

errors::Result<void> XConnection::process_xcb_event_ime(const xcb_generic_event_t& event) {
  if (ime_error_) return std::unexpected(*std::exchange(ime_error_, std::nullopt));
  if (ime_ && current_window_config()->use_ime && ime_->process_event(event)) {
    if (ime_error_) return std::unexpected(*std::exchange(ime_error_, std::nullopt));
    return {};
  }
  return process_xcb_event(event);
}

errors::Result<void> XConnection::process_xcb_event(const xcb_generic_event_t& event) {
  const std::uint8_t type = event.response_type & 0x7f;

  if (const Extension* dri2 = extension("DRI2");
      dri2 != nullptr && type >= dri2->first_event &&
      type < dri2->first_event + XCB_DRI2_INVALIDATE_BUFFERS + 1) {
    // The GL driver listens for these through Xlib.
    using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);
    WireToEvent convert = XESetWireToEvent(display_, type, nullptr);
    XESetWireToEvent(display_, type, convert);
    if (convert != nullptr) {
      xcb_generic_event_t copy = event;
      copy.sequence = static_cast<std::uint16_t>(XLastKnownRequestProcessed(display_));
      XEvent xevent;
      std::memset(&xevent, 0, sizeof(xevent));
      convert(display_, &xevent, reinterpret_cast<xEvent*>(&copy));
    }
    return {};
  }

  if (const Extension* randr = extension("RANDR");
      randr != nullptr && type >= randr->first_event &&
      type < randr->first_event + XCB_RANDR_NOTIFY + 1) {
    logging::trace(kX11ConnectionLogTarget, "RandR event {}", type - randr->first_event);
    screens_.reset();
    return {};
  }

  if (type == xkb_first_event_) {
    auto changed = keyboard_->update_modifier_led_status(conn_, event, xkb_first_event_);
    if (!changed) return std::unexpected(std::move(changed.error()));
    if (*changed) {
      for (const auto& [id, state] : windows_) {
        std::lock_guard lock(state->mutex);
        if (state->has_focus.value_or(false)) {
          state->events.dispatch(
              event::AdviseModifiersLedStatus{(*changed)->first, (*changed)->second});
          break;
        }
      }
    }
    return {};
  }

  std::optional<xcb_window_t> window;
  if (type == XCB_GE_GENERIC) {
    if (const Extension* present = extension("Present")) {
      window = present_event_window(event, present->major_opcode);
    }
  } else {
    window = core_event_window(event);
  }
  if (!window) return {};

  std::shared_ptr<XWindowInner> state = x_window_by_id(*window);
  if (!state) {
    if (auto it = child_to_window_.find(*window); it != child_to_window_.end()) {
      state = x_window_by_id(it->second);
    }
  }
  if (!state) return {};
  std::lock_guard lock(state->mutex);
  return state->handle_event(event);
}

}  // namespace window::x11
