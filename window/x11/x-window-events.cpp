// The X events routed to a window, turned into window events: keys go to
// the keyboard, buttons and motion become mouse events, focus, exposure and
// configure changes are recorded and queued for the turn's dispatch.

#include <xcb/present.h>

#include <algorithm>
#include <limits>

#include "logging/log.h"
#include "window/keyboard/keyboard-with-fallback.h"
#include "window/log-targets.h"
#include "window/x11/x-connection.h"
#include "window/x11/x-window.h"
#include "window/x11/xcb-request.h"

namespace window::x11 {
namespace {

// Sorts the window's X events by type and turns them into window events, dispatched at once or
// queued in pending. Mouse events pass through do_mouse_event, which first ends a running
// window-manager drag, and sizes pass through configure_notify, which drops reports that change
// nothing. The fields width, height, dpi, window_state and has_focus hold what was last recorded,
// and new events are compared with them. sure_about_geometry is cleared where the known size may
// be stale.
constexpr std::int16_t kWheelSteps = 5;
constexpr std::uint8_t kNotifyPointer = 5;  // focus detail: only the pointer moved

// CurrentTime (0) is no time of the server's: events sent by other clients
// may carry it.
MouseEvent mouse_event(MouseEventKind kind, std::int16_t x, std::int16_t y, std::int16_t root_x,
                       std::int16_t root_y, std::uint16_t state, xcb_timestamp_t time) {
  MouseEvent e;
  e.kind = kind;
  e.coords = {x, y};
  e.screen_coords = {root_x, root_y};
  e.modifiers = keyboard::modifiers_from_core_state(state);
  if (time != XCB_CURRENT_TIME) e.time_ms = time;
  return e;
}

// Adds in a wider type and clamps: 65000 + 1000 gives 65535, where 16 bits would wrap to 464 and
// make an oversized expose region look small.
std::uint16_t saturating_add(std::uint16_t a, std::uint16_t b) {
  const unsigned sum = static_cast<unsigned>(a) + b;
  return static_cast<std::uint16_t>(std::min(sum, 0xFFFFu));
}

}  // namespace

// Each case casts to the xcb structure that belongs to its type code. Failures of the three
// selection handlers are logged and end here, while those of configure_notify and incremental_part
// go back to the caller.
errors::Result<void> XWindowInner::handle_event(const xcb_generic_event_t& event) {
  std::shared_ptr<XConnection> c = connection();
  const Atoms& atoms = c->atoms();
  // The top bit marks events that a client sent with SendEvent. Masking it makes 161 and 33 the
  // same ClientMessage.
  const std::uint8_t type = event.response_type & 0x7f;

  if (type == XCB_GE_GENERIC) {
    // A size from Present leaves pending_inner_size alone; the core ConfigureNotify below does
    // that counting.
    const auto& present = reinterpret_cast<const xcb_present_configure_notify_event_t&>(event);
    return configure_notify("Present::ConfigureNotify", present.width, present.height);
  }

  switch (type) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
      const auto& key = reinterpret_cast<const xcb_key_press_event_t&>(event);
      // Kept for net_wm_moveresize, which releases the pointer grab with this server time. Press
      // and release share one layout, so one cast serves both.
      last_event_time = key.time;
      pacer.input(FramePacer::Clock::now());
      c->keyboard().process_xcb_key(key, type == XCB_KEY_PRESS, events.sink());
      return {};
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
      const auto& b = reinterpret_cast<const xcb_button_press_event_t&>(event);
      last_event_time = b.time;
      pacer.input(FramePacer::Clock::now());
      // A button event that arrives during a window-manager drag only ends it and is swallowed.
      // cancel_drag dispatches a left release itself if it has an earlier mouse event to build it
      // from.
      if (cancel_drag()) {
        logging::debug(kX11WindowLogTarget, "cancel drag due to button {} {}", b.detail, b.state);
        return {};
      }
      const bool press = type == XCB_BUTTON_PRESS;
      MouseEventKind kind;
      switch (b.detail) {
        case 1:
        case 2:
        case 3: {
          const MousePress button = b.detail == 1   ? MousePress::Left
                                    : b.detail == 2 ? MousePress::Middle
                                                    : MousePress::Right;
          kind = press ? MouseEventKind::press(button) : MouseEventKind::release(button);
          break;
        }
        case 4:
        case 5:
          // X reports a wheel notch as a press and a release. Counting the press alone gives 5
          // steps for button 4 and -5 for button 5, not twice that.
          if (!press) return {};
          kind = MouseEventKind::vert_wheel(b.detail == 4 ? kWheelSteps : -kWheelSteps);
          break;
        default:
          logging::trace(kX11WindowLogTarget, "button {} is not implemented", b.detail);
          return {};
      }
      do_mouse_event(mouse_event(kind, b.event_x, b.event_y, b.root_x, b.root_y, b.state, b.time));
      return {};
    }
    case XCB_MOTION_NOTIFY: {
      const auto& m = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
      do_mouse_event(mouse_event(MouseEventKind::move(), m.event_x, m.event_y, m.root_x, m.root_y,
                                 m.state, m.time));
      return {};
    }
    case XCB_LEAVE_NOTIFY:
      events.dispatch(event::MouseLeave{});
      return {};
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: {
      const auto& f = reinterpret_cast<const xcb_focus_in_event_t&>(event);
      // Such an event comes from where the pointer is, not from a focus given to this window, so
      // it must not flip has_focus.
      if (f.detail == kNotifyPointer) return {};
      focus_changed(type == XCB_FOCUS_IN);
      return {};
    }
    case XCB_EXPOSE: {
      const auto& e = reinterpret_cast<const xcb_expose_event_t&>(event);
      expose(e.x, e.y, e.width, e.height, e.count);
      return {};
    }
    case XCB_DESTROY_NOTIFY:
      events.dispatch(event::Destroyed{});
      // Needs both ids, so it has to run before window_id is cleared.
      c->unregister_window(window_id, child_window_id);
      // Gone on the server: the record has nothing left to tear down.
      window_id = 0;
      return {};
    case XCB_CONFIGURE_NOTIFY: {
      const auto& e = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
      if (auto r = configure_notify("X::ConfigureNotify", e.width, e.height); !r) return r;
      // A core configure settles at most one set_inner_size call: with 2 pending, the first event
      // leaves 1 and adds one completion. With none pending nothing is counted.
      if (pending_inner_size > 0) {
        --pending_inner_size;
        ++inner_size_completions;
      }
      return {};
    }
    case XCB_PROPERTY_NOTIFY: {
      const auto& p = reinterpret_cast<const xcb_property_notify_event_t&>(event);
      logging::trace(kX11WindowLogTarget, "PropertyNotifyEvent {}", c->atom_text(p.atom));
      // Deleting the property raises a PropertyNotify too, with another state. Only a new value
      // can be the next part of an incremental transfer.
      if (p.atom == atoms.xsel_data && p.state == XCB_PROPERTY_NEW_VALUE) {
        return incremental_part();
      }
      if (p.atom == atoms.gtk_edge_constraints) {
        // The reload comes first because the dpi and the appearance below are both taken from the
        // connection.
        c->reload_xsettings_and_resources();
        check_dpi_and_synthesize_resize();
        set_appearance(c->get_appearance());
      } else if (p.atom == atoms.net_wm_state) {
        sure_about_geometry = false;
        verify_focus = true;
        // A state set after the configure that went with it, or with none
        // (a window already the screen's size), brings no resize and maybe
        // no repaint: it is reported here.
        const WindowState state = get_window_state().value_or(window_state);
        // A failed query falls back to the recorded state and so reports no change. Recording the
        // new state keeps the next PropertyNotify from reporting it again.
        if (state != window_state) {
          window_state = state;
          pending.emplace_back(
              event::Resized{Dimensions{width, height, dpi_to_dimension(dpi)}, window_state, false});
        }
      }
      return {};
    }
    case XCB_SELECTION_CLEAR:
      if (auto r = selection_clear(reinterpret_cast<const xcb_selection_clear_event_t&>(event));
          !r) {
        logging::error(kX11WindowLogTarget, "Error handling SelectionClear: {}",
                       r.error().to_string());
      }
      return {};
    case XCB_SELECTION_REQUEST:
      if (auto r = selection_request(reinterpret_cast<const xcb_selection_request_event_t&>(event));
          !r) {
        logging::error(kX11WindowLogTarget, "Error handling SelectionRequest: {}",
                       r.error().to_string());
      }
      return {};
    case XCB_SELECTION_NOTIFY:
      if (auto r = selection_notify(reinterpret_cast<const xcb_selection_notify_event_t&>(event));
          !r) {
        logging::error(kX11WindowLogTarget, "Error handling SelectionNotify: {}",
                       r.error().to_string());
      }
      return {};
    case XCB_CLIENT_MESSAGE: {
      const auto& m = reinterpret_cast<const xcb_client_message_event_t&>(event);
      const xcb_atom_t xdnd[] = {atoms.xdnd_enter, atoms.xdnd_position, atoms.xdnd_status,
                                 atoms.xdnd_leave, atoms.xdnd_drop,     atoms.xdnd_finished};
      if (std::find(std::begin(xdnd), std::end(xdnd), m.type) != std::end(xdnd)) {
        // The words can be read as data32 only in format 32; formats 8 and 16 divide the same 20
        // bytes differently.
        if (m.format != 32) {
          logging::warn(kX11WindowLogTarget, "Received ClientMessage {} with wrong format",
                        c->atom_text(m.type));
          return {};
        }
        const std::uint32_t data[5] = {m.data.data32[0], m.data.data32[1], m.data.data32[2],
                                       m.data.data32[3], m.data.data32[4]};
        xdnd_event(m.type, data);
        return {};
      }
      if (m.type == atoms.wm_protocols) {
        if (m.format != 32) {
          logging::warn(kX11WindowLogTarget, "Received ClientMessage {} with wrong format",
                        c->atom_text(m.type));
          return {};
        }
        logging::trace(kX11WindowLogTarget, "ClientMessage {}/{}", c->atom_text(m.type),
                       c->atom_text(m.data.data32[0]));
        if (m.data.data32[0] == atoms.wm_delete_window) events.dispatch(event::CloseRequested{});
      }
      return {};
    }
    default:
      logging::warn(kX11WindowLogTarget, "unhandled: {}", fmt::format("event type {}", type));
      return {};
  }
}

