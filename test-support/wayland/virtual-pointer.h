#pragma once

// A pointer for tests on a wlroots compositor (sway): a client of its own
// that makes a virtual pointer (zwlr_virtual_pointer_v1) on the default
// seat and moves, presses and scrolls it. Positions are in the output
// layout's pixels; each call returns once the compositor has taken it.
// Debian has no tool that drives such a pointer.
//
//   auto pointer = test_support::VirtualPointer::create(sway->socket_path(), 640, 400);
//   (*pointer)->move_to(20, 100);
//   (*pointer)->press();
//   (*pointer)->move_to(600, 100);
//   (*pointer)->release();
//   (*pointer)->scroll(-3);  // three wheel notches up

#include <cstdint>
#include <memory>
#include <string>

#include "errors/error.h"

struct wl_display;
struct wl_registry;
struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;

namespace test_support {

class VirtualPointer {
 public:
  // `width` × `height`: the size of the compositor's output layout.
  static errors::Result<std::unique_ptr<VirtualPointer>> create(const std::string& socket_path,
                                                                std::uint32_t width,
                                                                std::uint32_t height);
  ~VirtualPointer();
  VirtualPointer(const VirtualPointer&) = delete;
  VirtualPointer& operator=(const VirtualPointer&) = delete;

  errors::Result<void> move_to(std::uint32_t x, std::uint32_t y);
  // Linux input button codes; the left button by default.
  errors::Result<void> press(std::uint32_t button = kLeftButton);
  errors::Result<void> release(std::uint32_t button = kLeftButton);
  // Wheel notches on the vertical axis, as a mouse wheel sends them
  // (15 units each); negative is up, away from the user.
  errors::Result<void> scroll(std::int32_t notches);

  static constexpr std::uint32_t kLeftButton = 0x110;  // BTN_LEFT

 private:
  VirtualPointer() = default;
  errors::Result<void> button(std::uint32_t button, bool pressed);
  // The frame ends the group of events; the round trip waits until the
  // compositor has handled them.
  errors::Result<void> commit();
  std::uint32_t now_ms() const;

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  zwlr_virtual_pointer_manager_v1* manager_ = nullptr;
  zwlr_virtual_pointer_v1* pointer_ = nullptr;
  std::uint32_t width_ = 0, height_ = 0;
};

}  // namespace test_support
