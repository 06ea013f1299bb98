#pragma once

// One Wayland top-level window of the GUI: an xdg-shell toplevel on a
// surface that carries the window's id, kept in the connection's table. It
// turns the compositor's configure sequence into Resized events (the size in
// pixels at the surface's buffer scale), its close into CloseRequested, and
// the seat's keyboard and pointer events (routed by wayland-seat.cpp) into
// key and mouse events; repaints asked for within one loop turn are
// delivered once, and once a frame is on screen no faster than the
// compositor's frame callbacks (wayland-window.cpp). Where the compositor
// draws no decorations the window draws its own frame (wayland-frame/),
// and the content is the configured size less the frame. The operations are in
// wayland-window-ops.cpp. GUI thread only: the record is borrowed, never
// locked.
//
//   auto window = WaylandWindow::new_window("org.example.app", "title", geometry,
//                                           callback, current_window_config());

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "errors/error.h"
#include "input-types/modifiers.h"
#include "window/common/connection.h"
#include "window/common/geometry.h"
#include "window/common/native-window.h"
#include "window/common/window-config.h"
#include "window/common/window-event-sender.h"
#include "window/common/window-ops.h"
#include "window/wayland/content-size.h"
#include "window/wayland/key-repeat.h"
#include "window/wayland/scroll-remainder.h"
#include "window/wayland-frame/csd-frame.h"

struct wl_surface;
struct wl_output;
struct wl_egl_window;
struct wl_callback;
struct xdg_surface;
struct xdg_toplevel;
struct zxdg_toplevel_decoration_v1;
struct org_kde_kwin_blur;

namespace window::wayland {

class WaylandConnection;
struct SeatInfo;

// What an xdg toplevel configure asked for, applied by the surface's
// configure that follows it.
struct PendingConfigure {
  std::int32_t width = 0, height = 0;  // surface units; 0: the client chooses
  WindowState window_state;
  bool activated = false;
  // Placed edge to edge with others (or the output) on some side.
  bool tiled = false;
};

// The size of the EGL window for a window of `pixel_width` × `pixel_height`
// at integer buffer scale `scale`: each side a multiple of the scale.
std::pair<int, int> egl_window_size(std::size_t pixel_width, std::size_t pixel_height,
                                    std::int32_t scale);

class WaylandWindowInner final : public WindowRecord, public WindowOps {
 public:
  // `width` × `height` surface units at buffer scale `scale`.
  WaylandWindowInner(std::uint64_t id, std::weak_ptr<WaylandConnection> conn,
                     WindowEventSender events, WindowConfigHandle config, std::int32_t width,
                     std::int32_t height, std::int32_t scale = 1);
  ~WaylandWindowInner() override;

  // WindowRecord: the window is borrowed, on the GUI thread.
  errors::Result<void> with_ops(
      const std::function<errors::Result<void>(WindowOps&)>& body) override;

  // Makes the surface, the xdg surface and toplevel (with server-side
  // decorations asked for when the compositor offers them) and commits it
  // without a buffer, so that the compositor configures it.
  errors::Result<void> create_surface(std::string_view class_name);

  // The compositor's configure sequence and close.
  void toplevel_configure(std::int32_t width, std::int32_t height, WindowState state);
  void surface_configure(std::uint32_t serial);
  void toplevel_close();
  // The surface entered or left an output: its buffer scale follows the
  // largest scale of the outputs it is on, and stays while it is on none.
  void surface_outputs_changed(wl_output* output, bool entered);
  // The same when the scale of an output it is on changed, which it does
  // not enter anew (wayland-outputs.cpp).
  void follow_output_scale();
  // The repaint asked for during the turn, once; and the Resized of a
  // configure that changed the size before it.
  void deliver_pending();

  // The seat's events for this window (wayland-seat.cpp).
  void keyboard_focus(bool focused);
  void key(std::uint32_t evdev_code, bool pressed);
  void modifiers_changed();
  void pointer_event();

  void set_appearance(Appearance appearance);
  // Blur behind the window while the configuration wants it, through the
  // compositor's blur protocol; a warning where it has none.
  void update_background_blur();
  errors::Result<RawWindowHandle> raw_window_handle() const;

  // The frame drawn here where the compositor draws none
  // (wayland-frame/frame-actions.cpp): whether it is wanted, and the
  // request one of its clicks makes.
  bool frame_wanted() const;
  void apply_frame();
  void frame_action(SeatInfo& seat, std::uint32_t serial, const wayland_frame::FrameAction& action);
  // The compositor is ready for the next frame.
  void frame_done();

