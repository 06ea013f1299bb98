// The compositor's seats: each wl_seat's keyboard and pointer as its
// capabilities come and go. The keyboard's keymap arrives as a file
// descriptor to map; key events before any keymap are dropped. Key and
// pointer events go to the window whose surface they name.

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include "logging/log.h"
#include "text-input-unstable-v3-client-protocol.h"
#include "window/log-targets.h"
#include "window/wayland/wayland-connection.h"
#include "window/wayland/wayland-window.h"

namespace window::wayland {

namespace {

// The seat's own listener and those of its keyboard, pointer and text input all carry the same
// SeatInfo. Its `owner` leads on to the connection and the shared state.
SeatInfo& seat_of(void* data) { return *static_cast<SeatInfo*>(data); }

// The window whose surface it is; none for a surface that is no window's
// (gone already, or another part of the process's).
std::optional<std::uint64_t> window_id_of(const WaylandState& state, wl_surface* surface) {
  // The library passes null for a surface this client has already destroyed.
  if (surface == nullptr) return std::nullopt;
  for (const auto& [id, window] : state.windows) {
    if (window->surface == surface) return id;
  }
  return std::nullopt;
}

void keyboard_keymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd,
                     std::uint32_t size) {
  // The descriptor is ours from the moment the event arrives, so this path closes it too. An empty
  // keymap stops here, as a mapping of length 0 would fail; a keyboard set up earlier stays in
  // use.
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || size == 0) {
    ::close(fd);
    return;
  }
  // Newer versions of the protocol require a private mapping. It stays valid after the descriptor
  // is closed, so the close need not wait for the parsing.
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) {
    logging::error(kWaylandSeatLogTarget, "mapping the keymap: {}", std::strerror(errno));
    return;
  }
  // The text ends with a NUL inside `size`.
  std::string_view text(static_cast<const char*>(map), size);
  // A size of 6 holding five characters and a NUL gives a text of 5. Without a NUL the whole size
  // is used, and nothing is read past it.
  if (auto nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
  // `text` points into the mapping, so the keymap has to be parsed before the unmapping below and
  // the view must not be kept.
  seat_of(data).owner->keyboard_keymap(text);
  ::munmap(map, size);
}
void keyboard_enter(void* data, wl_keyboard*, std::uint32_t serial, wl_surface* surface,
                    wl_array*) {
  seat_of(data).last_serial = serial;
  // A surface that is no window's leaves the active window as it was.
  if (auto id = window_id_of(seat_of(data).owner->state(), surface)) {
    seat_of(data).owner->keyboard_enter(*id, serial);
  }
}
void keyboard_leave(void* data, wl_keyboard*, std::uint32_t, wl_surface*) {
  seat_of(data).owner->keyboard_leave();
}
void keyboard_key(void* data, wl_keyboard*, std::uint32_t serial, std::uint32_t, std::uint32_t key,
                  std::uint32_t state) {
  if (state > 1) return;  // not a state this protocol version knows
  seat_of(data).last_serial = serial;
  seat_of(data).owner->keyboard_key(key, state == WL_KEYBOARD_KEY_STATE_PRESSED, serial);
}
void keyboard_modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed,
                        std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
  seat_of(data).owner->keyboard_modifiers(depressed, latched, locked, group);
}
void keyboard_repeat_info(void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay) {
  seat_of(data).owner->keyboard_repeat_info(rate, delay);
}
// Entries are matched to events by position, so they must keep the protocol's order.
const wl_keyboard_listener kKeyboardListener = {keyboard_keymap, keyboard_enter, keyboard_leave,
                                                keyboard_key, keyboard_modifiers,
                                                keyboard_repeat_info};

WaylandState& state_of(void* data) { return seat_of(data).owner->state(); }

