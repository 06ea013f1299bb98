/*
 * Runs a small Wayland client whose window starts a drag when it is pressed. The calling thread
 * connects, binds the globals and sets up the window, then hands event handling to a reader
 * thread. From then on the listeners do the work: a configure brings a frame, a press brings the
 * data source, and a request from the receiver brings the list. They keep their state in one
 * Objects, and the tests see it through atomic flags. The destructor stops the thread before it
 * destroys any Wayland object, so no listener can run on a freed one.
 */
#include "test-support/wayland/drag-source.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "xdg-shell-client-protocol.h"

namespace test_support {

// The state every listener gets as its user data. The members that are not atomic need no lock:
// create() fills them before the reader thread starts, the listeners use them on that thread, and
// the destructor touches them after the join.
struct DragSource::Objects {
  std::string uri_list;
  // Written by the reader thread while a test polls them, hence atomic. These three only ever go
  // from false to true.
  std::atomic<bool> shown{false}, drag_started{false}, sent{false};
  // These two follow the drag, and fall back to false when it moves to a window that does not take
  // the list.
  std::atomic<bool> target_taken{false}, copy_chosen{false};
  wl_display* display = nullptr;
  wl_registry* registry = nullptr;
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  wl_seat* seat = nullptr;
  wl_pointer* pointer = nullptr;
  wl_data_device_manager* data_device_manager = nullptr;
  wl_data_device* data_device = nullptr;
  xdg_wm_base* wm_base = nullptr;
  wl_surface* surface = nullptr;
  xdg_surface* xdg = nullptr;
  xdg_toplevel* toplevel = nullptr;
  wl_buffer* buffer = nullptr;
  wl_data_source* source = nullptr;
  // The offers the compositor makes this window's data device (its own drag
  // passing over it, a selection), kept to be destroyed with the window.
  std::vector<wl_data_offer*> offers;
  // The size from the last toplevel configure; 0 leaves the choice to the client.
  std::int32_t width = 0, height = 0;
};

namespace {

using Objects = DragSource::Objects;

Objects& objects_of(void* data) { return *static_cast<Objects*>(data); }

// Called for each global during the round trip in create(). A global that is not announced leaves
// its pointer null, which create() checks.
void drag_registry_global(void* data, wl_registry* registry, std::uint32_t name,
                          const char* interface, std::uint32_t) {
  Objects& o = objects_of(data);
  // A string_view, so that == compares the text and not the pointers.
  const std::string_view kind = interface;
  auto bind = [&](const wl_interface* iface, std::uint32_t version) {
    return wl_registry_bind(registry, name, iface, version);
  };
  if (kind == "wl_compositor") o.compositor = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
  if (kind == "wl_shm") o.shm = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
  // Only the first seat is used. Version 5 is the first with the release request that the
  // destructor sends.
  if (kind == "wl_seat" && o.seat == nullptr) o.seat = static_cast<wl_seat*>(bind(&wl_seat_interface, 5));
  if (kind == "xdg_wm_base") o.wm_base = static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface, 1));
  if (kind == "wl_data_device_manager") {
    // Version 3 brings the drag actions: set_actions on the source and the action event that sets
    // copy_chosen.
    o.data_device_manager =
        static_cast<wl_data_device_manager*>(bind(&wl_data_device_manager_interface, 3));
  }
}
// Does nothing, but must exist: libwayland aborts the client when an event arrives for a null
// listener entry. The other empty handlers are here for the same reason.
void drag_registry_global_remove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kDragRegistry = {drag_registry_global, drag_registry_global_remove};

// A client that leaves pings unanswered may be treated as hung.
void drag_wm_ping(void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener kDragWmBase = {drag_wm_ping};

// A white buffer of the configured size (or 200 × 200).
wl_buffer* white_buffer(Objects& o) {
  // Each axis falls back by itself. With 0 × 0 configured the buffer is 200 × 200, its stride 800
  // bytes and its size 160000 bytes.
  const std::int32_t width = o.width > 0 ? o.width : 200;
  const std::int32_t height = o.height > 0 ? o.height : 200;
  const std::int32_t stride = width * 4;
  const std::size_t size = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  const int fd = ::memfd_create("drag-source", MFD_CLOEXEC);
  // A new memfd is empty; it needs its full length before it is mapped or made into a pool.
  if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0) return nullptr;
  void* pixels = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels != MAP_FAILED) {
    // All bytes 0xff is white in XRGB8888, whose top byte is ignored.
    std::memset(pixels, 0xff, size);
    ::munmap(pixels, size);
  }
  wl_shm_pool* pool = wl_shm_create_pool(o.shm, fd, static_cast<std::int32_t>(size));
  wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  // The pool and the descriptor can go at once: the buffer keeps the pool's memory alive, and
  // libwayland sends a duplicate of the descriptor.
  wl_shm_pool_destroy(pool);
  ::close(fd);
  return buffer;
}

