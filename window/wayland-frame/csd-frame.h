#pragma once

// The frame a window draws itself where the compositor draws none: the
// title bar and the invisible resize margins (frame-layout.h), each a
// desynchronised subsurface of the window's surface with a shared-memory
// buffer drawn by frame-paint.h. The window tells it its content size,
// state, title and style, routes the pointer's events on the frame's
// surfaces to it, and calls `refresh` to put changes on screen. GUI thread
// only.
//
//   auto frame = CsdFrame::create(compositor, subcompositor, shm, surface);
//   frame->set_content_size(w, h);
//   frame->show();
//   frame->refresh();
//   xdg_surface_set_window_geometry(xdg, g.x, g.y, g.width, g.height);  // g = window_geometry()

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"
#include "window/common/mouse-cursor.h"
#include "window/common/window-frame-style.h"
#include "window/wayland-frame/frame-input.h"
#include "window/wayland-frame/frame-layout.h"
#include "window/wayland-frame/frame-paint.h"

struct wl_compositor;
struct wl_subcompositor;
struct wl_shm;
struct wl_surface;
struct wl_subsurface;

namespace window::wayland_frame {

class CsdFrame {
 public:
  static errors::Result<std::unique_ptr<CsdFrame>> create(wl_compositor* compositor,
                                                          wl_subcompositor* subcompositor,
                                                          wl_shm* shm, wl_surface* parent);
  ~CsdFrame();
  CsdFrame(const CsdFrame&) = delete;
  CsdFrame& operator=(const CsdFrame&) = delete;

  // Hidden, the frame's surfaces show nothing and take no input. A full
  // screen window shows none of it either.
  void show();
  void hide();
  bool shown() const { return shown_; }
  // Shown and not full screen: the frame takes room around the content.
  bool visible() const { return shown_ && !fullscreen_; }

  void set_content_size(std::int32_t width, std::int32_t height);
  void set_state(bool maximized, bool fullscreen, bool active);
  void set_capabilities(FrameCapabilities capabilities);
  void set_resizable(bool resizable);
  void set_title(std::string_view title);
  void set_style(const WindowFrameStyle& style);
  void set_scale(std::int32_t scale);

  FrameLayout layout() const;
  const FrameMetrics& metrics() const { return metrics_; }
  // The window geometry relative to the window's surface: the content
  // alone when the frame is not visible.
  FrameRect window_geometry() const;
  // The content size for a configured window-geometry size.
  std::pair<std::int32_t, std::int32_t> content_size_for(std::int32_t width,
                                                         std::int32_t height) const;
  bool maximized() const { return maximized_; }

  // Which of the frame's surfaces `surface` is.
  std::optional<FramePart> part_of(const wl_surface* surface) const;
  // The pointer's events on one of its surfaces, in that surface's
  // coordinates. Motion returns the pointer shape to show there.
  MouseCursor pointer_motion(FramePart part, double x, double y);
  void pointer_leave();
  std::optional<FrameAction> pointer_button(std::uint32_t code, bool pressed,
                                            std::uint32_t time_ms);

  // Draws what changed and commits the frame's surfaces; a buffer that
  // cannot be had is logged and tried again on the next refresh.
  void refresh();

  // What was last drawn, for tests.
  const FrameInput& input() const { return input_; }
  // The buffers the compositor has not given back yet.
  std::size_t buffers_held() const { return canvases_.size(); }

  struct Canvas;
  // The compositor is done with `canvas`.
  void release(Canvas* canvas);

 private:
  struct Surface {
    wl_surface* surface = nullptr;
    wl_subsurface* subsurface = nullptr;
    FrameRect placed;
    std::int32_t scale = 0;
    bool mapped = false;
  };
  CsdFrame(wl_shm* shm, wl_surface* parent);
  bool margins_active() const { return resizable_ && !maximized_ && !fullscreen_; }
  errors::Result<void> draw(FramePart part, Surface& s, const FrameRect& rect);

  wl_shm* shm_;
  wl_surface* parent_;
  std::array<Surface, kFrameParts.size()> surfaces_{};
  FrameMetrics metrics_;
  FrameCapabilities capabilities_;
  FrameInput input_;
  WindowFrameStyle style_;
  std::string title_;
  std::shared_ptr<TitleFonts> fonts_ = TitleFonts::shared();
  // Kept until released: the compositor may read a buffer until then.
  std::vector<std::unique_ptr<Canvas>> canvases_;
  std::int32_t width_ = 1, height_ = 1, scale_ = 1;
  bool shown_ = false, maximized_ = false, fullscreen_ = false, active_ = true, resizable_ = true;
  bool dirty_ = true;
};

}  // namespace window::wayland_frame
