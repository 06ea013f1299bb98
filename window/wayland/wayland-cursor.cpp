// The pointer's shape on Wayland: the client draws it. Each shape's image
// comes from the Xcursor theme (the configured theme and size, else
// XCURSOR_THEME and XCURSOR_SIZE, else "default" at 24 pixels), is put in a
// shared-memory buffer once, and is attached to the connection's cursor
// surface whenever the shape changes or the pointer enters a window.

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstring>

#include "logging/log.h"
#include "startup-env/environment.h"
#include "window/common/window-config.h"
#include "window/log-targets.h"
#include "window/wayland/wayland-connection.h"
#include "window/x11/cursor-theme.h"
#include "window/x11/x-cursor-state.h"
#include "window/x11/xcursor-file.h"

namespace window::wayland {

namespace {

// The last resort, when neither the configuration nor XCURSOR_SIZE yields a size.
constexpr std::uint32_t kDefaultCursorSize = 24;

// Adapts env_get, which is given a std::string, to the string_view lookup that cursor_icon_path is
// handed below.
std::optional<std::string> env_lookup(std::string_view name) {
  return startup_env::env_get(std::string(name));
}

// The image in a buffer of its own; none when the memory cannot be had.
errors::Result<wl_buffer*> make_buffer(wl_shm* shm, const x11::XcursorImage& image) {
  const std::size_t bytes = image.pixels.size();
  const int fd = ::memfd_create("tondrel-wayland-cursor", MFD_CLOEXEC);
  if (fd < 0) return errors::failf("memfd_create: {}", std::strerror(errno));
  if (::ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
    // Kept because close may change errno before the message is made.
    const int err = errno;
    ::close(fd);
    return errors::failf("sizing the cursor buffer: {}", std::strerror(err));
  }
  // An image without pixels ends here as an error, since mmap refuses a length of zero.
  void* map = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) {
    const int err = errno;
    ::close(fd);
    return errors::failf("mapping the cursor buffer: {}", std::strerror(err));
  }
  // Xcursor's premultiplied little-endian ARGB is the ARGB8888 of wl_shm.
  std::memcpy(map, image.pixels.data(), bytes);
  ::munmap(map, bytes);
  // The request holds its own duplicate of the descriptor, so closing ours right away does not
  // affect the pool.
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(bytes));
  ::close(fd);
  // Rows must be tightly packed at four bytes a pixel: a 24 by 24 image has a stride of 96 and
  // needs 2304 bytes, which the pool has to cover.
  wl_buffer* buffer = wl_shm_pool_create_buffer(
      pool, 0, static_cast<std::int32_t>(image.width), static_cast<std::int32_t>(image.height),
      static_cast<std::int32_t>(image.width * 4), WL_SHM_FORMAT_ARGB8888);
  // The compositor keeps the memory for as long as the buffer exists, so the pool object can go at
  // once.
  wl_shm_pool_destroy(pool);
  return buffer;
}

}  // namespace

// Loads a shape on first use and answers from the cache afterwards. The entry is made before the
// search, so a shape that cannot be loaded stays cached with a null buffer, and neither the search
// nor its errors are repeated each time the pointer enters.
const WaylandState::CursorImage& WaylandConnection::cursor_image(MouseCursor cursor) {
  const int key = static_cast<int>(cursor);
  if (auto it = state_->cursor_images.find(key); it != state_->cursor_images.end()) {
    return it->second;
  }
  WaylandState::CursorImage& made = state_->cursor_images[key];
  const WindowConfig& config = *current_window_config();
  std::optional<std::uint32_t> size = config.xcursor_size;
  if (!size) {
    if (auto value = env_lookup("XCURSOR_SIZE")) size = x11::parse_cursor_number(*value);
  }
  std::string theme = config.xcursor_theme.value_or(env_lookup("XCURSOR_THEME").value_or("default"));
  const auto icon_path = x11::cursor_icon_path(env_lookup, env_lookup("HOME"));
  const auto names = cursor_theme_names(cursor);
  // The callback answers true only once `made` holds a finished buffer. An unreadable image or a
  // failed buffer is logged, answered with false, and leaves `made` empty. A shape without names
  // is looked up as "default".
  x11::find_cursor_file(icon_path, theme, names.empty() ? "default" : names.front(), names,
                        [&](const std::string& path, std::FILE* file) {
                          auto image = x11::read_xcursor(file, size.value_or(kDefaultCursorSize));
                          if (!image) {
                            logging::error(kWaylandWindowLogTarget, "set_cursor: {}",
                                           std::move(image.error()).add_context(path).to_string());
                            return false;
                          }
                          auto buffer = make_buffer(state_->shm, *image);
                          if (!buffer) {
                            logging::error(kWaylandWindowLogTarget, "set_cursor: {}",
                                           buffer.error().to_string());
                            return false;
                          }
                          made = {*buffer, static_cast<std::int32_t>(image->width),
                                  static_cast<std::int32_t>(image->height),
                                  static_cast<std::int32_t>(image->xhot),
                                  static_cast<std::int32_t>(image->yhot)};
                          return true;
                        });
  return made;
}

