#pragma once

// One X11 top-level window of the GUI: the record the connection keeps under
// the window's id, behind the record's own mutex. It turns the X events that
// the connection routes to it into window events (x-window-events.cpp),
// delivers the queued ones once per loop turn with resizes and repaints
// coalesced and repaints throttled to `max_fps` (x-window-pending.cpp), and
// carries out the window operations (x-window-ops.cpp).
//
// The drawable area is an inner child window at (0, 0) of the same size,
// which the GPU surface is made on; its events reach this record too.
//
//   auto window = XWindow::new_window("org.example.app", "title", geometry,
//                                     callback, current_window_config());

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"
#include "window/common/connection.h"
#include "window/common/frame-pacer.h"
#include "window/common/geometry.h"
#include "window/common/native-window.h"
#include "window/common/window-config.h"
#include "window/common/window-event-sender.h"
#include "window/common/window-ops.h"
#include "window/x11/x-cursor-state.h"

namespace window::x11 {

class XConnection;

class XWindowInner final : public WindowRecord, public WindowOps {
 public:
  XWindowInner(xcb_window_t window_id, xcb_window_t child_window_id, xcb_colormap_t colormap,
               std::weak_ptr<XConnection> conn, WindowEventSender events, WindowConfigHandle config,
               std::uint16_t width, std::uint16_t height, double dpi, Appearance appearance);
  // A window dropped without `close` is destroyed on the server at once;
  // its colormap is freed either way.
  ~XWindowInner() override;

  // WindowRecord: locks `mutex` and checks that the window still has the
  // id it was made with.
  errors::Result<void> with_ops(
      const std::function<errors::Result<void>(WindowOps&)>& body) override;

  // The routed X events; the caller holds `mutex`.
  errors::Result<void> handle_event(const xcb_generic_event_t& event);
  // Delivers the pending events: every resize but the last and every repaint
  // but one are dropped; a repaint waits for the frame-rate timer when one
  // was delivered less than 1/max_fps ago, unless it answers a key or a
  // button (`pacer`).
  errors::Result<void> dispatch_pending_event();
  errors::Result<void> configure_notify(std::string_view source, std::uint16_t width,
                                        std::uint16_t height);
  void check_dpi_and_synthesize_resize();
  void expose(std::uint16_t x, std::uint16_t y, std::uint16_t width, std::uint16_t height,
              std::uint16_t count);
  void focus_changed(bool focused);
  bool cancel_drag();
  void do_mouse_event(MouseEvent event);
  errors::Result<WindowState> get_window_state();
  errors::Result<void> resize_child_window(std::uint16_t width, std::uint16_t height);
  void ime_commit(std::string text);

  // Selections (x-window-selection.cpp): the answer to our conversion
  // request, another client asking for what we offer, another client taking
  // the selection. SelectionNotify also carries the data of a drop.
  errors::Result<void> selection_notify(const xcb_selection_notify_event_t& event);
  errors::Result<void> selection_request(const xcb_selection_request_event_t& event);
  errors::Result<void> selection_clear(const xcb_selection_clear_event_t& event);
  // The next part of a selection sent in parts has been stored on our window.
  errors::Result<void> incremental_part();
  // Claims the selection while we offer text for it, gives it up when the
  // server still names us without text.
  errors::Result<void> update_selection_owner(Clipboard which);
  // Drag and drop (x-window-dnd.cpp): the Xdnd client messages of a source
  // and the data of its drop.
  void xdnd_event(xcb_atom_t type, const std::uint32_t (&data)[5]);
  errors::Result<void> drop_data(const xcb_selection_notify_event_t& event);
  // The frame-rate timer set for `due` fired.
  void frame_rate_elapsed(FramePacer::Clock::time_point due);
  // Whether a repaint asked for now would wait for the frame-rate timer.
  bool paint_throttled() const;
  // Records the appearance and, when it differs, tells the GUI.
  void set_appearance(Appearance appearance);

  errors::Result<void> apply_decorations(input_types::WindowDecorationFlags decorations);
  errors::Result<void> set_wm_state(std::uint32_t action, xcb_atom_t first, xcb_atom_t second = 0);
  errors::Result<void> set_maximized(bool on);
  void net_wm_moveresize(std::int32_t x, std::int32_t y, std::uint32_t direction,
                         std::uint32_t button);
  errors::Result<void> send_resize_increments(SizeIncrements increments);
  errors::Result<void> map_window();
  void update_ime_position();
  void config_did_change(WindowConfigHandle config) override;

  // WindowOps
  void invalidate() override;
  void set_cursor(std::optional<MouseCursor> cursor) override;
  void set_inner_size(std::size_t width, std::size_t height) override;
  void request_drag_move() override;
  void toggle_fullscreen() override;
  void set_window_position(ScreenPoint point) override;
  void set_resize_increments(SizeIncrements increments) override;
  void set_text_cursor_position(bitmaps::PixelRect rect) override;
  void set_drag_start_position(ScreenPoint point) override;
  // Leaves the window mapped: the GUI hides a window only to minimise it,
  // which on X11 is the window manager's business (iconifying through a
  // client message it may refuse), and an unmapped window loses its place in
  // the taskbar and its focus history, so hiding does nothing here.
  void hide() override {}
  void show() override;
  void close() override;
  void focus() override;
  void restore() override;
  void maximize() override;
  void set_icon(bitmaps::Image image) override;
  void set_title(std::string title) override;
  errors::Result<void> set_clipboard(Clipboard which, std::string text) override;
  void request_clipboard(Clipboard which, executor::Promise<std::string> text) override;
  // The context is made on the child window, with the connection's EGL
  // connection when an earlier window made one.
  errors::Result<std::shared_ptr<egl::GlContext>> enable_opengl() override;
  void dispatch(WindowEvent event) override { events.dispatch(std::move(event)); }

