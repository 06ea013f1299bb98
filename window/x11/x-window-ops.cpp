// The window operations on X11: properties of the window (title, icon,
// decorations, size hints) and requests to the window manager (state,
// position, moves, focus) as the ICCCM, EWMH and Motif hints describe them.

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

// Carries out window operations by writing properties and by sending requests that the window
// manager may honour or ignore. Maximizing and fullscreen go through set_wm_state, interactive
// moves through net_wm_moveresize, which sets dragging until cancel_drag clears it. A new size is
// recorded only when the resulting configure event is handled. close() has to come last, as it
// clears the window_id that the other operations address.
constexpr std::uint32_t kRemove = 0;
constexpr std::uint32_t kAdd = 1;
constexpr std::uint32_t kMoveResizeMove = 8;
constexpr std::uint32_t kMoveResizeCancel = 11;
// Gravity Static (10), x and y present, source indication 1 (normal application).
constexpr std::uint32_t kMoveResizeWindowFlags = 0x130A;
constexpr auto kCloseDelay = std::chrono::seconds(2);

// Holds the connection weakly, so the wait doesn't keep it alive; if it is gone, the task just
// ends. The ids are passed by value because close() clears the fields meanwhile. The colormap is
// freed after the window that uses it.
executor::Task<void> destroy_later(std::weak_ptr<XConnection> weak, xcb_window_t window,
                                   xcb_colormap_t colormap) {
  co_await gui_sleep(kCloseDelay);
  std::shared_ptr<XConnection> c = weak.lock();
  if (!c) co_return;
  logging::trace(kX11WindowLogTarget, "close sending DestroyWindow for {}", window);
  xcb_connection_t* x = c->conn();
  c->log_error_later(xcb_destroy_window_checked(x, window), [&] {
    return request_text("DestroyWindow", {{"window", window}});
  });
  free_colormap(*c, colormap);
}

}  // namespace

errors::Result<void> XWindowInner::apply_decorations(
    input_types::WindowDecorationFlags decorations) {
  std::shared_ptr<XConnection> c = connection();
  xcb_connection_t* x = c->conn();
  // Only the decorations field is valid.
  const std::uint32_t hints[5] = {2, 0, motif_decorations(decorations), 0, 0};
  return send_request_no_reply(
      x,
      xcb_change_property_checked(x, XCB_PROP_MODE_REPLACE, window_id, c->atoms().motif_wm_hints,
                                  c->atoms().motif_wm_hints, 32, 5, hints),
      [&] {
        return request_text("ChangeProperty",
                            {{"mode", "Replace"},
                             {"window", window_id},
                             {"property", "_MOTIF_WM_HINTS"},
                             {"data", fmt::format("[2, 0, {}, 0, 0]", hints[2])}});
      });
}

// One message carries up to two state atoms, so set_maximized changes both axes in a single step.
// A second atom of 0 means there is none.
errors::Result<void> XWindowInner::set_wm_state(std::uint32_t action, xcb_atom_t first,
                                                xcb_atom_t second) {
  std::shared_ptr<XConnection> c = connection();
  if (auto sent = send_client_message(c->atoms().net_wm_state, {action, first, second, 0, 0});
      !sent) {
    return sent;
  }
  if (auto flushed = c->flush(); !flushed) return flushed;
  // The Motif hints are written again once the state message is flushed; a failed send or flush
  // returns before this.
  return apply_decorations(config->window_decorations);
}

errors::Result<void> XWindowInner::set_maximized(bool on) {
  const Atoms& atoms = connection()->atoms();
  return set_wm_state(on ? kAdd : kRemove, atoms.net_wm_state_maximized_vert,
                      atoms.net_wm_state_maximized_horz);
}

void XWindowInner::toggle_fullscreen() {
  // The direction is taken from the server's present state, not from the recorded window_state,
  // which may lag behind. If the query fails, nothing is sent.
  auto state = get_window_state();
  if (!state) {
    logging::error(kX11WindowLogTarget, "Failed to determine fullscreen state: {}",
                   state.error().to_string());
    return;
  }
  const bool full = state->contains(WindowState::FULL_SCREEN);
  (void)set_wm_state(full ? kRemove : kAdd, connection()->atoms().net_wm_state_fullscreen);
}

