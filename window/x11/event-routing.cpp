/*
 * Picks a byte offset from the event's type and reads the window id out of the raw bytes there.
 * Both lookups mask the type with 0x7f first, so an event sent by a client through SendEvent is
 * routed like one from the server.
 */
#include "window/x11/event-routing.h"

#include <xcb/present.h>

#include <cstring>

namespace window::x11 {
namespace {

// Copies the id out instead of casting to it, so no alignment or aliasing rule is at stake; the
// caller must pass an offset with four readable bytes behind it.
xcb_window_t window_at(const xcb_generic_event_t& event, std::size_t offset) {
  xcb_window_t window;
  std::memcpy(&window, reinterpret_cast<const char*>(&event) + offset, sizeof(window));
  return window;
}

}  // namespace

std::optional<xcb_window_t> core_event_window(const xcb_generic_event_t& event) {
  switch (event.response_type & 0x7f) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY:
    case XCB_LEAVE_NOTIFY:
      // Bytes 4 and 8 hold the time and the root window here, so the event window comes third.
      return window_at(event, 12);
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT:
    case XCB_EXPOSE:
    case XCB_PROPERTY_NOTIFY:
    case XCB_CLIENT_MESSAGE:
      return window_at(event, 4);
    case XCB_DESTROY_NOTIFY:
    case XCB_CONFIGURE_NOTIFY:
    case XCB_SELECTION_CLEAR:
    case XCB_SELECTION_REQUEST:
    case XCB_SELECTION_NOTIFY:
      // Byte 4 is the event window in the structure events and the time in the selection ones.
      return window_at(event, 8);
    default:
      return std::nullopt;
  }
}

std::optional<xcb_window_t> present_event_window(const xcb_generic_event_t& event,
                                                 std::uint8_t present_opcode) {
  if ((event.response_type & 0x7f) != XCB_GE_GENERIC) return std::nullopt;
  const auto& ge = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
  // The server assigns the extension's opcode at run time, and event_type has a meaning only
  // within that extension, so both must match.
  if (ge.extension != present_opcode || ge.event_type != XCB_PRESENT_CONFIGURE_NOTIFY) {
    return std::nullopt;
  }
  return window_at(event, 16);
}

}  // namespace window::x11
