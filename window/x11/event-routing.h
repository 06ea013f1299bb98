#pragma once

// Which window an X event concerns: the routed core events carry the window
// id at a fixed offset of the raw event (the event window for input, the
// window for focus, exposure, properties and client messages, the owner or
// requestor for selections); a Present ConfigureNotify carries it at byte 16.
// Every other event (EnterNotify included) concerns no window.

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

namespace window::x11 {

std::optional<xcb_window_t> core_event_window(const xcb_generic_event_t& event);
// For a generic event of the Present extension whose major opcode is
// `present_opcode`: its window when it is a ConfigureNotify.
std::optional<xcb_window_t> present_event_window(const xcb_generic_event_t& event,
                                                 std::uint8_t present_opcode);

}  // namespace window::x11