void XWindowInner::maximize() {
  if (auto r = set_maximized(true); !r) {
    logging::error(kX11WindowLogTarget, "Failed to maximize: {}", r.error().to_string());
  }
}

void XWindowInner::restore() {
  if (auto r = set_maximized(false); !r) {
    logging::error(kX11WindowLogTarget, "Failed to restore: {}", r.error().to_string());
  }
}

void XWindowInner::set_window_position(ScreenPoint point) {
  // A position set now would compete with the move that the window manager is carrying out.
  if (dragging) return;
  // The flags split into 0x00A, 0x300 and 0x1000. Width and height fill their words but aren't
  // marked as present, so only the position changes.
  const std::uint32_t data[5] = {kMoveResizeWindowFlags, static_cast<std::uint32_t>(point.x),
                                 static_cast<std::uint32_t>(point.y), width, height};
  if (auto r = send_client_message(connection()->atoms().net_moveresize_window, data); !r) {
    log_request_error(r.error());
  }
}

// Starts or cancels a move that the window manager carries out. Without its support this returns
// before dragging is set, so no later mouse event is swallowed as the end of a drag that never
// began.
void XWindowInner::net_wm_moveresize(std::int32_t x, std::int32_t y, std::uint32_t direction,
                                     std::uint32_t button) {
  std::shared_ptr<XConnection> c = connection();
  if (!c->net_supported().contains(c->atoms().net_wm_moveresize)) {
    logging::debug(kX11WindowLogTarget, "WM doesn't support _NET_WM_MOVERESIZE");
    return;
  }
  logging::debug(kX11WindowLogTarget, "net_wm_moveresize {},{} direction={} button={}", x, y,
                 direction, button);
  xcb_connection_t* conn_x = c->conn();
  // The button press has given this client the pointer grab, and the window manager can't take the
  // pointer until that is released. A cancel must not set dragging, or cancel_drag would find a
  // new drag on the next event.
  if (direction != kMoveResizeCancel) {
    c->log_error_later(xcb_ungrab_pointer_checked(conn_x, last_event_time), [&] {
      return request_text("UngrabPointer", {{"time", last_event_time}});
    });
    dragging = true;
  }
  // Negative root coordinates go out in two's complement: -5 becomes 0xFFFFFFFB. The last word
  // names a normal application as the source.
  const std::uint32_t data[5] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                                 direction, button, 1};
  if (auto r = send_client_message(c->atoms().net_wm_moveresize, data); !r) {
    log_request_error(r.error());
  }
  (void)c->flush();
}

void XWindowInner::request_drag_move() {
  // The point comes from set_drag_start_position, which should be called first; without it a
  // default ScreenPoint is used. Button 1 matches the left release that cancel_drag makes up.
  const ScreenPoint at = window_drag_position.value_or(ScreenPoint{});
  net_wm_moveresize(static_cast<std::int32_t>(at.x), static_cast<std::int32_t>(at.y),
                    kMoveResizeMove, 1);
}

void XWindowInner::set_drag_start_position(ScreenPoint point) { window_drag_position = point; }

