// Making a Wayland window and following the compositor's word on it: the
// configure sequence, the outputs its surface is on, its repaints, and the
// keyboard and pointer input the seat routes to it with key repeat.

// First: the EGL native types must be the ones the rest of the window layer
// sees, not the Wayland ones wayland-egl.h would select (a unity batch puts
// the window operations after this file).
#include "window/egl/gl-connection.h"

#include "window/wayland/wayland-window.h"

#include <wayland-client.h>
#include <wayland-egl.h>
#include <wayland-egl-backend.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <tuple>

#include "executor/schedule/spawn.h"
#include "logging/log.h"
#include "window/common/gui-timers.h"
#include "window/log-targets.h"
#include "window/wayland/kde-blur.h"
#include "window/wayland/wayland-connection.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace window::wayland {

namespace {

// Turns what the compositor says about one toplevel and its seat into window events. The listeners
// get the window back from the data pointer given at registration, so the window must outlive its
// Wayland objects. A configure comes in two halves: the toplevel half is parked in
// pending_configure, and the surface half acknowledges and applies it. Sizes, scale and repaints
// are mostly recorded as flags (resize_pending, invalidated) which deliver_pending later turns
// into events, while key and pointer input is dispatched as soon as it is routed here. new_window
// ties it together by creating the surface, registering the window and waiting for the first
// configure.
WaylandWindowInner& window_of(void* data) { return *static_cast<WaylandWindowInner*>(data); }

void toplevel_configure(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height,
                        wl_array* states) {
  WindowState state;
  // The array's size is in bytes, so the end is found on char pointers: a size of 8 means two
  // states, and an empty array leaves the state with no flags.
  for (const auto* s = static_cast<const std::uint32_t*>(states->data);
       reinterpret_cast<const char*>(s) < static_cast<const char*>(states->data) + states->size;
       ++s) {
    if (*s == XDG_TOPLEVEL_STATE_MAXIMIZED) state |= WindowState::MAXIMIZED;
    if (*s == XDG_TOPLEVEL_STATE_FULLSCREEN) state |= WindowState::FULL_SCREEN;
    // Activated and tiled have no place in WindowState, so they travel beside it. They are only
    // ever set here; surface_configure clears them once it has used them.
    if (*s == XDG_TOPLEVEL_STATE_ACTIVATED) window_of(data).pending_configure.activated = true;
    if (*s == XDG_TOPLEVEL_STATE_TILED_LEFT || *s == XDG_TOPLEVEL_STATE_TILED_RIGHT ||
        *s == XDG_TOPLEVEL_STATE_TILED_TOP || *s == XDG_TOPLEVEL_STATE_TILED_BOTTOM) {
      // One tiled edge is enough to count as tiled.
      window_of(data).pending_configure.tiled = true;
    }
  }
  window_of(data).toplevel_configure(width, height, state);
}
void toplevel_close(void* data, xdg_toplevel*) { window_of(data).toplevel_close(); }
void toplevel_configure_bounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
void toplevel_wm_capabilities(void* data, xdg_toplevel*, wl_array* capabilities) {
  // The list names what is supported, so everything starts as false and an empty list turns all
  // three off.
  wayland_frame::FrameCapabilities allowed{false, false, false};
  for (const auto* c = static_cast<const std::uint32_t*>(capabilities->data);
       reinterpret_cast<const char*>(c) <
       static_cast<const char*>(capabilities->data) + capabilities->size;
       ++c) {
    if (*c == XDG_TOPLEVEL_WM_CAPABILITIES_MINIMIZE) allowed.minimize = true;
    if (*c == XDG_TOPLEVEL_WM_CAPABILITIES_MAXIMIZE) allowed.maximize = true;
    if (*c == XDG_TOPLEVEL_WM_CAPABILITIES_WINDOW_MENU) allowed.window_menu = true;
  }
  window_of(data).capabilities = allowed;
}
const xdg_toplevel_listener kToplevelListener = {toplevel_configure, toplevel_close,
                                                 toplevel_configure_bounds,
                                                 toplevel_wm_capabilities};

void surface_configure(void* data, xdg_surface*, std::uint32_t serial) {
  window_of(data).surface_configure(serial);
}
const xdg_surface_listener kSurfaceListener = {surface_configure};

void surface_enter(void* data, wl_surface*, wl_output* output) {
  static_cast<WaylandWindowInner*>(data)->surface_outputs_changed(output, true);
}
void surface_leave(void* data, wl_surface*, wl_output* output) {
  static_cast<WaylandWindowInner*>(data)->surface_outputs_changed(output, false);
}
const wl_surface_listener kWlSurfaceListener = {surface_enter, surface_leave};

void decoration_configure(void* data, zxdg_toplevel_decoration_v1*, std::uint32_t mode) {
  // Only remembered here; nothing is redrawn until something else refreshes the frame.
  window_of(data).decoration_mode = mode;
}
const zxdg_toplevel_decoration_v1_listener kDecorationListener = {decoration_configure};

void frame_callback_done(void* data, wl_callback*, std::uint32_t) { window_of(data).frame_done(); }
const wl_callback_listener kFrameCallbackListener = {frame_callback_done};

}  // namespace