// Ends a configure sequence. The toplevel's configure comes before it, so width and height are
// already those to draw. The first one makes the window appear, later ones redraw it at the new
// size.
void drag_surface_configure(void* data, xdg_surface* xdg, std::uint32_t serial) {
  Objects& o = objects_of(data);
  // The acknowledgement has to come before the commit that answers the configure.
  xdg_surface_ack_configure(xdg, serial);
  if (o.buffer != nullptr) wl_buffer_destroy(o.buffer);
  o.buffer = white_buffer(o);
  wl_surface_attach(o.surface, o.buffer, 0, 0);
  // INT32_MAX covers the whole surface whatever its size.
  wl_surface_damage(o.surface, 0, 0, INT32_MAX, INT32_MAX);
  wl_surface_commit(o.surface);
  // The commit is only queued here; read_events() flushes it before it next waits.
  o.shown = true;
}
const xdg_surface_listener kDragSurface = {drag_surface_configure};

// Only stores the size; drag_surface_configure acts on it.
void drag_toplevel_configure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height,
                             wl_array*) {
  objects_of(data).width = width;
  objects_of(data).height = height;
}
// A request to close is ignored: the window stays until the DragSource goes.
void drag_toplevel_close(void*, xdg_toplevel*) {}
// This event and the next belong to later versions of xdg_wm_base than the version 1 bound here,
// so they do not arrive; the listener struct still has their entries.
void drag_toplevel_configure_bounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
void drag_toplevel_wm_capabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener kDragToplevel = {drag_toplevel_configure, drag_toplevel_close,
                                             drag_toplevel_configure_bounds,
                                             drag_toplevel_wm_capabilities};

// The type is null when the window under the drag takes nothing. Only one type is offered, so any
// other value means text/uri-list.
void drag_source_target(void* data, wl_data_source*, const char* mime_type) {
  objects_of(data).target_taken = mime_type != nullptr;
}
// The descriptor belongs to this client once received. Closing it gives the receiver its end of
// file, without which it would go on waiting for more.
void drag_source_send(void* data, wl_data_source*, const char*, std::int32_t fd) {
  Objects& o = objects_of(data);
  std::string_view rest = o.uri_list;
  while (!rest.empty()) {
    // A pipe may take only part of the list: if 60 of 100 bytes go, the next turn writes the
    // remaining 40.
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n <= 0) break;
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  ::close(fd);
  o.sent = true;
}
void drag_source_cancelled(void*, wl_data_source*) {}
void drag_source_dnd_drop_performed(void*, wl_data_source*) {}
void drag_source_dnd_finished(void*, wl_data_source*) {}
// Only copy is offered, so the compositor reports either copy or no action.
void drag_source_action(void* data, wl_data_source*, std::uint32_t action) {
  objects_of(data).copy_chosen = action == WL_DATA_DEVICE_MANAGER_DND_ACTION_COPY;
}
const wl_data_source_listener kDragDataSource = {
    drag_source_target,          drag_source_send,          drag_source_cancelled,
    drag_source_dnd_drop_performed, drag_source_dnd_finished, drag_source_action};

