#pragma once

// The GUI thread's connection to a Wayland compositor. Creation connects
// (WAYLAND_SOCKET, else WAYLAND_DISPLAY in XDG_RUNTIME_DIR, or a socket
// name given by a test), reads the registry on a queue of its own and binds
// the globals of global-table.h, failing with the names of the required
// ones the compositor lacks; the start-up choice then falls back to X11.
//
// The loop (wayland-loop.cpp) waits on the compositor's socket, the spawn
// queue and the GUI timers; protocol events reach the outputs
// (wayland-outputs.cpp), the seat (wayland-seat.cpp) and the windows
// (wayland-window.cpp) through their listeners. GUI thread only.
//
//   auto c = WaylandConnection::create_new();
//   if (!c) ... fall back, logging c.error()

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "errors/error.h"
#include "window/common/connection.h"
#include "window/egl/gl-connection.h"
#include "window/wayland/wayland-state.h"

namespace window::wayland {

class WaylandConnection final : public Connection,
                                public std::enable_shared_from_this<WaylandConnection> {
 public:
  // `socket_name` none: the environment decides.
  static errors::Result<std::shared_ptr<WaylandConnection>> create_new(
      std::optional<std::string> socket_name = std::nullopt);
  ~WaylandConnection() override;
  WaylandConnection(const WaylandConnection&) = delete;
  WaylandConnection& operator=(const WaylandConnection&) = delete;

  // The Wayland alternative of `connection`; a fatal stop on another back end.
  static std::shared_ptr<WaylandConnection> from(const std::shared_ptr<Connection>& connection);

  // Connection
  Kind kind() const override { return Kind::Wayland; }
  std::shared_ptr<WindowRecord> window_by_id(std::uint64_t id) override;
  errors::Result<void> run_message_loop() override;
  void terminate_message_loop() override;
  Appearance get_appearance() override;
  std::string window_manager_name() override { return "Wayland"; }
  errors::Result<Screens> screens() override;
  // Silent: neither the core protocol nor the protocols of wayland-protocols
  // 1.31 (Debian 12) have a request that rings a bell; the later staging
  // xdg-system-bell-v1 does. The visual bell shows all the same.
  void beep() override {}
  // A new window's: 96 for each unit of the scale it is expected to have.
  double default_dpi() const override { return 96.0 * expected_window_scale(); }
  RawDisplayHandle raw_display_handle() override;
  errors::Result<RawWindowHandle> raw_window_handle(std::uint64_t id) override;

  // One turn: queued events dispatched, one spawned task, due timers,
  // requests flushed, windows' repaints delivered; then, when `wait` is set
  // and nothing is queued, sleeps until the compositor, the spawn queue or a
  // timer has something, at most `max_wait_ms` (negative: no limit).
  // Returns false once termination was asked for.
  errors::Result<bool> turn(bool wait, int max_wait_ms = -1);
  // Sends everything and waits until the compositor has answered it.
  errors::Result<void> roundtrip();

  WaylandState& state() { return *state_; }
  // The buffer scale a new window will have once it enters an output, so
  // that its first frame is already drawn at it (wayland-outputs.cpp).
  std::int32_t expected_window_scale() const;
  std::shared_ptr<WaylandWindowInner> wayland_window_by_id(std::uint64_t id) const;
  std::uint64_t take_window_id() { return next_window_id_.fetch_add(1); }
  void register_window(std::uint64_t id, std::shared_ptr<WaylandWindowInner> window);
  void unregister_window(std::uint64_t id);
  // Hands `event` to the window with keyboard focus; dropped without one.
  void dispatch_to_active_window(WindowEvent event);

  const std::shared_ptr<egl::GlConnection>& gl_connection() const { return gl_connection_; }
  void set_gl_connection(std::shared_ptr<egl::GlConnection> gl) { gl_connection_ = std::move(gl); }

  // The seat's events, called by its listeners and, where no compositor
  // can inject input, by tests (wayland-seat.cpp).
  void keyboard_keymap(std::string_view keymap_text);
  void keyboard_enter(std::uint64_t window_id, std::uint32_t serial);
  void keyboard_leave();
  void keyboard_key(std::uint32_t evdev_code, bool pressed, std::uint32_t serial);
  void keyboard_modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                          std::uint32_t group);
  void keyboard_repeat_info(std::int32_t rate, std::int32_t delay_ms);
  // The input method's events (text-input v3), for the focused window.
  void text_input_preedit(SeatInfo& seat, std::optional<std::string> text);
  void text_input_commit(SeatInfo& seat, std::optional<std::string> text);
  void text_input_done(SeatInfo& seat, std::uint32_t serial);
  // Registry and seat bookkeeping (wayland-outputs.cpp, wayland-seat.cpp).
  void add_output(std::uint32_t global_name, std::uint32_t version);
  // wlroots' output manager, once bound; released with the connection
  // (wayland-output-manager.cpp).
  void watch_output_manager(zwlr_output_manager_v1* manager);
  void release_output_manager();
  // The screens of the manager's heads; none without the manager or
  // without a head that has a current mode.
  std::optional<Screens> screens_from_output_manager();
  void add_seat(std::uint32_t global_name, std::uint32_t version);
  void seat_capabilities(SeatInfo& seat, std::uint32_t capabilities);
  void global_removed(std::uint32_t global_name);
  // The seat's clipboard and primary-selection devices, once both the
  // seat and the managers are bound (wayland-clipboard.cpp).
  void add_selection_devices(SeatInfo& seat);
  void release_selection_devices(SeatInfo& seat);
  // The pointer's shape on every seat, from the Xcursor theme (none hides
  // it); applied again whenever the pointer enters one of our windows
  // (wayland-cursor.cpp).
  void show_cursor(std::optional<MouseCursor> cursor);
  void apply_cursor(SeatInfo& seat);
  // The pointer on a window's own frame (wayland-frame/frame-pointer.cpp):
  // each is true when the event was the frame's, which then shows the
  // shape of the part under the pointer.
  bool frame_pointer_enter(SeatInfo& seat, wl_surface* surface, double x, double y);
  bool frame_pointer_motion(SeatInfo& seat, double x, double y);
  bool frame_pointer_button(SeatInfo& seat, std::uint32_t serial, std::uint32_t time_ms,
                            std::uint32_t button, bool pressed);
  bool frame_pointer_leave(SeatInfo& seat);
  // The seat the clipboard goes through: the one that last had input.
  SeatInfo* input_seat();

