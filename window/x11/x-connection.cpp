// Opening the X11 connection and its small services: atoms, settings, the
// window table.

#include "window/x11/x-connection.h"

#include <xcb/dri2.h>
#include <xcb/present.h>
#include <xcb/randr.h>
#include <xcb/render.h>

#include "errors/panic.h"
#include "logging/log.h"
#include "utf8/validate.h"
#include "window/common/portal-appearance.h"
#include "window/common/window-config.h"
#include "window/egl/driver-preload.h"
#include "window/keyboard/xcb-xkb.h"
#include "window/log-targets.h"
#include "window/x11/x-window.h"
#include "window/x11/xcb-request.h"

// Last: Xlib's macros (None, Bool, Status) clash with names in the headers above.
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>

namespace window::x11 {
namespace {

// Brings up one X display in a fixed order and then serves the lookups that windows and the event
// loop make. create_new fills the members step by step, later steps using what earlier ones
// stored; a required step that fails returns its error, and the partly filled object goes through
// the ordinary destructor. Requests to the server are paired with a lambda that describes them for
// error text. The input method's callbacks come back in through the ime_ methods, which reach a
// window by its id and under its mutex. XSETTINGS, resources and window manager hints are read at
// creation and can be read again later.
struct OptionalExtension {
  const char* name;
  xcb_extension_t* id;
};

// xcb keeps the answer in a cache of its own and owns the returned pointer, so the codes are
// copied out and nothing is freed. The call waits if the answer has not arrived yet.
errors::Result<Extension> query_extension(xcb_connection_t* conn, const char* name,
                                          xcb_extension_t* id) {
  const xcb_query_extension_reply_t* data = xcb_get_extension_data(conn, id);
  if (data == nullptr || data->present == 0) {
    return errors::failf("the X server lacks the extension {}", name);
  }
  return Extension{name, data->major_opcode, data->first_event, data->first_error};
}

// The iterator's rem counts the roots still to visit. With one root and screen_num 1, the loop
// tests index 0, runs out and returns null.
const xcb_screen_t* find_screen(xcb_connection_t* conn, int screen_num) {
  auto it = xcb_setup_roots_iterator(xcb_get_setup(conn));
  for (int i = 0; it.rem > 0; ++i, xcb_screen_next(&it)) {
    if (i == screen_num) return it.data;
  }
  return nullptr;
}

}  // namespace

// Also runs when create_new returns early, so members may still be unset: after a failed
// XOpenDisplay both display_ and conn_ are null. The order matters, because windows, EGL, the
// input method and the pending request checks all depend on a display that is still open.
XConnection::~XConnection() {
  // The windows go before the display they live on.
  windows_.clear();
  child_to_window_.clear();
  // EGL's display is terminated, and the input method closed, while the X
  // display is still open.
  gl_connection_.reset();
  egl::release_display_ahead(display_);
  ime_.reset();
  keyboard_.reset();
  request_checks_.drop(conn_);
  // conn_ was borrowed from this display through XGetXCBConnection. Closing the display closes it
  // as well, so there is no xcb_disconnect, and nothing may use conn_ afterwards.
  if (display_ != nullptr) XCloseDisplay(display_);
}

std::shared_ptr<XConnection> XConnection::from(const std::shared_ptr<Connection>& connection) {
  // The static cast below checks nothing at run time; this test of kind() is what makes it valid.
  // A null connection stops the program too.
  if (!connection || connection->kind() != Kind::X11) {
    errors::panic("attempted to get x11 reference on non-x11 connection");
  }
  return std::static_pointer_cast<XConnection>(connection);
}

errors::Result<std::shared_ptr<XConnection>> XConnection::create_new(
    std::optional<std::string> display_name) {
  // The constructor is private, so std::make_shared cannot reach it. Holding the object in a
  // shared_ptr from the start frees it on each early return and lets a weak_ptr be taken further
  // down.
  std::shared_ptr<XConnection> x(new XConnection());

  // 1. The display, its libxcb connection and the extensions.
  x->display_ = XOpenDisplay(display_name ? display_name->c_str() : nullptr);
  if (x->display_ == nullptr) {
    return errors::fail("XOpenDisplay failed to open a display. Check the $DISPLAY env var");
  }
  x->conn_ = XGetXCBConnection(x->display_);
  if (auto broken = connection_error(x->conn_)) return std::unexpected(std::move(*broken));
  const OptionalExtension optional[] = {{"Present", &xcb_present_id},
                                        {"RANDR", &xcb_randr_id},
                                        {"RENDER", &xcb_render_id},
                                        {"DRI2", &xcb_dri2_id}};
  // Prefetching sends the five extension queries without waiting. The query_extension calls below
  // then collect the answers, for about one round trip instead of five.
  xcb_prefetch_extension_data(x->conn_, &xcb_xkb_id);
  for (const OptionalExtension& e : optional) xcb_prefetch_extension_data(x->conn_, e.id);
  auto xkb = query_extension(x->conn_, "XKEYBOARD", &xcb_xkb_id);
  if (!xkb) return std::unexpected(std::move(xkb.error()));
  x->extensions_.push_back(*xkb);
  // A missing optional extension is simply left out of the list. extension() then returns null for
  // it, which is how has_randr_ and the event routing find out.
  for (const OptionalExtension& e : optional) {
    if (auto found = query_extension(x->conn_, e.name, e.id)) x->extensions_.push_back(*found);
  }
  // The number comes from the display name: ":0.1" gives screen 1.
  x->screen_num_ = XDefaultScreen(x->display_);

  // 2. Every event is read through libxcb.
  XSetEventQueueOwner(x->display_, XCBOwnsEventQueue);

  // 3. The atoms.
  auto atoms = intern_atoms(x->conn_, x->screen_num_);
  if (!atoms) return std::unexpected(std::move(atoms.error()));
  x->atoms_ = *atoms;

  // 4-6. RandR, the screen and the visual.
  x->has_randr_ = x->extension("RANDR") != nullptr;
  // The screen points into setup data that belongs to the connection, so it is read here and not
  // kept.
  const xcb_screen_t* screen = find_screen(x->conn_, x->screen_num_);
  if (screen == nullptr) return errors::fail("no screen?");
  x->root_ = screen->root;
  const std::vector<DepthVisuals> depths = screen_depths(*screen);
  auto visual = choose_visual(depths);
  if (!visual) return std::unexpected(std::move(visual.error()));
  x->visual_ = *visual;
  logging::trace(kX11ConnectionLogTarget, "{}", visual_log_text(x->visual_));

  // 7. The keyboard.
  auto selected = keyboard::Keyboard::new_from_x11(x->conn_);
  if (!selected) return std::unexpected(std::move(selected.error()));
  // The server assigns this event code at run time. process_xcb_event compares event types with it
  // to recognise keyboard notices.
  x->xkb_first_event_ = selected->second;
  auto keyboard = keyboard::KeyboardWithFallback::create(std::move(selected->first));
  if (!keyboard) return std::unexpected(std::move(keyboard.error()));
  // keyboard() dereferences this optional without a check, so it may be called only from here on.
  x->keyboard_.emplace(std::move(*keyboard));

  // 8. The core cursor font, for glyph cursors.
  x->cursor_font_ = xcb_generate_id(x->conn_);
  constexpr std::string_view kCursorFont = "cursor";
  auto opened = send_request_no_reply(
      x->conn_,
      xcb_open_font_checked(x->conn_, x->cursor_font_, kCursorFont.size(), kCursorFont.data()),
      [&] {
        return request_text("OpenFont", {{"fid", x->cursor_font_}, {"name", "\"cursor\""}});
      });
  // The client picks the font id itself, and it names a font only once the server has accepted the
  // request. A refusal therefore ends the creation.
  if (!opened) return std::unexpected(std::move(opened.error()).add_context("OpenFont"));

  // 9. Screen changes empty the cached screens.
  if (x->has_randr_) {
    // Any RandR event makes process_xcb_event drop screens_. Without this selection on the root
    // window, cached_screens would go on returning its first answer after a monitor change.
    constexpr std::uint16_t kMask = XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE |
                                    XCB_RANDR_NOTIFY_MASK_PROVIDER_CHANGE |
                                    XCB_RANDR_NOTIFY_MASK_RESOURCE_CHANGE;
    auto selected_input = send_request_no_reply(
        x->conn_, xcb_randr_select_input_checked(x->conn_, x->root_, kMask), [&] {
          return request_text("RandR SelectInput", {{"window", x->root_}, {"enable", kMask}});
        });
    if (!selected_input) {
      return std::unexpected(std::move(selected_input.error()).add_context("XRANDR::SelectInput"));
    }
  }

  // 10-12. Resources, XSETTINGS and the DPI new windows start with.
  x->resources_ = read_resources(x->conn_, x->root_).value_or(ResourceMap{});
  auto settings =
      read_xsettings(x->conn_, x->atoms_.xsettings_selection, x->atoms_.xsettings_settings);
  // Missing settings are not fatal: xsettings_ stays empty, the DPI is computed from what was
  // read, and get_appearance finds no theme name. Unreadable resources likewise become an empty
  // map.
  if (settings) {
    x->xsettings_ = std::move(*settings);
  } else {
    logging::trace(kX11ConnectionLogTarget, "Failed to read xsettings: {}",
                   settings.error().to_string());
  }
  logging::trace(kX11ConnectionLogTarget, "xsettings are {}", xsettings_debug_text(x->xsettings_));
  x->default_dpi_ = compute_dpi(x->resources_, x->xsettings_);
  logging::trace(kX11ConnectionLogTarget, "computed initial dpi: {}", x->default_dpi_);

  // 13-15. The input method, whose callbacks reach the connection without
  // keeping it alive.
  {
    const WindowConfigHandle config = current_window_config();
    // With built-in rendering the input method hands over the pre-edit text, so the two pre-edit
    // callbacks are installed below. Any other setting asks for no style and leaves them unset.
    const bool builtin = config->ime_preedit_rendering == ImePreeditRendering::Builtin;
    x->ime_ = XimClient::create(x->conn_, x->screen_num_,
                                builtin ? kXimPreeditCallbacks : kXimNoStyle, config->xim_im_name);
    // The connection owns the client, which holds the callbacks; a shared_ptr captured here would
    // form a cycle and the destructor would never run. While the destructor runs, lock() already
    // yields null, so a late callback does nothing.
    std::weak_ptr<XConnection> weak = x;
    XimClient::Callbacks callbacks;
    callbacks.commit = [weak](xcb_window_t window, std::string text) {
      if (auto c = weak.lock()) c->ime_commit(window, std::move(text));
    };
    if (builtin) {
      callbacks.preedit_draw = [weak](xcb_window_t window, std::string text) {
        if (auto c = weak.lock()) c->ime_preedit(window, std::move(text));
      };
      callbacks.preedit_done = [weak](xcb_window_t window) {
        if (auto c = weak.lock()) c->ime_preedit(window, std::nullopt);
      };
    }
    callbacks.forward = [weak](const xcb_key_press_event_t& event) {
      if (auto c = weak.lock()) c->ime_forward(event);
    };
    x->ime_->set_callbacks(std::move(callbacks));
  }

  // 16. What the window manager supports.
  x->update_net_supported();
  return x;
}

// The result points into extensions_, which create_new fills, so it must not outlive the
// connection. Null means that the server lacks the extension.
const Extension* XConnection::extension(std::string_view name) const {
  for (const Extension& e : extensions_) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

std::shared_ptr<WindowRecord> XConnection::window_by_id(std::uint64_t id) {
  // X ids have 32 bits. Without this test the cast would cut 0x100000021 down to 0x21 and could
  // return a different window.
  if (id > 0xFFFFFFFFu) return nullptr;
  return x_window_by_id(static_cast<xcb_window_t>(id));
}

// Returns shared ownership, so the state stays alive for the caller even if the window is
// unregistered while it is in use.
std::shared_ptr<XWindowInner> XConnection::x_window_by_id(xcb_window_t id) const {
  auto it = windows_.find(id);
  if (it == windows_.end()) return nullptr;
  return it->second;
}

// Both maps must be filled together: process_xcb_event looks an event's window up as a top-level
// id first and, failing that, as a child id that leads to its top-level window. An id already
// present is overwritten.
void XConnection::register_window(xcb_window_t window, xcb_window_t child,
                                  std::shared_ptr<XWindowInner> state) {
  windows_[window] = std::move(state);
  child_to_window_[child] = window;
}

// Unknown ids are ignored, so a second call changes nothing. The state may outlive its entry,
// since dispatch_pending_events holds its own references during a pass.
void XConnection::unregister_window(xcb_window_t window, xcb_window_t child) {
  // Erased into a local so that the state is released after the maps are consistent.
  std::shared_ptr<XWindowInner> state;
  if (auto it = windows_.find(window); it != windows_.end()) {
    state = std::move(it->second);
    windows_.erase(it);
  }
  child_to_window_.erase(child);
}

// process_xcb_event_ime calls the input method before it locks a window, which leaves the mutex
// free to be taken here.
void XConnection::ime_commit(xcb_window_t window, std::string text) {
  std::shared_ptr<XWindowInner> state = x_window_by_id(window);
  if (!state) return;  // closed meanwhile
  std::lock_guard lock(state->mutex);
  state->ime_commit(std::move(text));
}

// No text and empty text differ: only nullopt clears the composing state, while an empty string is
// still dispatched as composing.
void XConnection::ime_preedit(xcb_window_t window, std::optional<std::string> text) {
  std::shared_ptr<XWindowInner> state = x_window_by_id(window);
  if (!state) return;
  std::lock_guard lock(state->mutex);
  state->events.dispatch(event::AdviseDeadKeyStatus{
      text ? DeadKeyStatus::composing_with(std::move(*text)) : DeadKeyStatus::none()});
}

// Goes to process_xcb_event and not to the _ime variant, which would offer the key to the input
// method again. The callback has no way to return a failure, so it is stored for
// process_xcb_event_ime to return.
void XConnection::ime_forward(const xcb_key_press_event_t& event) {
  auto handled = process_xcb_event(reinterpret_cast<const xcb_generic_event_t&>(event));
  if (!handled) keep_ime_error(std::move(handled.error()));
}

void XConnection::keep_ime_error(errors::Error error) {
  // There is room for one error, and the newest wins.
  if (ime_error_) {
    logging::warn(kX11ConnectionLogTarget, "IME process event error dropped: {}",
                  ime_error_->to_string());
  }
  ime_error_ = std::move(error);
}

// Passing 0 for only_if_exists makes the server create an atom for a name it does not know yet.
// The length travels in 16 bits, so the name must not exceed 65535 bytes. The call blocks for a
// round trip.
errors::Result<xcb_atom_t> XConnection::intern_atom(std::string_view name) {
  auto reply = send_and_wait_request(
      conn_, xcb_intern_atom(conn_, 0, static_cast<std::uint16_t>(name.size()), name.data()),
      xcb_intern_atom_reply, [&] {
        return request_text("InternAtom",
                            {{"only_if_exists", "false"}, {"name", std::string(name)}});
      });
  if (!reply) return std::unexpected(std::move(reply.error()));
  return (*reply)->atom;
}

std::string XConnection::atom_name(xcb_atom_t atom) {
  // An atom's name stays the same while the connection is open, so cached entries need no expiry.
  if (auto it = atom_names_.find(atom); it != atom_names_.end()) return it->second;
  std::string name;
  auto reply =
      send_and_wait_request(conn_, xcb_get_atom_name(conn_, atom), xcb_get_atom_name_reply, [&] {
        return request_text("GetAtomName", {{"atom", atom}});
      });
  if (reply) {
    // Latin-1 to UTF-8.
    const char* bytes = xcb_get_atom_name_name(reply->get());
    const int length = xcb_get_atom_name_name_length(reply->get());
    for (int i = 0; i < length; ++i) {
      const auto c = static_cast<unsigned char>(bytes[i]);
      if (c < 0x80) {
        name += static_cast<char>(c);
      } else {
        // A byte from 0x80 up becomes two. For 0xE9, the top two bits give 0xC0 | 3 = 0xC3 and the
        // low six give 0x80 | 0x29 = 0xA9.
        name += static_cast<char>(0xC0 | (c >> 6));
        name += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
  } else {
    name = fmt::format("Atom {{ res_id: {} }}", atom);
  }
  atom_names_.emplace(atom, name);
  return name;
}

errors::Result<void> XConnection::flush() {
  // xcb_flush returns a positive number on success. The connection's own error is preferred, and
  // the general text is used only when it reports none.
  if (xcb_flush(conn_) <= 0) {
    return std::unexpected(
        connection_error(conn_).value_or(errors::Error("Connection error, possible I/O error")));
  }
  return {};
}

void XConnection::update_net_supported() {
  auto reply = send_and_wait_request(
      conn_, xcb_get_property(conn_, 0, root_, atoms_.net_supported, XCB_ATOM_ATOM, 0, 1024),
      xcb_get_property_reply, [&] {
        return request_text("GetProperty", {{"window", root_},
                                            {"property", "_NET_SUPPORTED"},
                                            {"type", "ATOM"},
                                            {"long_length", 1024}});
      });
  // With no reply the earlier set stays. A reply in another format, as for a property that is not
  // set, replaces it with an empty set.
  if (!reply) return;
  std::set<xcb_atom_t> supported;
  if ((*reply)->format == 32) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply->get()));
    // The length is in bytes and an atom takes 4, so 40 bytes are 10 atoms. The 1024 in the
    // request counts 32-bit units, hence at most 1024 atoms are read.
    const int count = xcb_get_property_value_length(reply->get()) / 4;
    supported.insert(atoms, atoms + count);
  }
  net_supported_ = std::move(supported);
}

void XConnection::reload_xsettings_and_resources() {
  auto settings = read_xsettings(conn_, atoms_.xsettings_selection, atoms_.xsettings_settings);
  if (!settings) {
    logging::trace(kX11ConnectionLogTarget, "error reading xsettings: {}",
                   settings.error().to_string());
  } else if (*settings != xsettings_) {
    logging::trace(kX11ConnectionLogTarget, "xsettings changed to {}",
                   xsettings_debug_text(*settings));
    xsettings_ = std::move(*settings);
  }
  // Unlike XSETTINGS, resources that cannot be read are replaced by an empty map. The DPI is
  // computed after both so that it reflects the new values; this method updates the members only
  // and notifies no window.
  resources_ = read_resources(conn_, root_).value_or(ResourceMap{});
  default_dpi_ = compute_dpi(resources_, xsettings_);
  update_net_supported();
}

// Takes two steps: a property on the root window names a helper window of the window manager, and
// that window carries the name. The inner lambda gathers the failures of both steps so that they
// are logged in one place.
std::string XConnection::window_manager_name() {
  bool no_window_manager = false;
  auto name = [&]() -> errors::Result<std::string> {
    auto check = send_and_wait_request(
        conn_,
        xcb_get_property(conn_, 0, root_, atoms_.net_supporting_wm_check, XCB_ATOM_WINDOW, 0, 4),
        xcb_get_property_reply, [&] {
          return request_text("GetProperty", {{"window", root_},
                                              {"property", "_NET_SUPPORTING_WM_CHECK"},
                                              {"type", "WINDOW"},
                                              {"long_length", 4}});
        });
    if (!check) {
      return std::unexpected(
          std::move(check.error()).add_context("GetProperty _NET_SUPPORTING_WM_CHECK"));
    }
    // An unset property has format 0, and fewer than 4 bytes cannot hold a window id. Both count
    // as having no window manager, which lowers the log level below.
    if ((*check)->format != 32 || xcb_get_property_value_length(check->get()) < 4) {
      no_window_manager = true;
      return errors::fail("empty list of windows");
    }
    // The id may be stale if a window manager exited without removing the property. The next
    // request then fails, which is logged as an error, and the result is "X11".
    const xcb_window_t wm = *static_cast<const xcb_window_t*>(xcb_get_property_value(check->get()));
    auto reply = send_and_wait_request(
        conn_, xcb_get_property(conn_, 0, wm, atoms_.net_wm_name, atoms_.utf8_string, 0, 1024),
        xcb_get_property_reply, [&] {
          return request_text("GetProperty", {{"window", wm},
                                              {"property", "_NET_WM_NAME"},
                                              {"type", "UTF8_STRING"},
                                              {"long_length", 1024}});
        });
    if (!reply) {
      return std::unexpected(
          std::move(reply.error()).add_context("GetProperty _NET_WM_NAME from window manager"));
    }
    // A window manager that sets no name gives an empty string, which counts as success and does
    // not become "X11".
    if ((*reply)->format != 8) return std::string();
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply->get()));
    const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply->get()));
    return utf8::replace_invalid({bytes, length});
  }();
  if (name) return *name;
  // A display without a window manager (xvfb-run, a kiosk) is no fault.
  logging::log(no_window_manager ? logging::Level::Debug : logging::Level::Error,
               kX11ConnectionLogTarget, "error fetching window manager name: {}",
               name.error().to_string());
  return "X11";
}

