#pragma once

// The GUI thread's connection to an X11 display. Creation opens the display
// through Xlib and hands the event queue to libxcb (every event is read
// through libxcb), asks for XKEYBOARD (required) and Present, RANDR, RENDER
// and DRI2 (optional), interns the atoms, picks the visual, builds the
// keyboard, opens the core cursor font, follows RandR changes, and reads the
// X resources, XSETTINGS, the DPI and the window manager's hints.
//
// The connection keeps the table of its windows; the event loop
// (x-connection-loop.cpp) routes each X event to the window it concerns and
// lets every window deliver its coalesced events once per turn. GUI thread
// only; each window's state sits behind its own mutex.

#include <xcb/xcb.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"
#include "logging/lazy-text.h"
#include "window/common/connection.h"
#include "window/egl/gl-connection.h"
#include "window/keyboard/keyboard-with-fallback.h"
#include "window/x11/atoms.h"
#include "window/x11/request-checks.h"
#include "window/x11/visual.h"
#include "window/x11/xim-client.h"
#include "window/x11/xrm.h"
#include "window/x11/xsettings.h"

struct _XDisplay;

namespace window::x11 {

class XWindowInner;

// One extension the server has: its name, major opcode, first event and
// first error code.
struct Extension {
  std::string name;
  std::uint8_t major_opcode = 0;
  std::uint8_t first_event = 0;
  std::uint8_t first_error = 0;
};

class XConnection final : public Connection, public std::enable_shared_from_this<XConnection> {
 public:
  // `display_name` none: $DISPLAY decides, as the program does.
  static errors::Result<std::shared_ptr<XConnection>> create_new(
      std::optional<std::string> display_name = std::nullopt);
  ~XConnection() override;
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  // The X11 alternative of `connection`; a fatal stop on another back end.
  static std::shared_ptr<XConnection> from(const std::shared_ptr<Connection>& connection);

  // Connection
  Kind kind() const override { return Kind::X11; }
  std::shared_ptr<WindowRecord> window_by_id(std::uint64_t id) override;
  errors::Result<void> run_message_loop() override;
  void terminate_message_loop() override { should_terminate_ = true; }
  Appearance get_appearance() override;
  std::string window_manager_name() override;
  errors::Result<Screens> screens() override;
  void beep() override;
  double default_dpi() const override { return default_dpi_; }
  RawDisplayHandle raw_display_handle() override;
  void initialize_gl_display_ahead(bool software) override;
  errors::Result<RawWindowHandle> raw_window_handle(std::uint64_t id) override;

  // One turn of the event loop: events read and routed, requests flushed,
  // one spawned task, the windows' pending events; then, when `wait` is set
  // and no task waits, handles the events that the dispatch's replies read
  // meanwhile or, with none, sleeps until the display, the spawn queue or a
  // GUI timer has something. Returns false once termination was asked for.
  errors::Result<bool> turn(bool wait);

  // The events of one X event: offered to the input method first (when
  // there is one and `use_ime` is set), else routed.
  errors::Result<void> process_xcb_event_ime(const xcb_generic_event_t& event);
  errors::Result<void> process_xcb_event(const xcb_generic_event_t& event);

  // What the input method sends back: committed text and pre-edit text go
  // to the window (none: pre-edit done), a key it did not use is routed as
  // any event (a failure is kept for the loop's next event).
  void ime_commit(xcb_window_t window, std::string text);
  void ime_preedit(xcb_window_t window, std::optional<std::string> text);
  void ime_forward(const xcb_key_press_event_t& event);
  // Keeps a failure of a forwarded event for the loop's next event; an
  // earlier one still kept is logged as dropped.
  void keep_ime_error(errors::Error error);
  XimClient* ime() const { return ime_.get(); }

  // The window's state by top-level window id, none when it is not ours.
  std::shared_ptr<XWindowInner> x_window_by_id(xcb_window_t id) const;
  void register_window(xcb_window_t window, xcb_window_t child,
                       std::shared_ptr<XWindowInner> state);
  void unregister_window(xcb_window_t window, xcb_window_t child);