// The wish is stored even when no pointer is over our windows; apply_cursor uses it when the
// pointer next enters. Asking for the current shape again sends nothing.
void WaylandConnection::show_cursor(std::optional<MouseCursor> cursor) {
  if (cursor == state_->cursor) return;
  state_->cursor = cursor;
  for (auto& seat : state_->seats) {
    if (seat->pointer != nullptr && state_->pointer_surface_id) apply_cursor(*seat);
  }
}

void WaylandConnection::apply_cursor(SeatInfo& seat) {
  if (seat.pointer == nullptr) return;
  // Setting a cursor needs the serial of the pointer's enter event, and 0 means there has been
  // none. Only a request to hide is logged; a shape simply waits.
  if (seat.pointer_enter_serial == 0) {
    if (!state_->cursor) logging::error(kWaylandWindowLogTarget, "hide_cursor: {}", "the pointer never entered");
    return;
  }
  if (!state_->cursor) {
    // A null surface hides the pointer, so the hotspot has no meaning here.
    wl_pointer_set_cursor(seat.pointer, seat.pointer_enter_serial, nullptr, 0, 0);
    return;
  }
  show_cursor_shape(seat, *state_->cursor);
}

void WaylandConnection::show_cursor_shape(SeatInfo& seat, MouseCursor cursor) {
  if (seat.pointer == nullptr || seat.pointer_enter_serial == 0) return;
  const WaylandState::CursorImage& image = cursor_image(cursor);
  if (image.buffer == nullptr) return;  // the compositor's shape stays
  // Made on first need, then shared by all shapes and seats, so a change of shape only swaps the
  // attached buffer.
  if (state_->cursor_surface == nullptr) {
    state_->cursor_surface = wl_compositor_create_surface(state_->compositor);
  }
  // This gives the surface its cursor role before the first buffer is committed to it. No buffer
  // scale is set here, so the hotspot in image pixels is also right in surface coordinates.
  wl_pointer_set_cursor(seat.pointer, seat.pointer_enter_serial, state_->cursor_surface,
                        image.xhot, image.yhot);
  wl_surface_attach(state_->cursor_surface, image.buffer, 0, 0);
  // The whole image is marked as changed, since the previous shape may differ anywhere. Attach and
  // damage take effect only with the commit below.
  wl_surface_damage(state_->cursor_surface, 0, 0, image.width, image.height);
  wl_surface_commit(state_->cursor_surface);
}

// Called by the connection's destructor while the display is still connected. Entries with a null
// buffer are shapes that failed to load. Clearing the cache and the surface pointer makes a second
// call harmless.
void WaylandConnection::release_cursors() {
  for (auto& [shape, image] : state_->cursor_images) {
    if (image.buffer != nullptr) wl_buffer_destroy(image.buffer);
  }
  state_->cursor_images.clear();
  if (state_->cursor_surface != nullptr) wl_surface_destroy(state_->cursor_surface);
  state_->cursor_surface = nullptr;
}

}  // namespace window::wayland