// An event that ends a drag is dropped. Otherwise a copy is kept before the event is moved away,
// because cancel_drag builds its release from the last position and modifiers.
void XWindowInner::do_mouse_event(MouseEvent event) {
  if (cancel_drag()) return;
  current_mouse_event = event;
  events.dispatch(std::move(event));
}

// Returns whether a drag was running. The window manager holds the pointer during its move, so the
// window's button release is made up from the last mouse event. After a press at (10, 20) that
// started a drag, the next motion cancels the move, yields a left release at (10, 20) and is
// itself dropped.
bool XWindowInner::cancel_drag() {
  if (!dragging) return false;
  logging::debug(kX11WindowLogTarget, "cancel_drag");
  net_wm_moveresize(0, 0, 11, 0);
  // Must be false before do_mouse_event below, which calls cancel_drag again: with the flag still
  // set, it would take the release for an event that ends the drag and drop it.
  dragging = false;
  if (current_mouse_event) {
    MouseEvent release = *current_mouse_event;
    current_mouse_event.reset();
    release.kind = MouseEventKind::release(MousePress::Left);
    do_mouse_event(std::move(release));
  }
  return true;
}

void XWindowInner::focus_changed(bool focused) {
  logging::trace(kX11WindowLogTarget, "focus_changed {}, flagging geometry as unsure", focused);
  sure_about_geometry = false;
  // While has_focus holds no value it equals neither true nor false, so the first report gets
  // through, even a loss of focus.
  if (has_focus == focused) return;
  // Stored before update_ime_position, which does nothing for a window without focus.
  has_focus = focused;
  update_ime_position();
  logging::trace(kX11WindowLogTarget, "Calling focus_change({})", focused);
  events.dispatch(event::FocusChanged{focused});
}

