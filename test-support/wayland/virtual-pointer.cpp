/*
 * Drives a virtual pointer over a Wayland connection of its own. Setup binds the manager global
 * and creates the device; after that each action queues its events and ends in commit(), which
 * closes the frame and waits for a round trip. There is no thread: the connection is read only
 * inside these calls, and a broken one comes back as their error.
 */
#include "test-support/wayland/virtual-pointer.h"

#include <wayland-client.h>

#include <chrono>
#include <cstring>
#include <string_view>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace test_support {

namespace {

// The user data is the address of manager_, which stays null when the compositor does not announce
// this global.
void virtual_pointer_global(void* data, wl_registry* registry, std::uint32_t name,
                            const char* interface, std::uint32_t) {
  if (std::string_view(interface) != zwlr_virtual_pointer_manager_v1_interface.name) return;
  *static_cast<zwlr_virtual_pointer_manager_v1**>(data) =
      static_cast<zwlr_virtual_pointer_manager_v1*>(
          wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}
void virtual_pointer_global_remove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kVirtualPointerRegistry = {virtual_pointer_global,
                                                      virtual_pointer_global_remove};

}  // namespace

errors::Result<std::unique_ptr<VirtualPointer>> VirtualPointer::create(
    const std::string& socket_path, std::uint32_t width, std::uint32_t height) {
  std::unique_ptr<VirtualPointer> pointer(new VirtualPointer());
  pointer->width_ = width;
  pointer->height_ = height;
  pointer->display_ = wl_display_connect(socket_path.c_str());
  if (pointer->display_ == nullptr) {
    return errors::failf("connecting to {}: {}", socket_path, std::strerror(errno));
  }
  pointer->registry_ = wl_display_get_registry(pointer->display_);
  wl_registry_add_listener(pointer->registry_, &kVirtualPointerRegistry, &pointer->manager_);
  if (wl_display_roundtrip(pointer->display_) < 0) {
    return errors::failf("reading the compositor's globals: {}", std::strerror(errno));
  }
  if (pointer->manager_ == nullptr) {
    return errors::fail("the compositor offers no zwlr_virtual_pointer_manager_v1");
  }
  // The null seat leaves the choice of seat to the compositor.
  pointer->pointer_ =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(pointer->manager_, nullptr);
  // An empty frame, sent for its round trip: the compositor has handled the creation of the device
  // when create() returns.
  if (auto done = pointer->commit(); !done) return std::unexpected(std::move(done.error()));
  return pointer;
}

VirtualPointer::~VirtualPointer() {
  if (pointer_ != nullptr) zwlr_virtual_pointer_v1_destroy(pointer_);
  if (manager_ != nullptr) zwlr_virtual_pointer_manager_v1_destroy(manager_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  if (display_ != nullptr) {
    // Sends the destroy requests above and waits for them, so the device is gone from the seat
    // before the destructor returns.
    wl_display_roundtrip(display_);
    wl_display_disconnect(display_);
  }
}

// Steady, so event times do not run backwards when the wall clock is set. The cast keeps the low
// 32 bits, which wrap about every 49.7 days.
std::uint32_t VirtualPointer::now_ms() const {
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

errors::Result<void> VirtualPointer::commit() {
  zwlr_virtual_pointer_v1_frame(pointer_);
  if (wl_display_roundtrip(display_) < 0) {
    return errors::failf("the compositor took no pointer events: {}", std::strerror(errno));
  }
  return {};
}

// The compositor gets the position as a fraction of the extents: x 320 with a width of 640 is
// halfway across.
errors::Result<void> VirtualPointer::move_to(std::uint32_t x, std::uint32_t y) {
  zwlr_virtual_pointer_v1_motion_absolute(pointer_, now_ms(), x, y, width_, height_);
  return commit();
}

errors::Result<void> VirtualPointer::button(std::uint32_t code, bool pressed) {
  zwlr_virtual_pointer_v1_button(pointer_, now_ms(), code,
                                 pressed ? WL_POINTER_BUTTON_STATE_PRESSED
                                         : WL_POINTER_BUTTON_STATE_RELEASED);
  return commit();
}

errors::Result<void> VirtualPointer::press(std::uint32_t code) { return button(code, true); }
errors::Result<void> VirtualPointer::release(std::uint32_t code) { return button(code, false); }

// Sends a frame per notch. For -3 the step is -1 and i runs 0, -1, -2: three frames of -15 units
// and -1 discrete step each. For 0 nothing is sent. On a failure the notches already sent stay
// sent.
errors::Result<void> VirtualPointer::scroll(std::int32_t notches) {
  const std::int32_t step = notches < 0 ? -1 : 1;
  for (std::int32_t i = 0; i != notches; i += step) {
    // The source describes only the frame it is in, so it is repeated for each notch.
    zwlr_virtual_pointer_v1_axis_source(pointer_, WL_POINTER_AXIS_SOURCE_WHEEL);
    zwlr_virtual_pointer_v1_axis_discrete(pointer_, now_ms(), WL_POINTER_AXIS_VERTICAL_SCROLL,
                                          wl_fixed_from_int(15 * step), step);
    if (auto done = commit(); !done) return done;
  }
  return {};
}

}  // namespace test_support