void drag_pointer_enter(void*, wl_pointer*, std::uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t) {}
void drag_pointer_leave(void*, wl_pointer*, std::uint32_t, wl_surface*) {}
void drag_pointer_motion(void*, wl_pointer*, std::uint32_t, wl_fixed_t, wl_fixed_t) {}
// A press starts the drag, with the press's serial as the compositor asks.
void drag_pointer_button(void* data, wl_pointer*, std::uint32_t serial, std::uint32_t,
                         std::uint32_t, std::uint32_t state) {
  Objects& o = objects_of(data);
  // Releases are ignored. The source is kept until the destructor, so only the first press starts
  // a drag: a second drag needs a new DragSource.
  if (state != WL_POINTER_BUTTON_STATE_PRESSED || o.source != nullptr) return;
  o.source = wl_data_device_manager_create_data_source(o.data_device_manager);
  wl_data_source_add_listener(o.source, &kDragDataSource, &o);
  wl_data_source_offer(o.source, "text/uri-list");
  // The actions must be set before start_drag; the protocol forbids it afterwards.
  wl_data_source_set_actions(o.source, WL_DATA_DEVICE_MANAGER_DND_ACTION_COPY);
  // The null surface means that no icon follows the pointer.
  wl_data_device_start_drag(o.data_device, o.source, o.surface, nullptr, serial);
  o.drag_started = true;
}
void drag_pointer_axis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
void drag_pointer_frame(void*, wl_pointer*) {}
void drag_pointer_axis_source(void*, wl_pointer*, std::uint32_t) {}
void drag_pointer_axis_stop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void drag_pointer_axis_discrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
void drag_pointer_axis_value120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
const wl_pointer_listener kDragPointer = {
    drag_pointer_enter,     drag_pointer_leave,         drag_pointer_motion,
    drag_pointer_button,    drag_pointer_axis,          drag_pointer_frame,
    drag_pointer_axis_source, drag_pointer_axis_stop,   drag_pointer_axis_discrete,
    drag_pointer_axis_value120};

void drag_device_data_offer(void* data, wl_data_device*, wl_data_offer* offer) {
  objects_of(data).offers.push_back(offer);
}
void drag_device_enter(void*, wl_data_device*, std::uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t,
                       wl_data_offer*) {}
void drag_device_leave(void*, wl_data_device*) {}
void drag_device_motion(void*, wl_data_device*, std::uint32_t, wl_fixed_t, wl_fixed_t) {}
void drag_device_drop(void*, wl_data_device*) {}
void drag_device_selection(void*, wl_data_device*, wl_data_offer*) {}
const wl_data_device_listener kDragDataDevice = {drag_device_data_offer, drag_device_enter,
                                                 drag_device_leave,      drag_device_motion,
                                                 drag_device_drop,       drag_device_selection};

// The compositor sends this again when the seat changes, so a pointer that joins after the window
// was made is picked up too. The null check keeps it to one pointer object.
void drag_seat_capabilities(void* data, wl_seat* seat, std::uint32_t caps) {
  Objects& o = objects_of(data);
  if ((caps & WL_SEAT_CAPABILITY_POINTER) != 0 && o.pointer == nullptr) {
    o.pointer = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(o.pointer, &kDragPointer, &o);
  }
}
void drag_seat_name(void*, wl_seat*, const char*) {}
const wl_seat_listener kDragSeat = {drag_seat_capabilities, drag_seat_name};

}  // namespace

bool DragSource::shown() const { return objects_->shown; }
bool DragSource::drag_started() const { return objects_->drag_started; }
// Two separate events set these flags, in no order relied on here, so both must hold.
bool DragSource::accepted() const { return objects_->target_taken && objects_->copy_chosen; }
bool DragSource::sent() const { return objects_->sent; }