void XWindowInner::expose(std::uint16_t x, std::uint16_t y, std::uint16_t w, std::uint16_t h,
                          std::uint16_t count) {
  logging::trace(kX11WindowLogTarget, "expose: {},{} {}x{} ({} expose events follow this one)", x,
                 y, w, h, count);
  // A region that ends beyond the known size hints at a resize not yet recorded: in a window known
  // as 800 wide, x 700 with width 200 ends at 900. The region has no other use, as the repaint
  // covers the whole window.
  if (saturating_add(x, w) > width || saturating_add(y, h) > height) {
    logging::trace(kX11WindowLogTarget,
                   "flagging geometry as unsure because exposed region is larger than known geom");
    sure_about_geometry = false;
  }
  pending.emplace_back(event::NeedRepaint{true});
}

// Shared by X and Present configure events and by config_did_change. It settles the dpi first,
// returns early if size and dpi are as recorded, and otherwise resizes the child window, updates
// the fields and queues a Resized.
errors::Result<void> XWindowInner::configure_notify(std::string_view source, std::uint16_t w,
                                                    std::uint16_t h) {
  update_ime_position();
  std::shared_ptr<XConnection> c = connection();
  double new_dpi = c->default_dpi();
  // The lookup has three outcomes. A dpi for the screen, or else the configured one, replaces the
  // default; an empty result leaves default_dpi; an error falls back to the configured dpi and
  // then the default. With no dpi_by_screen entries the round trip to the server is spared.
  if (!config->dpi_by_screen.empty()) {
    // A window that lies on no known screen keeps what the other settings give.
    auto screen_dpi = [&]() -> errors::Result<std::optional<double>> {
      xcb_connection_t* x = c->conn();
      // Asks for the origin relative to the root, since the position in a configure event can be
      // relative to the window manager's frame.
      auto origin = send_and_wait_request(
          x, xcb_translate_coordinates(x, window_id, c->root(), 0, 0),
          xcb_translate_coordinates_reply, [&] {
            return request_text("TranslateCoordinates",
                                {{"src_window", window_id}, {"dst_window", c->root()}});
          });
      if (!origin) {
        return std::unexpected(
            std::move(origin.error()).add_context("querying window coordinates"));
      }
      auto screens = c->cached_screens();
      if (!screens) return std::unexpected(std::move(screens.error()));
      const ScreenRect window{(*origin)->dst_x, (*origin)->dst_y, w, h};
      const ScreenInfo* best = screen_holding_most_of(screens->by_name, window);
      if (best == nullptr) return errors::fail("window is not in any screen");
      if (auto it = config->dpi_by_screen.find(best->name); it != config->dpi_by_screen.end()) {
        return it->second;
      }
      return config->dpi;
    }();
    if (screen_dpi) {
      if (*screen_dpi) new_dpi = **screen_dpi;
    } else {
      logging::warn(kX11WindowLogTarget, "{}: the DPI of the window's screen is unknown: {}",
                    source, screen_dpi.error().to_string());
      new_dpi = config->dpi.value_or(c->default_dpi());
    }
  }

  // X and Present can both report one resize. The second report finds nothing changed and stops
  // here, before another child resize or event.
  if (w == width && h == height && new_dpi == dpi) {
    logging::trace(kX11WindowLogTarget,
                   "Ignoring {} ({}x{} dpi={}) because width,height,dpi are unchanged", source, w,
                   h, new_dpi);
    return {};
  }
  (void)resize_child_window(w, h);
  logging::trace(kX11WindowLogTarget, "{}: width {} -> {}, height {} -> {}, dpi {} -> {}", source,
                 width, w, height, h, dpi, new_dpi);
  width = w;
  height = h;
  dpi = new_dpi;
  window_state = get_window_state().value_or(WindowState());
  pending.emplace_back(
      event::Resized{Dimensions{width, height, dpi_to_dimension(dpi)}, window_state, true});
  return {};
}

