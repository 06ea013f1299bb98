#pragma once

// The per-window sender of window events: it hands each event to the
// callback the GUI gave when it asked for the window, together with the
// window's handle. Until the back end has made the native window and set the
// handle, events are dropped. GUI thread only.
//
//   WindowEventSender events(std::move(callback));
//   ... once the native window exists: events.set_window(NativeWindow::x11(id));
//   events.dispatch(event::NeedRepaint{});

#include <functional>
#include <optional>

#include "window/common/native-window.h"
#include "window/common/window-event.h"

namespace window {

// Called once per dispatched event on the GUI thread; may call the window's
// operations, which run later.
using WindowEventCallback = std::function<void(WindowEvent, const NativeWindow&)>;

class WindowEventSender {
 public:
  explicit WindowEventSender(WindowEventCallback callback) : callback_(std::move(callback)) {}

  // Once; the handle stays set.
  void set_window(NativeWindow window) { window_ = window; }
  const std::optional<NativeWindow>& window() const { return window_; }

  // Drops the event while no handle is set; otherwise traces it under the
  // target "window" and calls the callback.
  void dispatch(WindowEvent event);

  // A sink that dispatches through this sender, for the keyboard; valid while
  // the sender lives.
  WindowEventSink sink() {
    return [this](WindowEvent event) { dispatch(std::move(event)); };
  }

 private:
  std::optional<NativeWindow> window_;
  WindowEventCallback callback_;
};

}  // namespace window
