// Opening the Wayland connection: the registry read on a queue of our own,
// the globals bound in their order, and the connection's small answers
// (window table, appearance, raw handles).
#include "window/wayland/wayland-connection.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>

#include "blur-client-protocol.h"
#include "errors/panic.h"
#include "logging/log.h"
#include "primary-selection-unstable-v1-client-protocol.h"
#include "text-input-unstable-v3-client-protocol.h"
#include "window/common/portal-appearance.h"
#include "window/common/window-config.h"
#include "window/log-targets.h"
#include "window/wayland/wayland-window.h"
#include "wlr-output-management-unstable-v1-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace window::wayland {

namespace {

// Runs for each announced global, at start-up and later. During the first roundtrip it only
// records the offer, because xdg_wm_base is not bound yet and bind_globals walks the recorded list
// itself; acting here as well would add those outputs and seats twice.
void registry_global(void* data, wl_registry*, std::uint32_t name, const char* interface,
                     std::uint32_t version) {
  auto* connection = static_cast<WaylandConnection*>(data);
  WaylandState& state = connection->state();
  state.globals.push_back({name, interface, version});
  // Outputs and seats plugged in after start-up.
  if (state.wm_base == nullptr) return;
  const std::string_view kind = interface;
  // The version asked for may not exceed the one offered, hence the minimum: an output offered at
  // 3 is added at 3, one offered at 6 at 4.
  if (kind == "wl_output") connection->add_output(name, std::min<std::uint32_t>(version, 4));
  if (kind == "wl_seat") connection->add_seat(name, std::min<std::uint32_t>(version, 7));
}

// Removal gives only the numeric name, not the interface, so the record is matched by number. It
// leaves the table before global_removed runs, which therefore no longer finds it there.
void registry_global_remove(void* data, wl_registry*, std::uint32_t name) {
  auto* connection = static_cast<WaylandConnection*>(data);
  auto& globals = connection->state().globals;
  std::erase_if(globals, [name](const OfferedGlobal& g) { return g.name == name; });
  connection->global_removed(name);
}

const wl_registry_listener kRegistryListener = {registry_global, registry_global_remove};

// The pong must carry the ping's own serial. A compositor that gets no answer may treat the client
// as hung.
void wm_base_ping(void*, xdg_wm_base* base, std::uint32_t serial) {
  xdg_wm_base_pong(base, serial);
}
const xdg_wm_base_listener kWmBaseListener = {wm_base_ping};

// The buffer pool every connection keeps: one byte of anonymous memory.
errors::Result<wl_shm_pool*> make_shm_pool(wl_shm* shm) {
  const int fd = ::memfd_create("tondrel-wayland-pool", MFD_CLOEXEC);
  if (fd < 0) return errors::failf("memfd_create: {}", std::strerror(errno));
  // A new memfd has length zero, so it is grown to the size that the pool request below announces.
  if (::ftruncate(fd, 1) != 0) {
    // Saved first, since close may overwrite errno before the message is built.
    const int err = errno;
    ::close(fd);
    return errors::failf("sizing the buffer pool: {}", std::strerror(err));
  }
  // The client library duplicates the descriptor when it queues the request, so ours can be closed
  // straight after, before anything has been sent.
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, 1);
  ::close(fd);
  return pool;
}

// T and `interface` must describe the same protocol object: wl_registry_bind returns an untyped
// pointer and the cast checks nothing. The new object inherits the registry's event queue, which
// puts every global bound here on the connection's own queue.
template <typename T>
T* bind(wl_registry* registry, const OfferedGlobal& global, const wl_interface* interface,
        std::uint32_t version) {
  return static_cast<T*>(wl_registry_bind(registry, global.name, interface, version));
}

// The highest version wins and the first entry wins a tie: of versions 3, 5 and 5 the second entry
// is returned. Null when the interface is not offered. The result points into `globals`, so it
// holds only until that vector changes.
const OfferedGlobal* find_global(const std::vector<OfferedGlobal>& globals,
                                 std::string_view interface) {
  const OfferedGlobal* best = nullptr;
  for (const OfferedGlobal& g : globals) {
    if (g.interface == interface && (best == nullptr || g.version > best->version)) best = &g;
  }
  return best;
}

}  // namespace