Appearance appearance_from_theme_name(std::string_view theme) {
  std::string lower(theme);
  // Lowers ASCII letters only, independent of the locale.
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (lower.empty() || lower == "adwaita") return Appearance::Light;
  if (lower == "highcontrast") return Appearance::LightHighContrast;
  // Needs its own test, because the name does not contain "dark" and would otherwise end as Light.
  // "Adwaita-dark" passes the exact tests by and is caught by the search below.
  if (lower == "highcontrastinverse") return Appearance::DarkHighContrast;
  if (lower.find("dark") != std::string::npos) return Appearance::Dark;
  return Appearance::Light;
}

Appearance XConnection::get_appearance() {
  auto portal = portal_appearance();
  // The portal has three outcomes: an error is logged and the theme name is tried, no preference
  // falls through silently, and a value is returned at once.
  if (!portal) {
    logging::warn(kX11ConnectionLogTarget,
                  "Unable to resolve appearance using xdg-desktop-portal: {}",
                  portal.error().to_string());
  } else if (*portal) {
    return **portal;
  }
  auto it = xsettings_.find("Net/ThemeName");
  // A missing or non-text theme setting means Dark, whereas a theme name that is present but empty
  // means Light.
  if (it == xsettings_.end()) return Appearance::Dark;
  const auto* theme = std::get_if<std::string>(&it->second);
  if (theme == nullptr) return Appearance::Dark;
  return appearance_from_theme_name(*theme);
}

void XConnection::notify_appearance_changed(Appearance appearance) {
  // The loop runs over a copy, so a window that is registered or closed during set_appearance
  // cannot invalidate the iteration. One closed midway is still told.
  std::vector<std::shared_ptr<XWindowInner>> windows;
  for (const auto& [id, state] : windows_) windows.push_back(state);
  for (const auto& state : windows) {
    std::lock_guard lock(state->mutex);
    state->set_appearance(appearance);
  }
}

errors::Result<Screens> XConnection::cached_screens() {
  if (screens_) return *screens_;
  auto fresh = screens();
  // Only a successful answer is kept; after a failure the next call asks again.
  if (fresh) screens_ = *fresh;
  return fresh;
}

void XConnection::beep() {
  // In the X protocol 0 percent rings at the keyboard's base volume, not silently.
  log_error_later(xcb_bell_checked(conn_, 0), [] {
    return request_text("Bell", {{"percent", 0}});
  });
}

}  // namespace window::x11