// Rounds each side down to a multiple of the scale, because Wayland requires a buffer's size to be
// divisible by its buffer scale. 801x601 pixels at scale 2 become 800x600. A scale below 1 counts
// as 1, which also keeps the modulo from dividing by zero.
std::pair<int, int> egl_window_size(std::size_t pixel_width, std::size_t pixel_height,
                                    std::int32_t scale) {
  const auto s = static_cast<std::size_t>(std::max(scale, 1));
  return {static_cast<int>(pixel_width - pixel_width % s),
          static_cast<int>(pixel_height - pixel_height % s)};
}

// Width and height are surface units. content_size reads the scale and config members, so the
// pixel dimensions are worked out in the body, once those are set. The logical size stays as asked
// until the first configure.
WaylandWindowInner::WaylandWindowInner(std::uint64_t id, std::weak_ptr<WaylandConnection> conn,
                                       WindowEventSender events, WindowConfigHandle config,
                                       std::int32_t width, std::int32_t height, std::int32_t scale)
    : id(id),
      conn(std::move(conn)),
      events(std::move(events)),
      config(std::move(config)),
      scale(std::max(scale, 1)),
      logical_width(width),
      logical_height(height) {
  dimensions = content_size(width, height).dimensions;
}

// Maximized and fullscreen windows have to fill what they were given, so the resize increments are
// left out for them. The answer depends on window_state, which must therefore be up to date before
// the call.
ContentSize WaylandWindowInner::content_size(std::int32_t width, std::int32_t height) const {
  const bool free = !window_state.contains(WindowState::MAXIMIZED) &&
                    !window_state.contains(WindowState::FULL_SCREEN);
  return content_size_at(width, height, scale, config->dpi,
                         free ? resize_increments : std::nullopt);
}

// Users go before what they use: the GL context before the EGL window it draws on, and that before
// the surface. The shell protocols ask for the same order, with the decoration before its
// toplevel, the toplevel before its xdg_surface, and the wl_surface last. Each pointer is checked
// because create_surface may have stopped halfway.
WaylandWindowInner::~WaylandWindowInner() {
  key_repeat.reset();
  gl_context.reset();
  if (egl_window != nullptr) wl_egl_window_destroy(egl_window);
  if (frame_callback != nullptr) wl_callback_destroy(frame_callback);
  if (kde_blur != nullptr) kde_blur_requests().release(kde_blur);
  frame.reset();
  if (decoration != nullptr) zxdg_toplevel_decoration_v1_destroy(decoration);
  if (toplevel != nullptr) xdg_toplevel_destroy(toplevel);
  if (xdg != nullptr) xdg_surface_destroy(xdg);
  if (surface != nullptr) wl_surface_destroy(surface);
}

std::shared_ptr<WaylandConnection> WaylandWindowInner::connection() const { return conn.lock(); }

// Runs the body at once, on the caller's stack, with the window itself as the operations. A window
// without a surface gives an error and the body is not called.
errors::Result<void> WaylandWindowInner::with_ops(
    const std::function<errors::Result<void>(WindowOps&)>& body) {
  if (surface == nullptr) return errors::failf("window {} has been destroyed", id);
  return body(*this);
}