// The property is 18 words in a fixed order, and the flags make three pairs valid: words 5 and 6
// (minimum), 9 and 10 (increment), 15 and 16 (base). The minimum is the base plus one increment: a
// base of 10x20 with steps of 8x16 gives 18x36, so at least one step always fits.
errors::Result<void> XWindowInner::send_resize_increments(SizeIncrements inc) {
  std::shared_ptr<XConnection> c = connection();
  xcb_connection_t* x = c->conn();
  // PMinSize, PResizeInc, PBaseSize.
  const std::uint32_t hints[18] = {0x150,
                                   0,
                                   0,
                                   0,
                                   0,
                                   static_cast<std::uint16_t>(inc.base_width + inc.width),
                                   static_cast<std::uint16_t>(inc.base_height + inc.height),
                                   0,
                                   0,
                                   inc.width,
                                   inc.height,
                                   0,
                                   0,
                                   0,
                                   0,
                                   inc.base_width,
                                   inc.base_height,
                                   0};
  return send_request_no_reply(
      x,
      xcb_change_property_checked(x, XCB_PROP_MODE_REPLACE, window_id, XCB_ATOM_WM_NORMAL_HINTS,
                                  XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints),
      [&] {
        return request_text(
            "ChangeProperty",
            {{"mode", "Replace"}, {"window", window_id}, {"property", "WM_NORMAL_HINTS"}});
      });
}

void XWindowInner::set_resize_increments(SizeIncrements increments) {
  if (auto r = send_resize_increments(increments); !r) {
    logging::error(kX11WindowLogTarget, "set_resize_increments failed: {}", r.error().to_string());
  }
}

// Sizes are clamped to the protocol's 16 bits: 70000 becomes 65535. The child is resized along
// with the top-level window, without waiting for the configure event. pending_inner_size counts
// the request until a core ConfigureNotify settles it.
void XWindowInner::set_inner_size(std::size_t w, std::size_t h) {
  std::shared_ptr<XConnection> c = connection();
  xcb_connection_t* x = c->conn();
  const auto width16 = static_cast<std::uint16_t>(std::min<std::size_t>(w, 0xFFFF));
  const auto height16 = static_cast<std::uint16_t>(std::min<std::size_t>(h, 0xFFFF));
  const std::uint32_t values[] = {width16, height16};
  c->log_error_later(
      xcb_configure_window_checked(x, window_id, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                                   values),
      [&] {
        return request_text("ConfigureWindow",
                            {{"window", window_id}, {"width", width16}, {"height", height16}});
      });
  (void)resize_child_window(width16, height16);
  ++pending_inner_size;
}

void XWindowInner::focus() {
  std::shared_ptr<XConnection> c = connection();
  // The 1 marks a normal application; the zeros give no timestamp and no active window of its own.
  // The window manager may still refuse the focus.
  if (auto r = send_client_message(c->atoms().net_active_window, {1, 0, 0, 0, 0}); !r) {
    log_request_error(r.error());
  }
  if (auto flushed = c->flush(); !flushed) {
    logging::error(kX11WindowLogTarget, "Error flushing: {}", flushed.error().to_string());
  }
}

errors::Result<void> XWindowInner::map_window() {
  xcb_connection_t* x = connection()->conn();
  return send_request_no_reply(x, xcb_map_window_checked(x, window_id), [&] {
    return request_text("MapWindow", {{"window", window_id}});
  });
}

void XWindowInner::show() { (void)map_window(); }

// Unregisters the window while both ids are still valid, then unmaps it and destroys the child
// right away. The hidden top-level window is left to destroy_later, which runs after kCloseDelay.
void XWindowInner::close() {
  std::shared_ptr<XConnection> c = connection();
  (void)c->flush();
  c->unregister_window(window_id, child_window_id);
  xcb_connection_t* x = c->conn();
  c->log_error_later(xcb_unmap_window_checked(x, window_id), [&] {
    return request_text("UnmapWindow", {{"window", window_id}});
  });
  c->log_error_later(xcb_destroy_window_checked(x, child_window_id), [&] {
    return request_text("DestroyWindow", {{"window", child_window_id}});
  });
  executor::spawn(destroy_later(c, window_id, colormap)).detach();
  // The delayed task now has the colormap and the window to free; clearing the fields keeps them
  // from being freed a second time.
  colormap = 0;
  logging::trace(kX11WindowLogTarget, "clear out self.window_id");
  window_id = 0;
}