// Covers a dpi change that comes without a configure event. The size stays as recorded, and the
// event is dispatched at once, not queued.
void XWindowInner::check_dpi_and_synthesize_resize() {
  const double new_dpi = connection()->default_dpi();
  if (new_dpi == dpi) return;
  logging::trace(kX11WindowLogTarget, "dpi changed from {} -> {}, so synthesize a resize", dpi,
                 new_dpi);
  dpi = new_dpi;
  window_state = get_window_state().value_or(WindowState());
  dispatch_resized(false);
}

void XWindowInner::dispatch_resized(bool live_resizing) {
  events.dispatch(event::Resized{Dimensions{width, height, dpi_to_dimension(dpi)}, window_state,
                                 live_resizing});
}

// Asks the server on each call and leaves window_state alone, so the caller decides what to
// record. A window without the property answers with format 0, which gives an empty state and no
// error. The 1024 counts 32-bit units, so at most 1024 atoms are read.
errors::Result<WindowState> XWindowInner::get_window_state() {
  std::shared_ptr<XConnection> c = connection();
  xcb_connection_t* x = c->conn();
  const Atoms& atoms = c->atoms();
  auto reply = send_and_wait_request(
      x, xcb_get_property(x, 0, window_id, atoms.net_wm_state, XCB_ATOM_ATOM, 0, 1024),
      xcb_get_property_reply, [&] {
        return request_text("GetProperty", {{"window", window_id},
                                            {"property", "_NET_WM_STATE"},
                                            {"type", "ATOM"},
                                            {"long_length", 1024}});
      });
  if (!reply) return std::unexpected(std::move(reply.error()));
  WindowState state;
  // Another format than 32 carries no state we know.
  if ((*reply)->format != 32) return state;
  const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply->get()));
  const int count = xcb_get_property_value_length(reply->get()) / 4;
  for (int i = 0; i < count; ++i) {
    if (values[i] == atoms.net_wm_state_fullscreen) state |= WindowState::FULL_SCREEN;
    // One axis is enough: a window maximized only vertically counts as MAXIMIZED too.
    if (values[i] == atoms.net_wm_state_maximized_vert ||
        values[i] == atoms.net_wm_state_maximized_horz) {
      state |= WindowState::MAXIMIZED;
    }
    if (values[i] == atoms.net_wm_state_hidden) state |= WindowState::HIDDEN;
  }
  return state;
}