std::shared_ptr<WaylandConnection> WaylandConnection::from(
    const std::shared_ptr<Connection>& connection) {
  // The kind is tested before the cast because static_pointer_cast makes no check at run time. A
  // null connection stops the program too.
  if (!connection || connection->kind() != Kind::Wayland) {
    errors::panic("attempted to get wayland reference on non-wayland connection");
  }
  return std::static_pointer_cast<WaylandConnection>(connection);
}

errors::Result<std::shared_ptr<WaylandConnection>> WaylandConnection::create_new(
    std::optional<std::string> socket_name) {
  // The constructor is private, which rules out make_shared. From here on the shared pointer owns
  // whatever has been opened, so each early return below cleans up through the destructor, which
  // skips the globals that are still null.
  std::shared_ptr<WaylandConnection> connection(new WaylandConnection());
  WaylandState& state = *connection->state_;
  state.display = wl_display_connect(socket_name ? socket_name->c_str() : nullptr);
  if (state.display == nullptr) {
    return errors::failf("connecting to the Wayland compositor: {}", std::strerror(errno));
  }
  state.queue = wl_display_create_queue(state.display);
  // The queue is set on a wrapper, not on the display, so the registry is created on our queue
  // from the start. Moving it after creation would leave a gap in which its events could land on
  // the default queue. The wrapper is needed only for this one request.
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(state.display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), state.queue);
  state.registry = wl_display_get_registry(wrapper);
  wl_proxy_wrapper_destroy(wrapper);
  // Attached before the roundtrip, since events dispatched without a listener are lost. The raw
  // pointer stays valid because the destructor destroys the registry.
  wl_registry_add_listener(state.registry, &kRegistryListener, connection.get());
  // Once this returns, the globals the compositor had at connection time have passed through
  // registry_global, and state.globals can be checked.
  if (wl_display_roundtrip_queue(state.display, state.queue) < 0) {
    return errors::failf("reading the compositor's globals: {}", std::strerror(errno));
  }
  if (auto bound = connection->bind_globals(); !bound) {
    return std::unexpected(std::move(bound.error()));
  }
  // The outputs' and seats' first descriptions.
  if (auto r = connection->roundtrip(); !r) return std::unexpected(std::move(r.error()));
  return connection;
}