  std::mutex mutex;

  // The id the window was made with; the handle's id.
  const xcb_window_t handle_id;
  xcb_window_t window_id;  // 0 once closed
  const xcb_window_t child_window_id;
  // Made for this window's visual; 0 once handed to the delayed destroy.
  xcb_colormap_t colormap;
  std::weak_ptr<XConnection> conn;
  WindowEventSender events;
  WindowConfigHandle config;
  std::uint16_t width;
  std::uint16_t height;
  double dpi;
  WindowState window_state;
  Appearance appearance;
  std::optional<bool> has_focus;  // none: unknown
  bool verify_focus = true;
  bool sure_about_geometry = false;
  FramePacer pacer;
  // When the frame-rate timer fires, while one waits.
  std::optional<FramePacer::Clock::time_point> frame_timer_due;
  bool invalidated = false;
  // A repaint held back by the frame rate follows an Expose.
  bool invalidated_exposed = false;
  bool dragging = false;
  std::uint32_t last_event_time = 0;
  std::vector<WindowEvent> pending;
  std::size_t pending_inner_size = 0;
  std::size_t inner_size_completions = 0;
  std::optional<MouseEvent> current_mouse_event;
  bitmaps::PixelRect last_cursor_position;
  std::optional<std::string> clipboard_text;
  std::optional<std::string> primary_text;
  std::optional<executor::Promise<std::string>> clipboard_request;
  std::optional<executor::Promise<std::string>> primary_request;
  // A read whose owner sends the text in parts (ICCCM's INCR): the read it
  // answers, the type and format of the parts, and the bytes so far. One at
  // a time: every part arrives in the same property.
  struct IncrementalRead {
    Clipboard which = Clipboard::Clipboard;
    xcb_atom_t type = 0;
    std::uint8_t format = 8;
    std::string bytes;
  };
  std::optional<IncrementalRead> incremental_read;
  bool drag_in_progress = false;
  xcb_window_t drag_source = 0;
  std::vector<xcb_atom_t> drag_types;
  xcb_atom_t drag_target_type = 0;  // 0: none
  xcb_timestamp_t drag_time = 0;
  xcb_atom_t drag_requested_action = 0;
  xcb_atom_t drag_action = 0;
  std::string title;
  std::optional<ScreenPoint> window_drag_position;
  std::unique_ptr<XCursorState> cursors;

 private:
  std::shared_ptr<XConnection> connection() const;
  errors::Result<void> send_client_message(xcb_atom_t type, const std::uint32_t (&data)[5]);
  void start_frame_rate_timer(FramePacer::Clock::time_point due);
  void dispatch_resized(bool live_resizing);
  errors::Result<void> convert_selection(xcb_atom_t selection, xcb_atom_t target,
                                         xcb_timestamp_t time);
  void send_to_drag_source(xcb_atom_t type, const std::uint32_t (&data)[5]);
};

// A property read from a selection owner or a drag source.
struct SelectionValue {
  xcb_atom_t type = 0;
  std::uint8_t format = 0;
  std::string bytes;
  // Longer than kMaxSelectionBytes: nothing was kept.
  bool too_large = false;
};
// Reads the whole property, of any length up to kMaxSelectionBytes (beyond
// that `too_large`, logged as "clipboard data exceeds 128 MiB"). A value of another type
// than `type` (an incremental transfer, say) reads as no bytes; with
// XCB_GET_PROPERTY_TYPE_ANY every type is read.
errors::Result<SelectionValue> read_selection_value(xcb_connection_t* connection,
                                                    xcb_window_t window, xcb_atom_t property,
                                                    xcb_atom_t type, bool delete_property);

// The selection's value as text: Latin-1 for STRING, UTF-8 (invalid
// sequences replaced) for any other type; a value that is not 8-bit data is
// no text.
std::string selection_text(xcb_atom_t type, std::uint8_t format, std::string_view bytes);

// A DPI as the whole number that Dimensions carries: truncated, 0 for
// negative values and NaN, the largest value when too large.
std::size_t dpi_to_dimension(double dpi);

// The Motif decorations value of `window_decorations`: 0 for none, 60 for
// TITLE, 2 (border) for RESIZE and INTEGRATED_BUTTONS alone or together, 1
// (all) for any other combination.
std::uint32_t motif_decorations(input_types::WindowDecorationFlags decorations);

// The repaint interval of `max_fps` in whole milliseconds; 0 counts as 1.
std::uint64_t frame_interval_ms(std::uint64_t max_fps);

// Frees a window's colormap once the window no longer needs it; 0 is none.
// A failure is logged.
void free_colormap(XConnection& connection, xcb_colormap_t colormap);

class XWindow {
 public:
  // Must run on the GUI thread after the connection is stored; makes the
  // two windows, sets WM_CLASS (`class_name` twice), _NET_WM_PID,
  // WM_PROTOCOLS, XdndAware and the decorations, registers the window,
  // titles, maps and places it, and asks for Present configure events.
  static errors::Result<NativeWindow> new_window(std::string_view class_name,
                                                 std::string_view title,
                                                 const ResolvedGeometry& geometry,
                                                 WindowEventCallback callback,
                                                 WindowConfigHandle config);
};

}  // namespace window::x11
