// The parts of Keyboard that talk to an X11 server: building the selected
// keyboard from the core keyboard device and rebuilding it when the server
// announces a new keymap.

#include "window/keyboard/xcb-xkb.h"
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>

#include "logging/log.h"
#include "window/keyboard/keyboard.h"
#include "window/log-targets.h"

namespace window::keyboard {

// Returns the keyboard together with the event code of the XKB extension, which the caller passes
// to update_modifier_led_status to recognise these events. Up to the call of finish, each failure
// path releases what was created so far.
errors::Result<std::pair<std::unique_ptr<Keyboard>, std::uint8_t>> Keyboard::new_from_x11(
    xcb_connection_t* connection) {
  std::uint8_t first_event = 0;
  // Has to come first: the device and keymap calls below need the extension set up on this
  // connection.
  if (xkb_x11_setup_xkb_extension(
          connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
          XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &first_event, nullptr) == 0) {
    return errors::fail("could not get xkb extension data");
  }
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (context == nullptr) return errors::fail("problem with new keymap");
  const std::int32_t device_id = xkb_x11_get_core_keyboard_device_id(connection);
  if (device_id == -1) {
    xkb_context_unref(context);
    return errors::fail("Couldn't find core keyboard device");
  }
  xkb_keymap* keymap =
      xkb_x11_keymap_new_from_device(context, connection, device_id, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (keymap == nullptr) {
    xkb_context_unref(context);
    return errors::fail("problem with new keymap");
  }
  xkb_state* state = xkb_x11_state_new_from_device(keymap, connection, device_id);
  if (state == nullptr) {
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return errors::fail("problem with new state");
  }
  // From here the keyboard owns context, keymap and state, even on failure, so no path below may
  // unref them.
  auto keyboard = finish(kSelected, device_id, context, keymap, state);
  if (!keyboard) return std::unexpected(std::move(keyboard.error()));

  const std::uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY |
                               XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
  const std::uint16_t map_parts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS |
                                  XCB_XKB_MAP_PART_MODIFIER_MAP |
                                  XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS |
                                  XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_KEY_BEHAVIORS |
                                  XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
  // The zero clears nothing, and passing the same mask as both affected and select-all asks for
  // these events in full, so no detail list is needed.
  const xcb_void_cookie_t cookie =
      xcb_xkb_select_events_checked(connection, static_cast<xcb_xkb_device_spec_t>(device_id),
                                    events, 0, events, map_parts, map_parts, nullptr);
  // Waits for the server's answer. The error is allocated by xcb and freed here, after its code is
  // copied out.
  if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
    const int code = error->error_code;
    std::free(error);
    return errors::failf("X11 error {} selecting the XKB events", code);
  }
  return std::pair{std::move(*keyboard), first_event};
}

// Builds the new keymap and state completely before touching the old ones, so a failure leaves the
// keyboard working with its former keymap. Compose state and the stored state mask are kept.
errors::Result<void> Keyboard::update_keymap(xcb_connection_t* connection) {
  logging::debug(kKeyboardLogTarget, "update_keymap({}) was called", label_);
  xkb_keymap* keymap =
      xkb_x11_keymap_new_from_device(context_, connection, device_id_, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (keymap == nullptr) return errors::fail("problem with new keymap");
  xkb_state* state = xkb_x11_state_new_from_device(keymap, connection, device_id_);
  if (state == nullptr) {
    xkb_keymap_unref(keymap);
    return errors::fail("problem with new state");
  }
  // The physical key map and the cached indices belong to one keymap and must be replaced along
  // with it.
  phys_map_ = build_phys_code_map(keymap);
  indices_ = indices_of(keymap);
  xkb_state_unref(state_);
  xkb_keymap_unref(keymap_);
  state_ = state;
  keymap_ = keymap;
  // The new state has not been given the last mask. Without the reset, update_mask could take an
  // equal mask for already applied and skip it.
  applied_mask_.reset();
  return {};
}

}  // namespace window::keyboard