// Builds surface, xdg_surface, toplevel, decoration and frame, and ends with the commit that asks
// for the first configure. An early return leaves what was already made in the members, for the
// destructor to free.
errors::Result<void> WaylandWindowInner::create_surface(std::string_view class_name) {
  auto c = connection();
  if (!c) return errors::fail("the Wayland connection is gone");
  WaylandState& state = c->state();
  surface = wl_compositor_create_surface(state.compositor);
  if (surface == nullptr) return errors::fail("wl_compositor.create_surface failed");
  // The listeners keep a raw pointer to this window; the destructor destroys the proxies, which
  // ends their use of it.
  wl_surface_add_listener(surface, &kWlSurfaceListener, this);
  // A new surface already has buffer scale 1, so that value need not be sent.
  if (scale != 1) wl_surface_set_buffer_scale(surface, scale);
  xdg = xdg_wm_base_get_xdg_surface(state.wm_base, surface);
  xdg_surface_add_listener(xdg, &kSurfaceListener, this);
  toplevel = xdg_surface_get_toplevel(xdg);
  xdg_toplevel_add_listener(toplevel, &kToplevelListener, this);
  xdg_toplevel_set_app_id(toplevel, std::string(class_name).c_str());
  xdg_toplevel_set_title(toplevel, title.c_str());
  using Flags = input_types::WindowDecorationFlags;
  const Flags flags = config->window_decorations;
  // Without TITLE, or without the manager, no decoration object exists and the compositor is not
  // asked for a mode.
  if (state.decoration_manager != nullptr && flags.contains(Flags::TITLE)) {
    decoration = zxdg_decoration_manager_v1_get_toplevel_decoration(state.decoration_manager,
                                                                    toplevel);
    zxdg_toplevel_decoration_v1_add_listener(decoration, &kDecorationListener, this);
    // Title and resize handles are what a compositor's decorations give;
    // anything else asks for our own.
    zxdg_toplevel_decoration_v1_set_mode(
        decoration, flags == (Flags::TITLE | Flags::RESIZE)
                        ? ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE
                        : ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE);
  }
  // The client-side frame is made even when server-side decorations were requested, since the
  // compositor has the last word on the mode. surface_configure uses it without a check, so it has
  // to exist before events are next dispatched.
  auto made = wayland_frame::CsdFrame::create(state.compositor, state.subcompositor, state.shm,
                                              surface);
  if (!made) {
    return std::unexpected(std::move(made.error()).add_context("failed to create csd frame"));
  }
  frame = std::move(*made);
  frame->set_scale(scale);
  frame->set_style(config->frame);
  frame->set_title(title);
  frame->set_content_size(logical_width, logical_height);
  xdg_toplevel_set_min_size(toplevel, 32, 32);
  // Until the first configure the geometry is the contents alone, starting at 0,0.
  xdg_surface_set_window_geometry(xdg, 0, 0, logical_width, logical_height);
  update_background_blur();
  // This commit carries no buffer on purpose: xdg-shell wants an empty commit first and allows a
  // buffer only after the configure that answers it has been acknowledged.
  wl_surface_commit(surface);
  return {};
}

// Brings the compositor's blur in line with the config. It may be called again at any time, and
// is, after changes of config, size and scale. Either of the two config flags asks for blur.
void WaylandWindowInner::update_background_blur() {
  auto c = connection();
  if (!c || surface == nullptr) return;
  const bool wanted = config->wayland_window_background_blur || config->kde_window_background_blur;
  org_kde_kwin_blur_manager* manager = c->state().kde_blur_manager;
  if (manager == nullptr) {
    if (wanted) logging::warn(kWaylandWindowLogTarget, "window bg: blur wanted but no provider available");
    return;
  }
  KdeBlurRequests& requests = kde_blur_requests();
  if (wanted) {
    logging::trace(kWaylandWindowLogTarget, "kde window bg: setting up blur surface for win {}", id);
    // One blur object is kept for the window's life or until blur is switched off; later calls
    // reuse it and send the region again.
    if (kde_blur == nullptr) kde_blur = requests.create(manager, surface);
    // No region: the whole surface, at whatever size it has.
    requests.set_region(kde_blur, nullptr);
    requests.commit(kde_blur);
  } else if (kde_blur != nullptr) {
    logging::trace(kWaylandWindowLogTarget, "kde window bg: clearing blur surface for win {}", id);
    requests.release(kde_blur);
    // Cleared so that the destructor does not release it a second time and a later call makes a
    // new one.
    kde_blur = nullptr;
    requests.unset(manager, surface);
  }
}