// Runs once, after the first roundtrip. The required globals are checked before anything is bound,
// so a missing one fails with its error and no half-bound set. The order below matters: the pool
// needs wl_shm, and the selection devices need both the seats and their managers.
errors::Result<void> WaylandConnection::bind_globals() {
  WaylandState& state = *state_;
  const auto table = global_table(current_window_config()->enable_zwlr_output_manager);
  if (auto required = check_required(table, state.globals); !required) {
    return std::unexpected(std::move(required.error()));
  }
  // None both for an interface the table does not list and for one where choose_version fails;
  // bind_one then leaves it unbound.
  auto version_of = [&](std::string_view interface) -> std::optional<std::uint32_t> {
    for (const GlobalSpec& spec : table) {
      if (spec.interface == interface) return choose_version(spec, state.globals).value_or(std::nullopt);
    }
    return std::nullopt;
  };
  // Returns the version bound, or 0 with the slot untouched. A slot that stays null is how the
  // destructor, among others, tells that the global is absent. If the table settles on 6 and the
  // headers know 4, then 4 is bound and returned.
  auto bind_one = [&]<typename T>(T*& slot, std::string_view interface, const wl_interface* iface) {
    const auto version = version_of(interface);
    const OfferedGlobal* global = find_global(state.globals, interface);
    if (!version || global == nullptr) return std::uint32_t{0};
    // Never above what the protocol headers we were built with know.
    const std::uint32_t usable = std::min<std::uint32_t>(*version, iface->version);
    slot = bind<T>(state.registry, *global, iface, usable);
    return usable;
  };
  bind_one(state.shm, "wl_shm", &wl_shm_interface);
  auto pool = make_shm_pool(state.shm);
  if (!pool) return std::unexpected(std::move(pool.error()));
  state.shm_pool = *pool;
  // The one bound version that is kept; the other calls drop the result.
  state.compositor_version = bind_one(state.compositor, "wl_compositor", &wl_compositor_interface);
  bind_one(state.subcompositor, "wl_subcompositor", &wl_subcompositor_interface);
  bind_one(state.kde_blur_manager, "org_kde_kwin_blur_manager", &org_kde_kwin_blur_manager_interface);
  // Only the offer is noted here; nothing is bound for it.
  state.offers_ext_background_effect =
      find_global(state.globals, "ext_background_effect_manager_v1") != nullptr;
  bind_one(state.xdg_output_manager, "zxdg_output_manager_v1", &zxdg_output_manager_v1_interface);
  // A copy, so that the output loop and the seat loop walk the same list and neither depends on
  // state.globals staying unchanged meanwhile.
  const std::vector<OfferedGlobal> announced = state.globals;
  for (const OfferedGlobal& g : announced) {
    if (g.interface == "wl_output") add_output(g.name, std::min<std::uint32_t>(g.version, 4));
  }
  bind_one(state.text_input_manager, "zwp_text_input_manager_v3",
           &zwp_text_input_manager_v3_interface);
  // In the table (and required there) only when the configuration enables it.
  zwlr_output_manager_v1* output_manager = nullptr;
  bind_one(output_manager, "zwlr_output_manager_v1", &zwlr_output_manager_v1_interface);
  if (output_manager != nullptr) watch_output_manager(output_manager);
  state.offers_cursor_shape = find_global(state.globals, "wp_cursor_shape_manager_v1") != nullptr;
  // Setting wm_base also switches registry_global over: from now on it adds newly announced
  // outputs and seats itself.
  bind_one(state.wm_base, "xdg_wm_base", &xdg_wm_base_interface);
  xdg_wm_base_add_listener(state.wm_base, &kWmBaseListener, this);
  for (const OfferedGlobal& g : announced) {
    if (g.interface == "wl_seat") add_seat(g.name, std::min<std::uint32_t>(g.version, 7));
  }
  bind_one(state.decoration_manager, "zxdg_decoration_manager_v1",
           &zxdg_decoration_manager_v1_interface);
  bind_one(state.data_device_manager, "wl_data_device_manager", &wl_data_device_manager_interface);
  bind_one(state.primary_selection_manager, "zwp_primary_selection_device_manager_v1",
           &zwp_primary_selection_device_manager_v1_interface);
  // The seats were added before these two managers were bound, so their devices are made up here.
  for (auto& seat : state.seats) add_selection_devices(*seat);
  return {};
}

// Tears down from users to providers: windows, cursors and GL first, then each seat's devices
// before the seat, then the managers, and the display last. An object destroyed after the display
// would touch freed memory.
WaylandConnection::~WaylandConnection() {
  WaylandState& state = *state_;
  state.windows.clear();
  state.keyboard.reset();
  release_cursors();
  // Reset by hand because members are destroyed only after this body has run, when the display is
  // already disconnected.
  gl_connection_.reset();
  for (auto& seat : state.seats) {
    release_selection_devices(*seat);
    if (seat->text_input != nullptr) zwp_text_input_v3_destroy(seat->text_input);
    if (seat->keyboard != nullptr) wl_keyboard_destroy(seat->keyboard);
    if (seat->pointer != nullptr) wl_pointer_destroy(seat->pointer);
    wl_seat_destroy(seat->seat);
  }
  release_output_manager();
  for (auto& output : state.outputs) {
    if (output->xdg_output != nullptr) zxdg_output_v1_destroy(output->xdg_output);
    wl_output_destroy(output->output);
  }
  if (state.primary_selection_manager != nullptr) {
    zwp_primary_selection_device_manager_v1_destroy(state.primary_selection_manager);
  }
  if (state.data_device_manager != nullptr) wl_data_device_manager_destroy(state.data_device_manager);
  if (state.kde_blur_manager != nullptr) org_kde_kwin_blur_manager_destroy(state.kde_blur_manager);
  if (state.decoration_manager != nullptr) zxdg_decoration_manager_v1_destroy(state.decoration_manager);
  if (state.wm_base != nullptr) xdg_wm_base_destroy(state.wm_base);
  if (state.text_input_manager != nullptr) zwp_text_input_manager_v3_destroy(state.text_input_manager);
  if (state.xdg_output_manager != nullptr) zxdg_output_manager_v1_destroy(state.xdg_output_manager);
  if (state.subcompositor != nullptr) wl_subcompositor_destroy(state.subcompositor);
  if (state.compositor != nullptr) wl_compositor_destroy(state.compositor);
  if (state.shm_pool != nullptr) wl_shm_pool_destroy(state.shm_pool);
  if (state.shm != nullptr) wl_shm_destroy(state.shm);
  if (state.registry != nullptr) wl_registry_destroy(state.registry);
  if (state.display != nullptr) {
    // Disconnecting does not send what is still buffered, so the destroy requests above are
    // flushed first. The queue goes after the objects that were attached to it and before the
    // display it belongs to.
    wl_display_flush(state.display);
    if (state.queue != nullptr) wl_event_queue_destroy(state.queue);
    wl_display_disconnect(state.display);
  }
}