// X doesn't resize a child along with its parent, so the child, which holds the GPU surface, has
// to follow each change. Errors are logged here as well as returned, which lets callers discard
// the result. The values must stand in the order of the mask bits, width before height.
errors::Result<void> XWindowInner::resize_child_window(std::uint16_t w, std::uint16_t h) {
  std::shared_ptr<XConnection> c = connection();
  xcb_connection_t* x = c->conn();
  const std::uint32_t values[] = {w, h};
  auto result = send_request_no_reply(
      x,
      xcb_configure_window_checked(x, child_window_id,
                                   XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values),
      [&] {
        return request_text("ConfigureWindow",
                            {{"window", child_window_id}, {"width", w}, {"height", h}});
      });
  if (!result) log_request_error(result.error());
  return result;
}

// The committed text travels as one key press, however long it is, with no release after it.
// Clearing the dead key status afterwards removes a composition still being shown.
void XWindowInner::ime_commit(std::string text) {
  pacer.input(FramePacer::Clock::now());
  input_types::KeyEvent key;
  key.key = input_types::KeyCode::Composed(std::move(text));
  key.repeat_count = 1;
  key.key_is_down = true;
  events.dispatch(key.normalize_shift().resolve_left_right_modifier());
  events.dispatch(event::AdviseDeadKeyStatus{DeadKeyStatus::none()});
}

void XWindowInner::set_appearance(Appearance new_appearance) {
  if (new_appearance == appearance) return;
  appearance = new_appearance;
  events.dispatch(event::AppearanceChanged{appearance});
}

}  // namespace window::x11