void pointer_enter(void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface,
                   wl_fixed_t x, wl_fixed_t y) {
  // Kept apart from last_serial, which later buttons and keys overwrite: setting a cursor shape
  // takes the serial of the enter event.
  seat_of(data).pointer_enter_serial = serial;
  seat_of(data).last_serial = serial;
  // The window frame gets the first look at pointer events. If it takes one, nothing is recorded
  // in pending_mouse and no window hears of it.
  if (seat_of(data).owner->frame_pointer_enter(seat_of(data), surface, wl_fixed_to_double(x),
                                               wl_fixed_to_double(y))) {
    return;
  }
  WaylandState& state = state_of(data);
  // Empty for a surface that is no window's; pointer_frame then discards what the group gathered.
  state.pointer_surface_id = window_id_of(state, surface);
  state.pending_mouse.entered = true;
  state.pending_mouse.position = std::pair{wl_fixed_to_double(x), wl_fixed_to_double(y)};
  // The compositor forgets our shape when the pointer leaves.
  if (state.pointer_surface_id) seat_of(data).owner->apply_cursor(seat_of(data));
}
void pointer_leave(void* data, wl_pointer*, std::uint32_t, wl_surface*) {
  if (seat_of(data).owner->frame_pointer_leave(seat_of(data))) return;
  // Only marked here. The surface id stays until the frame event, so that the window can still be
  // found and told.
  state_of(data).pending_mouse.left = true;
}
void pointer_motion(void* data, wl_pointer*, std::uint32_t time, wl_fixed_t x, wl_fixed_t y) {
  if (seat_of(data).owner->frame_pointer_motion(seat_of(data), wl_fixed_to_double(x),
                                                wl_fixed_to_double(y))) {
    return;
  }
  // Several motions in one group leave only the last position and time, so the window sees one
  // move.
  state_of(data).pending_mouse.position = std::pair{wl_fixed_to_double(x), wl_fixed_to_double(y)};
  state_of(data).pending_mouse.motion_time_ms = time;
}
void pointer_button(void* data, wl_pointer*, std::uint32_t serial, std::uint32_t time,
                    std::uint32_t button, std::uint32_t state) {
  seat_of(data).last_serial = serial;
  if (seat_of(data).owner->frame_pointer_button(seat_of(data), serial, time, button,
                                                state == WL_POINTER_BUTTON_STATE_PRESSED)) {
    return;
  }
  // Appended, not overwritten: a press and a release in the same group both survive, in order.
  state_of(data).pending_mouse.buttons.push_back(
      PendingButton{button, state == WL_POINTER_BUTTON_STATE_PRESSED, time});
}
void pointer_axis(void* data, wl_pointer*, std::uint32_t, std::uint32_t axis, wl_fixed_t value) {
  // Distances add up within a group: vertical steps of 10.0 and 5.0 become 15.0. Any axis other
  // than the horizontal one counts as vertical.
  auto& pending = state_of(data).pending_mouse;
  (axis == WL_POINTER_AXIS_HORIZONTAL_SCROLL ? pending.scroll_horizontal
                                             : pending.scroll_vertical) += wl_fixed_to_double(value);
}
// The end of one group of pointer events: the window delivers them.
void pointer_frame(void* data, wl_pointer*) {
  WaylandConnection& c = *seat_of(data).owner;
  // A copy, because delivering the events may change the id in the state.
  const auto id = c.state().pointer_surface_id;
  auto window = id ? c.wayland_window_by_id(*id) : nullptr;
  if (!window) {
    // With no window to take them, the gathered events are dropped, or the next window entered
    // would receive them.
    c.state().pending_mouse = {};
    return;
  }
  window->pointer_event();
  if (c.state().pending_mouse.left || id != c.state().pointer_surface_id) {
    c.state().pointer_surface_id.reset();
  }
}
// Scroll distance is taken from pointer_axis alone. These handlers do nothing but must exist,
// since the library aborts on a null entry.
void pointer_axis_source(void*, wl_pointer*, std::uint32_t) {}
void pointer_axis_stop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void pointer_axis_discrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
void pointer_axis_value120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
const wl_pointer_listener kPointerListener = {
    pointer_enter,       pointer_leave,     pointer_motion,        pointer_button,
    pointer_axis,        pointer_frame,     pointer_axis_source,   pointer_axis_stop,
    pointer_axis_discrete, pointer_axis_value120};