std::shared_ptr<WindowRecord> WaylandConnection::window_by_id(std::uint64_t id) {
  return wayland_window_by_id(id);
}

std::shared_ptr<WaylandWindowInner> WaylandConnection::wayland_window_by_id(
    std::uint64_t id) const {
  auto it = state_->windows.find(id);
  return it == state_->windows.end() ? nullptr : it->second;
}

void WaylandConnection::register_window(std::uint64_t id,
                                        std::shared_ptr<WaylandWindowInner> window) {
  // An id already in the table has its window replaced, and the table's hold on the old one is
  // dropped.
  state_->windows[id] = std::move(window);
}

void WaylandConnection::unregister_window(std::uint64_t id) {
  // Dropped after the table no longer names it: its destructor may look.
  auto it = state_->windows.find(id);
  if (it == state_->windows.end()) return;
  // This local reference lives to the end of the function, so the window also outlasts the two
  // resets below, and a lookup of its id from its destructor finds nothing.
  auto window = std::move(it->second);
  state_->windows.erase(it);
  if (state_->active_surface_id == id) state_->active_surface_id.reset();
  // Left set, it would make show_cursor believe that the pointer is still over one of our windows.
  if (state_->pointer_surface_id == id) state_->pointer_surface_id.reset();
}

void WaylandConnection::dispatch_to_active_window(WindowEvent event) {
  if (!state_->active_surface_id) return;
  // The lookup returns a shared pointer, which keeps the window alive through dispatch even if the
  // handler unregisters it.
  if (auto window = wayland_window_by_id(*state_->active_surface_id)) {
    window->dispatch(std::move(event));
  }
}

void WaylandConnection::terminate_message_loop() {
  logging::trace(kWaylandConnectionLogTarget, "Terminating Message Loop");
  // Only raises a flag; a plain bool is enough because the connection belongs to the GUI thread.
  should_terminate_ = true;
}

// Light is the answer in two cases: the portal failed, which is logged, or it replied without a
// preference, which is not.
Appearance WaylandConnection::get_appearance() {
  auto portal = portal_appearance();
  if (!portal) {
    logging::warn(kWaylandConnectionLogTarget,
                  "Unable to resolve appearance using xdg-desktop-portal: {}",
                  portal.error().to_string());
    return Appearance::Light;
  }
  return portal->value_or(Appearance::Light);
}

void WaylandConnection::notify_appearance_changed(Appearance appearance) {
  // The windows are copied out first, since set_appearance could lead to a window being registered
  // or unregistered, which would upset a walk over the table itself. The copies also keep each
  // window alive until its turn.
  std::vector<std::shared_ptr<WaylandWindowInner>> windows;
  for (const auto& [id, window] : state_->windows) windows.push_back(window);
  for (const auto& window : windows) window->set_appearance(appearance);
}

RawDisplayHandle WaylandConnection::raw_display_handle() {
  // The handle borrows the display and is of no use once the connection is destroyed.
  return WaylandDisplayHandle{state_->display};
}

errors::Result<RawWindowHandle> WaylandConnection::raw_window_handle(std::uint64_t id) {
  auto window = wayland_window_by_id(id);
  if (!window) return errors::fail("window handle invalid!?");
  return window->raw_window_handle();
}

errors::Result<void> WaylandConnection::roundtrip() {
  // Dispatches the events on our queue while it waits, so listeners can run, and change the state,
  // before this returns.
  if (wl_display_roundtrip_queue(state_->display, state_->queue) < 0) {
    return std::unexpected(
        connection_failure(state_->display).add_context("talking to the Wayland compositor"));
  }
  return {};
}

}  // namespace window::wayland