void WaylandWindowInner::toplevel_configure(std::int32_t width, std::int32_t height,
                                            WindowState state) {
  // The flags the states carried are already in.
  pending_configure.width = width;
  // Nothing takes effect yet: the size and states count only once the xdg_surface configure closes
  // the sequence. A later toplevel configure before that replaces these three values.
  pending_configure.height = height;
  pending_configure.window_state = state;
}

// Applies the pending configure. The comparisons with the old state come first, then the
// acknowledgement, the new states, the frame, and last the contents size, which depends on all of
// those.
void WaylandWindowInner::surface_configure(std::uint32_t serial) {
  // Must be read before window_state is overwritten below.
  const bool state_changed = pending_configure.window_state != window_state;
  // sway repeats the size it last asked for in every configure, a change of
  // focus among them, also after a floating window took another size of
  // its own (for the cells at a new scale or font size): that size again,
  // with nothing else changed, is no new request.
  const std::pair asked{pending_configure.width, pending_configure.height};
  // Looks at the old tiling and the new one, so the configure that tiles or untiles a window is
  // never taken for a repeat. Example: the compositor asked for 800x600, the window then sized
  // itself to 1000x700, and a focus change brings 800x600 again; the window stays at 1000x700.
  const bool floating = !tiled && !pending_configure.tiled &&
                        !window_state.contains(WindowState::MAXIMIZED) &&
                        !window_state.contains(WindowState::FULL_SCREEN);
  const bool repeated = floating && !state_changed && asked == configured_size;
  configured_size = asked;
  // The acknowledgement has to come before the surface commit that answers this configure.
  xdg_surface_ack_configure(xdg, serial);
  activated = pending_configure.activated;
  // The toplevel listener only sets these flags to true, so they are reset here; otherwise a
  // window once tiled or active would stay so.
  pending_configure.activated = false;
  tiled = pending_configure.tiled;
  pending_configure.tiled = false;
  window_state = pending_configure.window_state;
  apply_frame();
  // Zero means the client may choose, so the current size stays; one zero side is enough for that.
  // The size asked for covers the window geometry, frame included, hence the conversion to the
  // contents' size.
  if (pending_configure.width > 0 && pending_configure.height > 0 && !repeated) {
    std::tie(logical_width, logical_height) =
        frame->content_size_for(pending_configure.width, pending_configure.height);
  }
  const ContentSize size = content_size(logical_width, logical_height);
  // The size taken may differ from the one asked for, and the frame and geometry below must follow
  // the one taken.
  logical_width = size.width;
  logical_height = size.height;
  frame->set_content_size(logical_width, logical_height);
  const auto geometry = frame->window_geometry();
  xdg_surface_set_window_geometry(xdg, geometry.x, geometry.y, geometry.width, geometry.height);
  frame->refresh();
  const Dimensions next = size.dimensions;
  // The first configure counts as a change even at the expected size, so the GUI gets one Resized.
  // A change of focus alone does not count.
  const bool changed = next != dimensions || state_changed || !configured;
  const Dimensions previous = dimensions;
  dimensions = next;
  if (egl_window != nullptr) {
    const auto [w, h] = egl_window_size(dimensions.pixel_width, dimensions.pixel_height, scale);
    wl_egl_window_resize(egl_window, w, h, 0, 0);
  }
  // Lets deliver_pending start painting and ends the wait in new_window.
  configured = true;
  if (changed) {
    resize_pending = true;
    if (next != previous) update_background_blur();
  }
  // Set even when nothing changed, so that a paint follows and commits the acknowledged state.
  invalidated = true;
}

void WaylandWindowInner::toplevel_close() { events.dispatch(event::CloseRequested{}); }