// Focus follows the keyboard's enter and leave events, which also enable and disable the text
// input, so these two have nothing to do.
void text_input_enter(void*, zwp_text_input_v3*, wl_surface*) {}
void text_input_leave(void*, zwp_text_input_v3*, wl_surface*) {}
void text_input_preedit(void* data, zwp_text_input_v3*, const char* text, std::int32_t,
                        std::int32_t) {
  // Null text becomes an empty optional, which differs from an empty string. The text waits in the
  // seat until the Done event applies it.
  seat_of(data).owner->text_input_preedit(
      seat_of(data), text != nullptr ? std::optional<std::string>(text) : std::nullopt);
}
void text_input_commit(void* data, zwp_text_input_v3*, const char* text) {
  seat_of(data).owner->text_input_commit(
      seat_of(data), text != nullptr ? std::optional<std::string>(text) : std::nullopt);
}
void text_input_delete_surrounding(void*, zwp_text_input_v3*, std::uint32_t, std::uint32_t) {}
void text_input_done(void* data, zwp_text_input_v3*, std::uint32_t serial) {
  seat_of(data).owner->text_input_done(seat_of(data), serial);
}
const zwp_text_input_v3_listener kTextInputListener = {
    text_input_enter, text_input_leave, text_input_preedit, text_input_commit,
    text_input_delete_surrounding, text_input_done};

void seat_capabilities(void* data, wl_seat*, std::uint32_t capabilities) {
  seat_of(data).owner->seat_capabilities(seat_of(data), capabilities);
}
void seat_name(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener = {seat_capabilities, seat_name};

}  // namespace

void WaylandConnection::add_seat(std::uint32_t global_name, std::uint32_t version) {
  auto seat = std::make_unique<SeatInfo>();
  seat->owner = this;
  seat->global_name = global_name;
  seat->seat = static_cast<wl_seat*>(
      wl_registry_bind(state_->registry, global_name, &wl_seat_interface, version));
  wl_seat_add_listener(seat->seat, &kSeatListener, seat.get());
  // The text input exists only if its manager was bound before this seat was added; elsewhere a
  // null text_input is skipped.
  if (state_->text_input_manager != nullptr) {
    seat->text_input =
        zwp_text_input_manager_v3_get_text_input(state_->text_input_manager, seat->seat);
    zwp_text_input_v3_add_listener(seat->text_input, &kTextInputListener, seat.get());
  }
  // Must precede the move below, which leaves `seat` null. The SeatInfo itself does not move, so
  // the listeners' pointers stay good.
  add_selection_devices(*seat);
  state_->seats.push_back(std::move(seat));
}

void WaylandConnection::seat_capabilities(SeatInfo& seat, std::uint32_t capabilities) {
  // Each event gives the full set, not a change to it. Going from 3 (pointer and keyboard) to 2
  // destroys the pointer and keeps the keyboard as it is.
  seat.capabilities = capabilities;
  const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
  // The null checks make a repeated announcement harmless: no second keyboard is requested while
  // one exists.
  if (keyboard && seat.keyboard == nullptr) {
    seat.keyboard = wl_seat_get_keyboard(seat.seat);
    wl_keyboard_add_listener(seat.keyboard, &kKeyboardListener, &seat);
  } else if (!keyboard && seat.keyboard != nullptr) {
    wl_keyboard_destroy(seat.keyboard);
    // Cleared so that a keyboard plugged in again gets a new object and listener.
    seat.keyboard = nullptr;
  }
  if (pointer && seat.pointer == nullptr) {
    seat.pointer = wl_seat_get_pointer(seat.seat);
    wl_pointer_add_listener(seat.pointer, &kPointerListener, &seat);
  } else if (!pointer && seat.pointer != nullptr) {
    wl_pointer_destroy(seat.pointer);
    seat.pointer = nullptr;
  }
}

void WaylandConnection::keyboard_keymap(std::string_view keymap_text) {
  // If this or the pairing below fails, the function returns before touching the state, and an
  // earlier keyboard goes on working.
  auto selected = keyboard::Keyboard::new_from_string(keymap_text);
  if (!selected) {
    logging::error(kWaylandSeatLogTarget, "the compositor's keymap: {}",
                   selected.error().to_string());
    return;
  }
  auto pair = keyboard::KeyboardWithFallback::create(std::move(*selected));
  if (!pair) {
    logging::error(kWaylandSeatLogTarget, "the default keymap: {}", pair.error().to_string());
    return;
  }
  // Replaces the old keyboard whole, including the modifier state it held.
  state_->keyboard.emplace(std::move(*pair));
}