void XWindowInner::set_title(std::string new_title) {
  if (new_title == title) return;
  title = std::move(new_title);
  std::shared_ptr<XConnection> c = connection();
  xcb_connection_t* x = c->conn();
  // Both the older WM_NAME and the EWMH name are written, as UTF-8 in format 8, so the length
  // counts bytes and not characters.
  for (const xcb_atom_t property :
       {static_cast<xcb_atom_t>(XCB_ATOM_WM_NAME), c->atoms().net_wm_name}) {
    const char* name = property == XCB_ATOM_WM_NAME ? "WM_NAME" : "_NET_WM_NAME";
    c->log_error_later(
        xcb_change_property_checked(x, XCB_PROP_MODE_REPLACE, window_id, property,
                                    c->atoms().utf8_string, 8,
                                    static_cast<std::uint32_t>(title.size()), title.data()),
        [&] {
          return request_text("ChangeProperty", {{"mode", "Replace"},
                                                 {"window", window_id},
                                                 {"property", name},
                                                 {"data_len", title.size()}});
        });
  }
}

void XWindowInner::set_icon(bitmaps::Image image) {
  std::shared_ptr<XConnection> c = connection();
  xcb_connection_t* x = c->conn();
  // The property holds width, height and then one ARGB word per pixel, so a 32x32 icon takes 1026
  // words. Building each word by shifts makes the host's byte order irrelevant: R 0x11, G 0x22, B
  // 0x33, A 0xFF become 0xFF112233.
  std::vector<std::uint32_t> icon;
  icon.reserve(2 + image.width() * image.height());
  icon.push_back(static_cast<std::uint32_t>(image.width()));
  icon.push_back(static_cast<std::uint32_t>(image.height()));
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.pixel_data());
  for (std::size_t i = 0; i < image.width() * image.height(); ++i) {
    const std::uint8_t* p = bytes + 4 * i;  // R, G, B, A in memory
    icon.push_back(static_cast<std::uint32_t>(p[3]) << 24 | static_cast<std::uint32_t>(p[0]) << 16 |
                   static_cast<std::uint32_t>(p[1]) << 8 | p[2]);
  }
  c->log_error_later(
      xcb_change_property_checked(x, XCB_PROP_MODE_REPLACE, window_id, c->atoms().net_wm_icon,
                                  XCB_ATOM_CARDINAL, 32, static_cast<std::uint32_t>(icon.size()),
                                  icon.data()),
      [&] {
        return request_text("ChangeProperty", {{"mode", "Replace"},
                                               {"window", window_id},
                                               {"property", "_NET_WM_ICON"},
                                               {"data_len", icon.size()}});
      });
}

void XWindowInner::set_text_cursor_position(bitmaps::PixelRect rect) {
  if (rect == last_cursor_position) return;
  // Remembered even without focus, so that focus_changed can pass the position on when focus
  // arrives.
  last_cursor_position = rect;
  update_ime_position();
}

// Gives the input method the lower left corner of the text cursor: y 100 with height 20 becomes
// 120, just below the line being typed. A has_focus without a value counts as no focus, and
// without an input method nothing is sent.
void XWindowInner::update_ime_position() {
  if (!has_focus.value_or(false)) return;
  std::shared_ptr<XConnection> c = connection();
  if (XimClient* ime = c->ime()) {
    ime->update_pos(
        window_id, static_cast<std::int16_t>(last_cursor_position.x),
        static_cast<std::int16_t>(last_cursor_position.y + last_cursor_position.height));
  }
}

void XWindowInner::config_did_change(WindowConfigHandle new_config) {
  // Has to be compared before the old config is replaced. configure_notify then gets the recorded
  // size, so only the dpi can differ, and a reload that leaves the resulting dpi as it was queues
  // no event.
  const bool dpi_changed =
      new_config->dpi != config->dpi || new_config->dpi_by_screen != config->dpi_by_screen;
  config = std::move(new_config);
  (void)apply_decorations(config->window_decorations);
  if (dpi_changed) (void)configure_notify("config reload", width, height);
}

void XWindowInner::set_cursor(std::optional<MouseCursor> cursor) {
  if (cursors) (void)cursors->set_cursor(window_id, cursor);
}

}  // namespace window::x11