  xcb_connection_t* conn() const { return conn_; }
  _XDisplay* display() const { return display_; }
  int screen_num() const { return screen_num_; }
  xcb_window_t root() const { return root_; }
  const Atoms& atoms() const { return atoms_; }
  const VisualChoice& visual() const { return visual_; }
  std::uint8_t depth() const { return visual_.depth; }
  bool has_randr() const { return has_randr_; }
  std::uint32_t cursor_font() const { return cursor_font_; }
  const std::vector<Extension>& extensions() const { return extensions_; }
  const Extension* extension(std::string_view name) const;
  keyboard::KeyboardWithFallback& keyboard() { return *keyboard_; }
  const XSettingsMap& xsettings() const { return xsettings_; }
  const ResourceMap& resources() const { return resources_; }
  const std::set<xcb_atom_t>& net_supported() const { return net_supported_; }

  errors::Result<xcb_atom_t> intern_atom(std::string_view name);
  // The atom's name, asked of the server once; an unknown atom is named
  // "Atom { res_id: N }", and that answer is kept too.
  std::string atom_name(xcb_atom_t atom);
  // Sends the request at once without waiting for the server: its error,
  // if one comes, is logged in a later turn of the loop.
  template <class Describe>
  void log_error_later(xcb_void_cookie_t cookie, Describe&& describe) {
    request_checks_.add(conn_, cookie, describe());
    // A broken connection is the loop's to report.
    (void)xcb_flush(conn_);
  }
  std::size_t requests_unchecked() const { return request_checks_.pending(); }
  // The atom's name as a log argument: the server is asked only when the
  // record is written, so that a log line left off costs no round trip.
  auto atom_text(xcb_atom_t atom) {
    return logging::LazyText{[this, atom] { return atom_name(atom); }};
  }

  // Re-reads XSETTINGS (keeping the old settings when that fails), the
  // resources, the DPI and the window manager's hints.
  void reload_xsettings_and_resources();
  void update_net_supported();
  // The screens, queried once and kept until RandR reports a change.
  errors::Result<Screens> cached_screens();
  bool has_cached_screens() const { return screens_.has_value(); }

  // The EGL connection of the first window that enabled OpenGL, shared by
  // the later ones.
  const std::shared_ptr<egl::GlConnection>& gl_connection() const { return gl_connection_; }
  void set_gl_connection(std::shared_ptr<egl::GlConnection> gl) { gl_connection_ = std::move(gl); }

  // Flushes the request buffer; a broken connection is the error.
  errors::Result<void> flush();

 protected:
  void notify_appearance_changed(Appearance appearance) override;

 private:
  XConnection() = default;
  errors::Result<void> dispatch_pending_events();
  // Handles the events xcb has already read off the socket; how many.
  errors::Result<std::size_t> process_queued_events();

  _XDisplay* display_ = nullptr;
  xcb_connection_t* conn_ = nullptr;
  std::vector<Extension> extensions_;
  std::optional<keyboard::KeyboardWithFallback> keyboard_;
  std::uint8_t xkb_first_event_ = 0;
  double default_dpi_ = 96.0;
  XSettingsMap xsettings_;
  ResourceMap resources_;
  std::map<xcb_window_t, std::shared_ptr<XWindowInner>> windows_;
  std::map<xcb_window_t, xcb_window_t> child_to_window_;
  bool should_terminate_ = false;
  std::map<xcb_atom_t, std::string> atom_names_;
  RequestChecks request_checks_;
  std::set<xcb_atom_t> net_supported_;
  std::optional<Screens> screens_;
  VisualChoice visual_;
  int screen_num_ = 0;
  xcb_window_t root_ = 0;
  std::uint32_t cursor_font_ = 0;
  Atoms atoms_;
  bool has_randr_ = false;
  bool loop_started_ = false;
  // The last turn's poll found nothing to read on the display's socket: the
  // next turn takes only the events xcb holds already.
  bool socket_idle_ = false;
  std::shared_ptr<egl::GlConnection> gl_connection_;
  std::unique_ptr<XimClient> ime_;
  std::optional<errors::Error> ime_error_;
};

// The refresh rate of a RandR mode, rounded up: dot clock / (htotal × vtotal)
// with the vertical total doubled for double scan and halved for interlace;
// none when a total is 0.
std::optional<std::uint32_t> mode_max_fps(std::uint32_t dot_clock, std::uint16_t htotal,
                                          std::uint16_t vtotal, std::uint32_t mode_flags);

// The appearance a GTK theme name suggests: Adwaita and names without
// "dark" are light, HighContrast(Inverse) the high-contrast pair.
Appearance appearance_from_theme_name(std::string_view theme);

}  // namespace window::x11