 protected:
  void notify_appearance_changed(Appearance appearance) override;

 private:
  WaylandConnection() = default;
  errors::Result<void> bind_globals();
  errors::Result<void> dispatch_queued();
  errors::Result<void> flush();
  void deliver_window_events();
  const WaylandState::CursorImage& cursor_image(MouseCursor cursor);
  void release_cursors();
  void show_cursor_shape(SeatInfo& seat, MouseCursor cursor);

  std::unique_ptr<WaylandState> state_ = std::make_unique<WaylandState>();
  bool should_terminate_ = false;
  bool loop_started_ = false;
  std::atomic<std::uint64_t> next_window_id_{1};
  std::shared_ptr<egl::GlConnection> gl_connection_;
};

// Why the connection failed once the client library has given up on it:
// the compositor's protocol error when it sent one, else that it closed the
// connection, else the system's error (wayland-loop.cpp).
errors::Error connection_failure(wl_display* display);

// The screens of the outputs: named by the compositor, else "model make";
// sized by the current mode, else by the physical size (millimetres, as the
// compositor gives them: an output without a mode is a disabled head);
// `dpi` when configured, else 96 × scale. Fails with "no screens were
// found" without any.
errors::Result<Screens> screens_from_outputs(const std::vector<const OutputInfo*>& outputs,
                                             std::optional<double> configured_dpi);

// The scale that every described output has, which a window has on
// whichever the compositor puts it; 1 without one, or where they differ.
std::int32_t shared_output_scale(const std::vector<const OutputInfo*>& outputs);

}  // namespace window::wayland