// Any early return drops the half-built object, and the destructor copes with whatever has not
// been set up yet.
errors::Result<std::unique_ptr<DragSource>> DragSource::create(const std::string& socket_path,
                                                               std::string uri_list) {
  std::unique_ptr<DragSource> made(new DragSource());
  // Made before the first return, since the destructor dereferences it.
  made->objects_ = std::make_unique<Objects>();
  Objects& o = *made->objects_;
  o.uri_list = std::move(uri_list);
  o.display = wl_display_connect(socket_path.c_str());
  if (o.display == nullptr) return errors::failf("connecting to {}: {}", socket_path, std::strerror(errno));
  o.registry = wl_display_get_registry(o.display);
  wl_registry_add_listener(o.registry, &kDragRegistry, &o);
  // Dispatches the registry's events on this thread, so the globals are bound when it returns.
  if (wl_display_roundtrip(o.display) < 0) return errors::fail("reading the compositor's globals");
  if (o.compositor == nullptr || o.shm == nullptr || o.seat == nullptr || o.wm_base == nullptr ||
      o.data_device_manager == nullptr) {
    return errors::fail("the compositor lacks a global a dragging window needs");
  }
  xdg_wm_base_add_listener(o.wm_base, &kDragWmBase, &o);
  wl_seat_add_listener(o.seat, &kDragSeat, &o);
  o.data_device = wl_data_device_manager_get_data_device(o.data_device_manager, o.seat);
  wl_data_device_add_listener(o.data_device, &kDragDataDevice, &o);
  o.surface = wl_compositor_create_surface(o.compositor);
  o.xdg = xdg_wm_base_get_xdg_surface(o.wm_base, o.surface);
  // Nothing dispatches events between here and the start of the thread, so the first configure
  // cannot arrive before its listener.
  xdg_surface_add_listener(o.xdg, &kDragSurface, &o);
  o.toplevel = xdg_surface_get_toplevel(o.xdg);
  xdg_toplevel_add_listener(o.toplevel, &kDragToplevel, &o);
  xdg_toplevel_set_app_id(o.toplevel, "org.tondrel.drag-source");
  xdg_toplevel_set_title(o.toplevel, "drag source");
  // A first commit without a buffer, as xdg-shell requires: it asks for the configure, and only
  // after that may a buffer be attached.
  wl_surface_commit(o.surface);
  if (wl_display_flush(o.display) < 0) return errors::fail("writing to the compositor");
  if (::pipe2(made->stop_pipe_, O_CLOEXEC) != 0) return errors::fail("no pipe for the reader");
  // Last, when all the thread uses is in place. The raw pointer stays valid because the object
  // lives on the heap and its destructor joins the thread.
  made->reader_ = std::thread([raw = made.get()] { raw->read_events(); });
  return made;
}

// The thread's loop, until the destructor writes to the stop pipe or the connection fails. A
// successful prepare_read must be followed by either read_events or cancel_read, and it succeeds
// only when no event is left queued.
void DragSource::read_events() {
  Objects& o = *objects_;
  while (true) {
    while (wl_display_prepare_read(o.display) != 0) wl_display_dispatch_pending(o.display);
    // Sends what the listeners queued, such as a frame or the start of a drag, before a wait that
    // has no timeout.
    wl_display_flush(o.display);
    pollfd fds[2] = {{wl_display_get_fd(o.display), POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
    const int ready = ::poll(fds, 2, -1);
    if (ready < 0 || (fds[1].revents & POLLIN) != 0) {
      wl_display_cancel_read(o.display);
      return;
    }
    if (wl_display_read_events(o.display) < 0) return;
    if (wl_display_dispatch_pending(o.display) < 0) return;
  }
}

DragSource::~DragSource() {
  // Not joinable when create() failed before it started the thread.
  if (reader_.joinable()) {
    const char stop = 0;
    (void)!::write(stop_pipe_[1], &stop, 1);
    // The listeners use the objects destroyed below, so the thread must have ended first.
    reader_.join();
  }
  for (int fd : stop_pipe_) {
    if (fd >= 0) ::close(fd);
  }
  Objects& o = *objects_;
  if (o.display == nullptr) return;
  if (o.source != nullptr) wl_data_source_destroy(o.source);
  // The roles go before what they are built on: toplevel, xdg_surface, then wl_surface. The
  // wm_base follows later, as it must outlive its xdg surfaces.
  if (o.toplevel != nullptr) xdg_toplevel_destroy(o.toplevel);
  if (o.xdg != nullptr) xdg_surface_destroy(o.xdg);
  if (o.surface != nullptr) wl_surface_destroy(o.surface);
  if (o.buffer != nullptr) wl_buffer_destroy(o.buffer);
  for (wl_data_offer* offer : o.offers) wl_data_offer_destroy(offer);
  if (o.data_device != nullptr) wl_data_device_release(o.data_device);
  if (o.pointer != nullptr) wl_pointer_release(o.pointer);
  if (o.data_device_manager != nullptr) wl_data_device_manager_destroy(o.data_device_manager);
  if (o.wm_base != nullptr) xdg_wm_base_destroy(o.wm_base);
  if (o.seat != nullptr) wl_seat_release(o.seat);
  if (o.shm != nullptr) wl_shm_destroy(o.shm);
  if (o.compositor != nullptr) wl_compositor_destroy(o.compositor);
  if (o.registry != nullptr) wl_registry_destroy(o.registry);
  wl_display_disconnect(o.display);
}

}  // namespace test_support
