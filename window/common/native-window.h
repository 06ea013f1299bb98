#pragma once

// The GUI's handle of one of its windows: a copyable value that names the
// window and holds none of its state. Every operation returns at once; it
// becomes a task that runs later on the GUI thread, looks the window up in
// the connection's table and applies itself there. Operations issued one
// after another from one thread run in that order, but for a repaint asked
// for while an operation of the same window runs: it is done right after
// that operation, in its task.
//
// A window that is no longer in the table makes the operation do nothing; a
// caller that waits (get_clipboard, notify) gets the error "window {} is gone"
// instead of waiting for ever.

#include <any>
#include <cstdint>
#include <optional>
#include <string>

#include "executor/promise/promise.h"
#include "window/bitmaps/image.h"
#include "window/common/connection.h"
#include "window/common/raw-handles.h"
#include "window/common/window-ops.h"

namespace window {

class NativeWindow {
 public:
  static NativeWindow x11(std::uint32_t window) {
    return NativeWindow(Connection::Kind::X11, window);
  }
  static NativeWindow wayland(std::uint64_t id) {
    return NativeWindow(Connection::Kind::Wayland, id);
  }

  Connection::Kind kind() const { return kind_; }
  std::uint64_t id() const { return id_; }
  // "Window { res_id: 4194305 }" for X11, "WaylandWindow(3)" for Wayland.
  std::string id_debug_text() const;

  void invalidate() const;
  void set_cursor(std::optional<MouseCursor> cursor) const;
  void set_inner_size(std::size_t width, std::size_t height) const;
  void request_drag_move() const;
  void toggle_fullscreen() const;
  void set_window_position(ScreenPoint point) const;
  void set_resize_increments(SizeIncrements increments) const;
  void set_text_cursor_position(bitmaps::PixelRect rect) const;
  void set_drag_start_position(ScreenPoint point) const;
  void hide() const;
  void show() const;
  void close() const;
  void focus() const;
  void restore() const;
  void maximize() const;
  void set_icon(bitmaps::Image image) const;
  void set_title(std::string_view title) const;
  void config_did_change(WindowConfigHandle config) const;
  void set_clipboard(Clipboard which, std::string text) const;
  executor::PromiseFuture<std::string> get_clipboard(Clipboard which) const;
  // The window's OpenGL context, made on the GUI thread; "invalid window"
  // when the window is gone.
  executor::PromiseFuture<std::shared_ptr<egl::GlContext>> enable_opengl() const;
  // Presents a frame of the window's context at once, on the calling (GUI)
  // thread: "the frame's buffers were already swapped" for a second call,
  // "the OpenGL context was lost" when the driver says so.
  errors::Result<void> finish_frame(egl::GlFrame& frame) const;
  // At once, on the GUI thread only ("display_handle only callable on main
  // thread", "window_handle only callable on main thread" elsewhere).
  errors::Result<RawDisplayHandle> display_handle() const;
  errors::Result<RawWindowHandle> window_handle() const;
  // Delivers `payload` to the window's callback as a Notification event.
  executor::PromiseFuture<void> notify(std::any payload) const;

  friend bool operator==(const NativeWindow&, const NativeWindow&) = default;

 private:
  NativeWindow(Connection::Kind kind, std::uint64_t id) : kind_(kind), id_(id) {}

  Connection::Kind kind_;
  std::uint64_t id_;
};

}  // namespace window