void WaylandWindowInner::surface_outputs_changed(wl_output* output, bool entered) {
  // Erasing first keeps an output from being listed twice, and makes a leave for an unlisted
  // output harmless.
  std::erase(entered_outputs, output);
  if (entered) entered_outputs.push_back(output);
  follow_output_scale();
}

// Takes the highest scale among the outputs the surface touches: across outputs of scale 1 and 2
// it is drawn at 2, and the compositor scales it down on the first. The size in surface units
// stays, so the pixel dimensions grow or shrink with the scale.
void WaylandWindowInner::follow_output_scale() {
  auto c = connection();
  // On no output (not yet shown, or gone from them all) there is no scale
  // to follow: the one it was made at or last had stays.
  if (!c || entered_outputs.empty()) return;
  std::int32_t next = 1;
  for (const auto& o : c->state().outputs) {
    if (std::ranges::find(entered_outputs, o->output) != entered_outputs.end()) {
      next = std::max(next, o->scale);
    }
  }
  if (next == scale) return;
  scale = next;
  // Buffer scale is double-buffered state and takes effect with the surface's next commit.
  wl_surface_set_buffer_scale(surface, scale);
  frame->set_scale(scale);
  frame->refresh();
  dimensions = content_size(logical_width, logical_height).dimensions;
  update_background_blur();
  if (egl_window != nullptr) {
    const auto [w, h] = egl_window_size(dimensions.pixel_width, dimensions.pixel_height, scale);
    wl_egl_window_resize(egl_window, w, h, 0, 0);
  }
  resize_pending = true;
  invalidated = true;
}

// Turns the flags gathered since the last call into events. Several configures in between give one
// Resized with the latest size, and it goes out before the repaint so that the paint uses that
// size.
void WaylandWindowInner::deliver_pending() {
  if (resize_pending) {
    resize_pending = false;
    events.dispatch(event::Resized{dimensions, window_state, false});
  }
  if (!invalidated || !configured) return;
  // Once a buffer is on screen, no faster than the compositor shows frames;
  // a window it does not show (minimized, covered) is not painted at all.
  if (frame_callback != nullptr) return;
  // Cleared before the dispatch, so an invalidation made while painting survives for the next
  // call. When the function returned earlier the flag stayed set, and the repaint is only
  // postponed.
  invalidated = false;
  // attached_width stays 0 until EGL has attached a first buffer. Until then no callback is
  // requested, so the first paint does not wait for one.
  if (egl_window != nullptr && egl_window->attached_width > 0) {
    frame_callback = wl_surface_frame(surface);
    wl_callback_add_listener(frame_callback, &kFrameCallbackListener, this);
  }
  events.dispatch(event::NeedRepaint{});
  // The paint commits the request with its buffer; without a paint this
  // sends it, so that the callback still comes.
  if (frame_callback != nullptr) wl_surface_commit(surface);
}

// Clearing the pointer reopens deliver_pending; painting itself is left to its next call.
void WaylandWindowInner::frame_done() {
  if (frame_callback != nullptr) wl_callback_destroy(frame_callback);
  frame_callback = nullptr;
}

void WaylandWindowInner::set_appearance(Appearance next) {
  if (next == appearance) return;
  appearance = next;
  events.dispatch(event::AppearanceChanged{next});
}

errors::Result<RawWindowHandle> WaylandWindowInner::raw_window_handle() const {
  if (surface == nullptr) return errors::fail("Window should exist");
  // The handle borrows the surface, which this window still owns and destroys.
  return WaylandWindowHandle{surface};
}

// Gaining and losing focus both start from a clean slate: modifiers held elsewhere must not stick,
// and dropping key_repeat makes the repeat task stop at its next wake-up. Forgetting text_cursor
// makes the next set_text_cursor_position send its rectangle even if it equals the last one.
void WaylandWindowInner::keyboard_focus(bool focused) {
  modifiers = input_types::Modifiers();
  key_repeat.reset();
  text_cursor.reset();
  has_focus = focused;
  events.dispatch(event::FocusChanged{focused});
}