  // WindowOps
  void invalidate() override { invalidated = true; }
  void set_cursor(std::optional<MouseCursor> cursor) override;
  void set_inner_size(std::size_t width, std::size_t height) override;
  void request_drag_move() override;
  void toggle_fullscreen() override;
  // A Wayland client cannot place its windows.
  void set_window_position(ScreenPoint) override {}
  // Applied from the next configure on.
  void set_resize_increments(SizeIncrements increments) override {
    resize_increments = increments;
  }
  void set_text_cursor_position(bitmaps::PixelRect rect) override;
  void set_drag_start_position(ScreenPoint) override {}
  void hide() override;
  void show() override;
  void close() override;
  void focus() override {}
  void restore() override;
  void maximize() override;
  void set_icon(bitmaps::Image) override {}
  void set_title(std::string title) override;
  void config_did_change(WindowConfigHandle config) override;
  errors::Result<void> set_clipboard(Clipboard which, std::string text) override;
  void request_clipboard(Clipboard which, executor::Promise<std::string> text) override;
  errors::Result<std::shared_ptr<egl::GlContext>> enable_opengl() override;
  void dispatch(WindowEvent event) override { events.dispatch(std::move(event)); }

  const std::uint64_t id;
  std::weak_ptr<WaylandConnection> conn;
  WindowEventSender events;
  WindowConfigHandle config;
  Dimensions dimensions;
  WindowState window_state;
  Appearance appearance = Appearance::Light;
  std::int32_t scale = 1;
  // The size in surface units: the compositor's when it gave one.
  std::int32_t logical_width = 1, logical_height = 1;
  std::vector<wl_output*> entered_outputs;
  std::string title;

  wl_surface* surface = nullptr;
  xdg_surface* xdg = nullptr;
  xdg_toplevel* toplevel = nullptr;
  zxdg_toplevel_decoration_v1* decoration = nullptr;
  wl_egl_window* egl_window = nullptr;
  // The surface's blur while it is asked for.
  org_kde_kwin_blur* kde_blur = nullptr;
  std::shared_ptr<egl::GlContext> gl_context;

  PendingConfigure pending_configure;
  std::unique_ptr<wayland_frame::CsdFrame> frame;
  // The decoration mode the compositor last configured; none before it says.
  std::optional<std::uint32_t> decoration_mode;
  bool activated = true;
  wayland_frame::FrameCapabilities capabilities;
  // Outstanding while the compositor has not shown the last frame; repaints
  // asked for meanwhile wait for it.
  wl_callback* frame_callback = nullptr;
  bool configured = false;
  // As of the last configure: the compositor sizes the window to its tile.
  bool tiled = false;
  // The size the last configure carried, surface units (0: the client's).
  std::pair<std::int32_t, std::int32_t> configured_size{0, 0};
  bool resize_pending = false;
  bool invalidated = false;
  bool has_focus = false;

  // The repeating key and its shared record; the repeat task stops once
  // this no longer holds its record.
  std::optional<std::pair<std::uint32_t, std::shared_ptr<KeyRepeat>>> key_repeat;
  input_types::Modifiers modifiers;
  input_types::KeyboardLedState leds;
  input_types::MouseButtonSet mouse_buttons;
  PixelPoint last_mouse_position;
  ScrollRemainder scroll_horizontal, scroll_vertical;
  std::optional<bitmaps::PixelRect> text_cursor;
  std::optional<SizeIncrements> resize_increments;

 private:
  std::shared_ptr<WaylandConnection> connection() const;
  // The size of a content of `width` × `height` surface units at the
  // current scale and configured dpi, with the resize increments unless
  // the window is maximized or full screen.
  ContentSize content_size(std::int32_t width, std::int32_t height) const;
  void start_key_repeat(std::uint32_t evdev_code, keyboard::RepeatEvent event);
};

class WaylandWindow {
 public:
  // Must run on the GUI thread after the Wayland connection is stored;
  // makes the toplevel, registers it and waits for its first configure.
  static errors::Result<NativeWindow> new_window(std::string_view class_name,
                                                 std::string_view title,
                                                 const ResolvedGeometry& geometry,
                                                 WindowEventCallback callback,
                                                 WindowConfigHandle config);
};

}  // namespace window::wayland
