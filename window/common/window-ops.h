#pragma once

// What a window record of a back end does for each operation of the window
// handle. The X11 and Wayland records implement it with the behaviour of
// their own column: an operation that means nothing on one back end (moving
// a Wayland window, say) is an empty body there.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "errors/error.h"
#include "executor/promise/promise.h"
#include "window/bitmaps/image.h"
#include "window/bitmaps/rect.h"
#include "window/common/mouse-cursor.h"
#include "window/common/window-config.h"
#include "window/common/window-event.h"
#include "window/egl/gl-context.h"

namespace window {

// The most a selection, clipboard or drop read takes from another client.
inline constexpr std::size_t kMaxSelectionBytes = std::size_t{128} * 1024 * 1024;
// The error of a read refused for being larger.
inline constexpr std::string_view kSelectionTooLarge = "clipboard data exceeds 128 MiB";

// Which selection: stored as 0 and 1.
enum class Clipboard : std::uint8_t { Clipboard = 0, PrimarySelection = 1 };

struct SizeIncrements {
  std::uint16_t width = 0, height = 0, base_width = 0, base_height = 0;
};

struct ScreenPoint {
  std::int64_t x = 0, y = 0;
};

class WindowOps {
 public:
  virtual ~WindowOps() = default;

  virtual void invalidate() = 0;
  virtual void set_cursor(std::optional<MouseCursor> cursor) = 0;
  virtual void set_inner_size(std::size_t width, std::size_t height) = 0;
  virtual void request_drag_move() = 0;
  virtual void toggle_fullscreen() = 0;
  virtual void set_window_position(ScreenPoint point) = 0;
  virtual void set_resize_increments(SizeIncrements increments) = 0;
  virtual void set_text_cursor_position(bitmaps::PixelRect rect) = 0;
  virtual void set_drag_start_position(ScreenPoint point) = 0;
  virtual void hide() = 0;
  virtual void show() = 0;
  virtual void close() = 0;
  virtual void focus() = 0;
  virtual void restore() = 0;
  virtual void maximize() = 0;
  virtual void set_icon(bitmaps::Image image) = 0;
  virtual void set_title(std::string title) = 0;
  // The GUI loaded a new configuration.
  virtual void config_did_change(WindowConfigHandle config) = 0;
  // The result of claiming the selection; nobody reads it.
  virtual errors::Result<void> set_clipboard(Clipboard which, std::string text) = 0;
  // Parks `text` until the selection's owner answers.
  virtual void request_clipboard(Clipboard which, executor::Promise<std::string> text) = 0;
  // The window's OpenGL context, made on its drawable.
  virtual errors::Result<std::shared_ptr<egl::GlContext>> enable_opengl() = 0;
  // Hands an event to the window's callback.
  virtual void dispatch(WindowEvent event) = 0;
};

}  // namespace window