void WaylandWindowInner::key(std::uint32_t evdev_code, bool pressed) {
  auto c = connection();
  if (!c || !c->state().keyboard) return;
  auto candidate = c->state().keyboard->process_wayland_key(evdev_code, pressed, events.sink());
  if (!candidate) {
    // Only the key that is repeating ends its own repeat. Hold A, then press B, and B's repeat
    // replaces A's; letting go of A then changes nothing.
    if (key_repeat && key_repeat->first == evdev_code) key_repeat.reset();
    return;
  }
  start_key_repeat(evdev_code, std::move(*candidate));
}

namespace {

// Repeats one key until its record is no longer the window's current one. It holds the window's id
// rather than the window, and looks it up after each sleep, since the window may close in between.
executor::Task<void> repeat_key(std::uint64_t window_id, std::shared_ptr<KeyRepeat> record,
                                RepeatTiming timing) {
  co_await gui_sleep(timing.delay);
  bool first = true;
  while (true) {
    auto c = std::dynamic_pointer_cast<WaylandConnection>(Connection::get());
    if (!c) co_return;
    auto window = c->wayland_window_by_id(window_id);
    // The record is compared by address, so pressing the same key again, which makes a new record,
    // also ends this task.
    if (!window || !window->key_repeat || window->key_repeat->second != record) co_return;
    const auto now = std::chrono::steady_clock::now();
    // The count comes from the time since the last delivery, and a single event carries it.
    const std::uint16_t count = timing.repeat_count(now - record->last_delivery, first);
    first = false;
    window->dispatch(repeat_event(record->event, count));
    // The time taken before the dispatch is stored, so time spent handling the event counts
    // towards the next repeat.
    record->last_delivery = now;
    // Released before sleeping, so a waiting task does not keep a closed window alive.
    window.reset();
    co_await gui_sleep(timing.interval);
  }
}

}  // namespace

// Replaces whatever was repeating. If the compositor's repeat info leaves no timing, repeat is off
// and the old record is dropped too.
void WaylandWindowInner::start_key_repeat(std::uint32_t evdev_code, keyboard::RepeatEvent event) {
  auto c = connection();
  if (!c || !c->state().repeat) {
    key_repeat.reset();
    return;
  }
  auto record = std::make_shared<KeyRepeat>(
      KeyRepeat{std::move(event), std::chrono::steady_clock::now()});
  key_repeat = std::pair{evdev_code, record};
  // The record is already in key_repeat when the task starts, as the task checks it there. The
  // timing is copied, so new repeat info applies from the next key press.
  executor::spawn(repeat_key(id, std::move(record), *c->state().repeat)).detach();
}

// Copies modifiers and LEDs from the keyboard, and reports them only if one of them differs. Mouse
// events use the copy kept here.
void WaylandWindowInner::modifiers_changed() {
  auto c = connection();
  if (!c || !c->state().keyboard) return;
  auto& selected = c->state().keyboard->selected();
  const auto next_modifiers = selected.modifiers();
  const auto next_leds = selected.leds();
  if (next_modifiers == modifiers && next_leds == leds) return;
  modifiers = next_modifiers;
  leds = next_leds;
  events.dispatch(event::AdviseModifiersLedStatus{modifiers, leds});
}