void WaylandConnection::keyboard_enter(std::uint64_t window_id, std::uint32_t) {
  // Set before the window is told of its focus, so that anything it does in response already finds
  // itself active.
  state_->active_surface_id = window_id;
  // The input method serves the focused surface once asked to.
  for (auto& seat : state_->seats) {
    if (seat->text_input == nullptr) continue;
    // Enabling is only a pending request; the commit on the next line puts it into effect.
    zwp_text_input_v3_enable(seat->text_input);
    zwp_text_input_v3_commit(seat->text_input);
  }
  if (auto window = wayland_window_by_id(window_id)) window->keyboard_focus(true);
}

void WaylandConnection::keyboard_leave() {
  for (auto& seat : state_->seats) {
    if (seat->text_input == nullptr) continue;
    zwp_text_input_v3_disable(seat->text_input);
    zwp_text_input_v3_commit(seat->text_input);
  }
  if (state_->keyboard) {
    // Modifiers held while focus leaves are released elsewhere, unseen by us. Without the reset a
    // Ctrl held then would still count as down.
    state_->keyboard->update_modifiers(0, 0, 0, 0);
  }
  if (state_->active_surface_id) {
    // The window may have closed since it got the focus, so the id is looked up anew and a miss is
    // ignored.
    if (auto window = wayland_window_by_id(*state_->active_surface_id)) {
      window->keyboard_focus(false);
    }
  }
}

void WaylandConnection::keyboard_key(std::uint32_t evdev_code, bool pressed, std::uint32_t) {
  if (!state_->keyboard) {
    logging::debug(kWaylandSeatLogTarget, "key event without keymap");
    return;
  }
  if (!state_->active_surface_id) return;
  if (auto window = wayland_window_by_id(*state_->active_surface_id)) {
    // The code is passed on as evdev numbers it; the 8 that XKB keycodes add is not added here.
    window->key(evdev_code, pressed);
  }
}

void WaylandConnection::keyboard_modifiers(std::uint32_t depressed, std::uint32_t latched,
                                           std::uint32_t locked, std::uint32_t group) {
  if (!state_->keyboard) {
    logging::debug(kWaylandSeatLogTarget, "key event without keymap");
    return;
  }
  // Updated even when no window is active, so the state is right for the next one. The window is
  // told afterwards and so reads the new modifiers.
  state_->keyboard->update_modifiers(depressed, latched, locked, group);
  if (!state_->active_surface_id) return;
  if (auto window = wayland_window_by_id(*state_->active_surface_id)) window->modifiers_changed();
}

void WaylandConnection::keyboard_repeat_info(std::int32_t rate, std::int32_t delay_ms) {
  // One timing serves the whole connection: with several seats, the last one to report sets it.
  state_->repeat = RepeatTiming::from_info(rate, delay_ms);
}

void WaylandConnection::text_input_preedit(SeatInfo& seat, std::optional<std::string> text) {
  // Replaced, not joined: of two preedits before one Done, the later counts.
  seat.pending_preedit = std::move(text);
}

void WaylandConnection::text_input_commit(SeatInfo& seat, std::optional<std::string> text) {
  seat.pending_commit = std::move(text);
  // The composition display is cleared at once, while the committed text itself waits for Done.
  dispatch_to_active_window(event::AdviseDeadKeyStatus{DeadKeyStatus::none()});
}

void WaylandConnection::text_input_done(SeatInfo& seat, std::uint32_t serial) {
  seat.last_serial = serial;
  // The exchange empties the slot, so a later Done without a new commit does not type the text
  // again.
  if (auto commit = std::exchange(seat.pending_commit, std::nullopt)) {
    // Text the input method composed: no key-up follows it.
    input_types::KeyEvent key;
    key.key = input_types::KeyCode::from_text(*commit);
    dispatch_to_active_window(key);
  }
  // The commit goes out before the new composition. A commit of "ab" with a preedit of "c" sends a
  // key with "ab", then the status composing "c"; no preedit since the last Done clears the
  // composition.
  auto preedit = std::exchange(seat.pending_preedit, std::nullopt);
  dispatch_to_active_window(event::AdviseDeadKeyStatus{
      preedit ? DeadKeyStatus::composing_with(std::move(*preedit)) : DeadKeyStatus::none()});
}

}  // namespace window::wayland
