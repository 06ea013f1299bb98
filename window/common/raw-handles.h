#pragma once

// The raw display and window handles that a GPU surface (WebGPU) is made
// from, for either window system. Plain pointers and ids: nothing of the
// window systems' headers is needed to carry them.

#include <cstdint>
#include <variant>

namespace window {

// The libxcb connection and its screen number.
struct XcbDisplayHandle {
  void* connection = nullptr;
  int screen = 0;
};
struct WaylandDisplayHandle {
  void* display = nullptr;
};
using RawDisplayHandle = std::variant<XcbDisplayHandle, WaylandDisplayHandle>;

// On X11 the drawable child window and the visual it was made with.
struct XcbWindowHandle {
  std::uint32_t window = 0;
  std::uint32_t visual_id = 0;
};
struct WaylandWindowHandle {
  void* surface = nullptr;
};
using RawWindowHandle = std::variant<XcbWindowHandle, WaylandWindowHandle>;

}  // namespace window
