// Delivering a window's queued events once per loop turn: one resize (the
// last), one repaint, the confirmations of size requests; before a repaint
// the focus and the geometry are checked with the server when something made
// them doubtful; repaints are throttled to `max_fps`, but those that answer
// a key or a button go out at once (FramePacer).

#include <chrono>

#include "executor/schedule/spawn.h"
#include "executor/task/task.h"
#include "logging/log.h"
#include "window/common/gui-timers.h"
#include "window/log-targets.h"
#include "window/x11/x-connection.h"
#include "window/x11/x-window.h"
#include "window/x11/xcb-request.h"

namespace window::x11 {
namespace {

// The task holds only a weak reference while it sleeps, so a waiting timer does not keep the
// connection alive. After waking it looks the window up by id and compares the id again under the
// mutex, since the window may have been destroyed before the lock was taken.
executor::Task<void> frame_rate_timer(std::weak_ptr<XConnection> weak, xcb_window_t window_id,
                                      FramePacer::Clock::time_point due) {
  co_await gui_sleep(due - FramePacer::Clock::now());
  std::shared_ptr<XConnection> c = weak.lock();
  if (!c) co_return;
  std::shared_ptr<XWindowInner> window = c->x_window_by_id(window_id);
  if (!window) co_return;
  std::lock_guard lock(window->mutex);
  if (window->window_id != window_id) co_return;
  window->frame_rate_elapsed(due);
}

FramePacer::Clock::duration frame_interval(std::uint64_t max_fps) {
  return std::chrono::milliseconds(frame_interval_ms(max_fps));
}

}  // namespace

// The result is in whole milliseconds, rounded down: 60 gives 16, 144 gives 6, and above 1000 it
// is 0. The lower bound of 1 keeps a `max_fps` of 0 from dividing by zero; it then means one frame
// in 1000 ms.
std::uint64_t frame_interval_ms(std::uint64_t max_fps) {
  return 1000 / std::max<std::uint64_t>(max_fps, 1);
}

void XWindowInner::frame_rate_elapsed(FramePacer::Clock::time_point due) {
  // A later call may have recorded an earlier time while this timer was still asleep. Only the
  // timer that matches the record clears it, so a leftover one cannot wipe out the record of
  // another.
  if (frame_timer_due == due) frame_timer_due.reset();
  // The held repaint may have gone out already through another dispatch, and then there is nothing
  // left to do.
  if (!invalidated) return;
  pending.emplace_back(event::NeedRepaint{invalidated_exposed});
  (void)dispatch_pending_event();
}

bool XWindowInner::paint_throttled() const {
  // The question is put to a copy, so asking it changes neither the interval nor any other state
  // of the real pacer.
  FramePacer paced = pacer;
  paced.set_interval(frame_interval(config->max_fps));
  return paced.hold_until(FramePacer::Clock::now()).has_value();
}

void XWindowInner::start_frame_rate_timer(FramePacer::Clock::time_point due) {
  // A timer that fires no later serves this repaint too.
  if (frame_timer_due && *frame_timer_due <= due) return;
  frame_timer_due = due;
  executor::spawn(frame_rate_timer(conn, window_id, due)).detach();
}

void XWindowInner::invalidate() {
  pending.emplace_back(event::NeedRepaint{});
  (void)dispatch_pending_event();
}

errors::Result<void> XWindowInner::dispatch_pending_event() {
  if (pending.empty()) return {};
  // The queue is emptied before anything is dispatched. An event queued while these are being
  // handled lands in the new `pending` and waits for the next call, and the loop below never walks
  // a vector that is growing.
  std::vector<WindowEvent> events_now = std::exchange(pending, {});
  std::optional<event::Resized> resize;
  bool need_paint = false;
  bool exposed = false;
  for (WindowEvent& e : events_now) {
    if (auto* r = std::get_if<event::Resized>(&e)) {
      if (resize) logging::trace(kX11WindowLogTarget, "coalesce a resize");
      resize = *r;
    } else if (const auto* repaint = std::get_if<event::NeedRepaint>(&e)) {
      if (need_paint) logging::trace(kX11WindowLogTarget, "coalesce a repaint");
      need_paint = true;
      exposed = exposed || repaint->exposed;
    } else {
      // Other events go out during the scan, in queue order. The resize and the repaint wait until
      // after it, so of resize, key, repaint the key is dispatched first.
      events.dispatch(std::move(e));
    }
  }
  if (resize) {
    sure_about_geometry = true;
    events.dispatch(*resize);
  }
  for (; inner_size_completions > 0; --inner_size_completions) {
    events.dispatch(event::SetInnerSizeCompleted{});
  }
  if (!need_paint) return {};
  const auto now = FramePacer::Clock::now();
  pacer.set_interval(frame_interval(config->max_fps));
  if (const auto until = pacer.hold_until(now)) {
    invalidated = true;
    // The flag accumulates over all the repaints held back: if one of three was exposed, the
    // repaint finally sent says so too.
    invalidated_exposed = invalidated_exposed || exposed;
    start_frame_rate_timer(*until);
    return {};
  }
  invalidated = false;
  exposed = exposed || invalidated_exposed;
  invalidated_exposed = false;

  std::shared_ptr<XConnection> c = connection();
  xcb_connection_t* x = c->conn();
  if (verify_focus || !has_focus) {
    logging::trace(kX11WindowLogTarget, "About to paint, but we're unsure about focus; querying!");
    auto focus = send_and_wait_request(x, xcb_get_input_focus(x), xcb_get_input_focus_reply,
                                       [] { return request_text("GetInputFocus", {}); });
    if (focus) {
      const bool focused = (*focus)->focus == window_id;
      logging::trace(kX11WindowLogTarget, "Do I {} have focus? result={}, I thought {}", window_id,
                     focused, has_focus ? (*has_focus ? "true" : "false") : "unknown");
      // `has_focus` is optional, and an empty one differs from both true and false. The first
      // answer is therefore always reported, and later ones only when they change something.
      if (has_focus != focused) {
        has_focus = focused;
        events.dispatch(event::FocusChanged{focused});
      }
      // Cleared only after an answer, so a failed query is tried again before the next repaint.
      verify_focus = false;
    } else {
      // A window on its way out, say: this repaint goes ahead without the check.
      logging::warn(kX11WindowLogTarget, "focus check skipped: {}", focus.error().to_string());
    }
  }
  if (!sure_about_geometry) {
    // Set before the query, unlike the focus flag: a failure is not retried at each repaint, but
    // only after something clears the flag again.
    sure_about_geometry = true;
    logging::trace(kX11WindowLogTarget,
                   "About to paint, but we're unsure about geometry; querying window_id {}!",
                   window_id);
    auto geometry =
        send_and_wait_request(x, xcb_get_geometry(x, window_id), xcb_get_geometry_reply, [&] {
          return request_text("GetGeometry", {{"drawable", window_id}});
        });
    if (geometry) {
      const std::uint16_t w = (*geometry)->width;
      const std::uint16_t h = (*geometry)->height;
      logging::trace(kX11WindowLogTarget, "geometry is {}x{} vs. our initial {}x{}", w, h, width,
                     height);
      const WindowState state = get_window_state().value_or(WindowState());
      if (w != width || h != height || state != window_state) {
        (void)resize_child_window(w, h);
        width = w;
        height = h;
        window_state = state;
        dispatch_resized(false);
      }
    } else {
      logging::warn(kX11WindowLogTarget, "geometry check skipped: {}",
                    std::move(geometry.error()).add_context("querying geometry").to_string());
    }
  }
  // The frame counts from the time taken before the server queries, so their round trips do not
  // stretch the interval to the next frame.
  pacer.painted(now);
  events.dispatch(event::NeedRepaint{exposed});
  return {};
}

}  // namespace window::x11