// Delivers the gathered pointer input in a fixed order: motion, buttons, wheel, leave. Motion goes
// first so that presses report the new position; without motion they use the last known one.
void WaylandWindowInner::pointer_event() {
  auto c = connection();
  if (!c) return;
  // Takes the whole batch and leaves an empty one, so input that arrives during the dispatches
  // below is kept for the next call.
  PendingMouse pending = std::exchange(c->state().pending_mouse, PendingMouse{});
  // Surface units to pixels.
  const auto factor = static_cast<double>(std::max(scale, 1));
  auto scaled = [factor](double v) {
    // The fraction is dropped before scaling: 10.7 at scale 2 gives 20. The clamp keeps the
    // conversion to int32 defined for huge values.
    const double r = std::ceil(std::trunc(v) * factor);
    return static_cast<std::int32_t>(std::clamp(r, -2147483648.0, 2147483647.0));
  };
  auto mouse = [&](MouseEventKind kind, std::optional<std::uint32_t> time_ms) {
    MouseEvent e;
    e.kind = kind;
    e.time_ms = time_ms;
    e.coords = last_mouse_position;
    // No window position on Wayland: the pixel size stands in for it.
    e.screen_coords = {last_mouse_position.x + static_cast<std::int32_t>(dimensions.pixel_width),
                       last_mouse_position.y + static_cast<std::int32_t>(dimensions.pixel_height)};
    e.mouse_buttons = mouse_buttons;
    e.modifiers = modifiers;
    events.dispatch(e);
  };
  if (pending.position) {
    last_mouse_position = {scaled(pending.position->first), scaled(pending.position->second)};
    mouse(MouseEventKind::move(), pending.motion_time_ms);
  }
  for (const auto& [code, pressed, time_ms] : pending.buttons) {
    // The kernel's codes of the three buttons.
    MousePress button = MousePress::Left;
    input_types::MouseButtonSet bit = input_types::MouseButtonSet::LEFT;
    if (code == 0x111) {
      button = MousePress::Right;
      bit = input_types::MouseButtonSet::RIGHT;
    } else if (code == 0x112) {
      button = MousePress::Middle;
      bit = input_types::MouseButtonSet::MIDDLE;
    } else if (code != 0x110) {
      // Other buttons give no event and do not enter the set of held buttons.
      continue;
    }
    // The set changes before the event is sent, so a press lists its own button as held and a
    // release no longer does.
    if (pressed) {
      mouse_buttons.insert(bit);
    } else {
      mouse_buttons.remove(bit);
    }
    mouse(pressed ? MouseEventKind::press(button) : MouseEventKind::release(button), time_ms);
  }
  if (pending.scroll_horizontal != 0) {
    // The accumulator belongs to the window and outlives this call; a scroll that yields zero
    // steps sends no event.
    if (auto steps = scroll_horizontal.add(pending.scroll_horizontal, factor); steps != 0) {
      mouse(MouseEventKind::horz_wheel(steps), std::nullopt);
    }
  }
  if (pending.scroll_vertical != 0) {
    if (auto steps = scroll_vertical.add(pending.scroll_vertical, factor); steps != 0) {
      mouse(MouseEventKind::vert_wheel(steps), std::nullopt);
    }
  }
  // Sent last, so that motion and clicks from the same batch reach the GUI before the leave.
  if (pending.left) events.dispatch(event::MouseLeave{});
}

// Returns once the window has been configured, blocking on roundtrips until then. It needs the
// connection of the current thread.
errors::Result<NativeWindow> WaylandWindow::new_window(std::string_view class_name,
                                                       std::string_view title,
                                                       const ResolvedGeometry& geometry,
                                                       WindowEventCallback callback,
                                                       WindowConfigHandle config) {
  auto c = std::dynamic_pointer_cast<WaylandConnection>(Connection::get());
  if (!c) return errors::fail("new_window: no Wayland connection on this thread");
  const std::uint64_t id = c->take_window_id();
  // The geometry is in pixels at the connection's default dpi, that of the
  // scale the window is expected to have: the compositor takes surface
  // units, and the size it first learns is the one it keeps for the window
  // (a floating window comes back to it).
  const std::int32_t scale = c->expected_window_scale();
  WindowEventSender events(std::move(callback));
  events.set_window(NativeWindow::wayland(id));
  // Pixels become surface units here: 1600 pixels at an expected scale of 2 are 800 units.
  auto window = std::make_shared<WaylandWindowInner>(id, c, std::move(events), std::move(config),
                                                     surface_units(geometry.width, scale),
                                                     surface_units(geometry.height, scale), scale);
  window->title = std::string(title);
  // On failure the window is not registered yet, so returning drops the last reference and its
  // destructor frees what was made.
  if (auto made = window->create_surface(class_name); !made) {
    return std::unexpected(std::move(made.error()).add_context("making the Wayland window"));
  }
  // Registered before the wait, so that the connection can find it by id while events are
  // dispatched.
  c->register_window(id, window);
  // The first configure says how large the window may be before it draws.
  while (!window->configured) {
    // One roundtrip need not bring the configure, hence the loop. If the connection fails, the
    // registration is undone so that no half-made window remains in the table.
    if (auto r = c->roundtrip(); !r) {
      c->unregister_window(id);
      return std::unexpected(std::move(r.error()).add_context("waiting for the first configure"));
    }
  }
  return NativeWindow::wayland(id);
}

}  // namespace window::wayland
