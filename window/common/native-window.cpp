/*
 * Turns calls on a window handle into coroutine tasks on the GUI thread, which look up the
 * window's record by id and apply a function to its WindowOps. Operations go through
 * spawn_window_task, which pairs the task with a future; fire drops that future, while the
 * clipboard read and notify give their caller one to wait on. A thread-local note of the running
 * operation lets a repaint asked for from inside it join the same task. OpenGL set-up has its own
 * task, and the frame and raw-handle calls work at once on the calling thread.
 */
#include "window/common/native-window.h"

#include <fmt/format.h>

#include <utility>

#include "errors/panic.h"
#include "executor/schedule/spawn.h"
#include "executor/task/task.h"
#include "window/common/spawn-queue.h"

namespace window {
namespace {

using Body = std::function<errors::Result<void>(WindowOps&)>;

// The GUI thread's connection, of the window's kind.
std::shared_ptr<Connection> checked_connection(const NativeWindow& window) {
  // A missing connection panics here instead of becoming a result; callers that want an error for
  // it, such as display_handle, ask Connection::get first.
  std::shared_ptr<Connection> connection = Connection::get();
  if (!connection) errors::panic("window operation without a connection on the GUI thread");
  // Ids only mean something within one window system: Wayland id 3 must not be looked up among X11
  // windows, so the kinds are compared before any lookup.
  if (connection->kind() != window.kind()) {
    errors::panic(window.kind() == Connection::Kind::X11
                      ? "attempted to get x11 reference on non-x11 connection"
                      : "attempted to get wayland reference on non-wayland connection");
  }
  return connection;
}

// The window whose operation runs on this thread, and whether a repaint of
// it was asked for meanwhile.
struct RunningOperation {
  // Null while no operation runs on this thread. Otherwise it points at the handle in the running
  // window_task's coroutine frame, so it must be reset before that frame ends.
  const NativeWindow* window = nullptr;
  bool repaint = false;
};
thread_local RunningOperation running_operation;

// The task of one operation: it never waits. A repaint the operation's
// callbacks ask for (output a notification brought, say) runs right after
// it in the same task, instead of a turn of the loop later.
executor::Task<void> window_task(NativeWindow window, Body body, executor::Promise<void> promise) {
  std::shared_ptr<Connection> connection = checked_connection(window);
  // The lookup happens when the task runs, not when the operation was issued, so a window that
  // went away in between ends here and the body is not called.
  std::shared_ptr<WindowRecord> record = connection->window_by_id(window.id());
  if (!record) {
    promise.result(errors::failf("window {} is gone", window.id_debug_text()));
    co_return;
  }
  // The previous value is kept so that an operation run from inside another hands the note back to
  // it. There must be no co_await before the restore, or another task on this thread could take
  // this window for the one it runs in.
  const RunningOperation outer = std::exchange(running_operation, RunningOperation{&window, false});
  errors::Result<void> result = record->with_ops(body);
  const bool repaint = running_operation.repaint;
  running_operation = outer;
  // Three invalidate calls during the body leave one flag set and so cause one repaint, even if
  // the body failed. The promise is answered after this, so a waiter resumes with the repaint
  // already requested.
  if (repaint) {
    (void)record->with_ops([](WindowOps& ops) -> errors::Result<void> {
      ops.invalidate();
      return {};
    });
  }
  promise.result(std::move(result));
}

executor::PromiseFuture<void> spawn_window_task(const NativeWindow& window, Body body) {
  executor::Promise<void> promise;
  // The future is taken first because the next line moves the promise into the task.
  auto future = promise.get_future();
  executor::spawn(window_task(window, std::move(body), std::move(promise))).detach();
  return future;
}

// An operation whose result nobody reads.
void fire(const NativeWindow& window, std::function<void(WindowOps&)> op) {
  spawn_window_task(window, [op = std::move(op)](WindowOps& ops) -> errors::Result<void> {
    op(ops);
    return {};
  });
}

}  // namespace

std::string NativeWindow::id_debug_text() const {
  if (kind_ == Connection::Kind::X11) return fmt::format("Window {{ res_id: {} }}", id_);
  return fmt::format("WaylandWindow({})", id_);
}

void NativeWindow::invalidate() const {
  // Handles compare by kind and id, so any copy of the running window's handle matches. While
  // WaylandWindow(3) runs an operation, invalidate on 3 only sets the flag, and invalidate on 4
  // queues a task.
  if (running_operation.window != nullptr && *running_operation.window == *this) {
    running_operation.repaint = true;
    return;
  }
  fire(*this, [](WindowOps& w) { w.invalidate(); });
}
void NativeWindow::set_cursor(std::optional<MouseCursor> cursor) const {
  fire(*this, [cursor](WindowOps& w) { w.set_cursor(cursor); });
}
void NativeWindow::set_inner_size(std::size_t width, std::size_t height) const {
  fire(*this, [=](WindowOps& w) { w.set_inner_size(width, height); });
}
void NativeWindow::request_drag_move() const {
  fire(*this, [](WindowOps& w) { w.request_drag_move(); });
}
void NativeWindow::toggle_fullscreen() const {
  fire(*this, [](WindowOps& w) { w.toggle_fullscreen(); });
}
void NativeWindow::set_window_position(ScreenPoint point) const {
  fire(*this, [point](WindowOps& w) { w.set_window_position(point); });
}
void NativeWindow::set_resize_increments(SizeIncrements increments) const {
  fire(*this, [increments](WindowOps& w) { w.set_resize_increments(increments); });
}
void NativeWindow::set_text_cursor_position(bitmaps::PixelRect rect) const {
  fire(*this, [rect](WindowOps& w) { w.set_text_cursor_position(rect); });
}
void NativeWindow::set_drag_start_position(ScreenPoint point) const {
  fire(*this, [point](WindowOps& w) { w.set_drag_start_position(point); });
}
void NativeWindow::hide() const {
  fire(*this, [](WindowOps& w) { w.hide(); });
}
void NativeWindow::show() const {
  fire(*this, [](WindowOps& w) { w.show(); });
}
void NativeWindow::close() const {
  fire(*this, [](WindowOps& w) { w.close(); });
}
void NativeWindow::focus() const {
  fire(*this, [](WindowOps& w) { w.focus(); });
}
void NativeWindow::restore() const {
  fire(*this, [](WindowOps& w) { w.restore(); });
}
void NativeWindow::maximize() const {
  fire(*this, [](WindowOps& w) { w.maximize(); });
}

void NativeWindow::set_icon(bitmaps::Image image) const {
  // std::function needs a copyable callable, and copies of it share this one image instead of
  // duplicating it. The operation moves the image out, so it must be applied only once.
  auto shared = std::make_shared<bitmaps::Image>(std::move(image));
  fire(*this, [shared](WindowOps& w) { w.set_icon(std::move(*shared)); });
}

void NativeWindow::set_title(std::string_view title) const {
  // The view's characters may be gone by the time the task runs, so the operation owns a copy.
  fire(*this, [title = std::string(title)](WindowOps& w) { w.set_title(title); });
}

void NativeWindow::config_did_change(WindowConfigHandle config) const {
  fire(*this, [config](WindowOps& w) { w.config_did_change(config); });
}

void NativeWindow::set_clipboard(Clipboard which, std::string text) const {
  spawn_window_task(*this, [which, text = std::move(text)](WindowOps& w) {
    return w.set_clipboard(which, text);
  });
}

executor::PromiseFuture<std::string> NativeWindow::get_clipboard(Clipboard which) const {
  executor::Promise<std::string> text;
  auto future = text.get_future();
  // Success here only means that the request was made; the text itself arrives through the promise
  // handed to request_clipboard, possibly later.
  auto done = spawn_window_task(*this, [which, text](WindowOps& w) -> errors::Result<void> {
    w.request_clipboard(which, text);
    return {};
  });
  // A window that is gone or destroyed answers the paste with that error.
  struct Forward {
    // A static function with parameters, not a capturing lambda: a coroutine's parameters live in
    // its frame, while captures would die with the lambda object before the task resumes.
    static executor::Task<void> run(executor::PromiseFuture<void> done,
                                    executor::Promise<std::string> text) {
      // Only a failure is forwarded. On success the promise is left alone, since request_clipboard
      // has its own copy to answer with.
      auto r = co_await done;
      if (!r) text.result(std::unexpected(std::move(r.error())));
    }
  };
  executor::spawn(Forward::run(std::move(done), std::move(text))).detach();
  return future;
}

executor::PromiseFuture<std::shared_ptr<egl::GlContext>> NativeWindow::enable_opengl() const {
  using ContextResult = errors::Result<std::shared_ptr<egl::GlContext>>;
  struct Setup {
    static executor::Task<void> run(NativeWindow window,
                                    executor::Promise<std::shared_ptr<egl::GlContext>> context) {
      // This task does not set running_operation, so a repaint asked for while the context is made
      // does not join it as it would in window_task.
      std::shared_ptr<WindowRecord> record = checked_connection(window)->window_by_id(window.id());
      if (!record) {
        context.result(errors::fail("invalid window"));
        co_return;
      }
      ContextResult made = errors::fail("invalid window");
      auto ran = record->with_ops([&](WindowOps& ops) -> errors::Result<void> {
        made = ops.enable_opengl();
        return {};
      });
      // Two results are merged: if with_ops itself failed, its error is the answer; otherwise it
      // is whatever ops.enable_opengl returned, context or error.
      context.result(ran ? std::move(made)
                         : ContextResult(std::unexpected(std::move(ran.error()))));
    }
  };
  executor::Promise<std::shared_ptr<egl::GlContext>> context;
  auto future = context.get_future();
  executor::spawn(Setup::run(*this, std::move(context))).detach();
  return future;
}

errors::Result<void> NativeWindow::finish_frame(egl::GlFrame& frame) const {
  auto swapped = frame.finish();
  if (!swapped) return errors::fail(std::string(egl::swap_buffers_error_text(swapped.error())));
  return {};
}

errors::Result<RawDisplayHandle> NativeWindow::display_handle() const {
  // Asked before checked_connection, which would panic where this returns an error. A connection
  // of the other kind still panics.
  std::shared_ptr<Connection> connection = Connection::get();
  if (!connection) return errors::fail("display_handle only callable on main thread");
  return checked_connection(*this)->raw_display_handle();
}

errors::Result<RawWindowHandle> NativeWindow::window_handle() const {
  std::shared_ptr<Connection> connection = Connection::get();
  if (!connection) return errors::fail("window_handle only callable on main thread");
  return checked_connection(*this)->raw_window_handle(id_);
}

executor::PromiseFuture<void> NativeWindow::notify(std::any payload) const {
  auto shared = std::make_shared<std::any>(std::move(payload));
  // A notification sent by a GUI-thread task (the output it announces) is
  // handled in the same turn: its repaint waits for no other turn of the loop.
  SpawnQueue::FollowUp follow_up;
  // The follow-up scope closes only after the return value is built, so the spawn inside this call
  // falls within it.
  return spawn_window_task(*this, [shared](WindowOps& w) -> errors::Result<void> {
    w.dispatch(event::Notification{shared});
    return {};
  });
}

}  // namespace window
