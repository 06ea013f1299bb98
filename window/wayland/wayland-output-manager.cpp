// wlroots' output manager, bound when the configuration enables it: the
// heads (monitors) it announces and their modes are recorded as they
// describe themselves, and `screens` prefers them to the wl_outputs. Heads
// and modes come on the manager's queue; each carries the state as its
// listeners' data.

#include <wayland-client.h>

#include "logging/log.h"
#include "window/common/window-config.h"
#include "window/log-targets.h"
#include "window/wayland/wayland-connection.h"
#include "wlr-output-management-unstable-v1-client-protocol.h"

namespace window::wayland {

namespace {

// The manager, its heads and their modes are all registered with the same OutputManagerState as
// listener data, so one unchecked cast serves every handler here. A listener added with any other
// pointer would be misread.
OutputManagerState& manager_state(void* data) { return *static_cast<OutputManagerState*>(data); }

// Generated protocol types are wl_proxy objects underneath, so one cast covers heads and modes
// alike.
std::uint32_t object_id(void* proxy) { return wl_proxy_get_id(static_cast<wl_proxy*>(proxy)); }

// The head's record, made with the defaults by its first event.
HeadInfo& head_record(OutputManagerState::Inner& inner, zwlr_output_head_v1* head) {
  const std::uint32_t id = object_id(head);
  // try_emplace leaves an existing record as it is, so later events add to what earlier ones
  // wrote, and only a new record needs its id set.
  auto [it, made] = inner.head_info.try_emplace(id);
  if (made) it->second.id = id;
  return it->second;
}

ModeInfo& mode_record(OutputManagerState::Inner& inner, zwlr_output_mode_v1* mode) {
  const std::uint32_t id = object_id(mode);
  auto [it, made] = inner.mode_info.try_emplace(id);
  if (made) it->second.id = id;
  return it->second;
}

// One head event: logged, then `change` applied to the head's record.
template <typename Change>
void handle_zwlr_head_event(void* data, zwlr_output_head_v1* head, std::string_view event,
                            Change&& change) {
  logging::debug(kWaylandOutputLogTarget, "handle_zwlr_head_event {}", event);
  OutputManagerState& state = manager_state(data);
  // Held over both the lookup and the change, so a reader that takes the same lock sees one
  // event's fields together, such as a width with its height. `change` runs under it and should
  // only touch the records it is given.
  std::lock_guard lock(state.mutex);
  change(state.inner, head_record(state.inner, head));
}

template <typename Change>
void handle_zwlr_mode_event(void* data, zwlr_output_mode_v1* mode, std::string_view event,
                            Change&& change) {
  logging::debug(kWaylandOutputLogTarget, "handle_zwlr_mode_event {}", event);
  OutputManagerState& state = manager_state(data);
  std::lock_guard lock(state.mutex);
  change(state.inner, mode_record(state.inner, mode));
}

// A std::string may not be built from a null pointer, so null becomes empty text here.
std::string text_of(const char* text) { return text != nullptr ? text : ""; }

void zwlr_mode_size(void* data, zwlr_output_mode_v1* mode, std::int32_t width, std::int32_t height) {
  handle_zwlr_mode_event(data, mode, fmt::format("Size {{ width: {}, height: {} }}", width, height),
                         [&](OutputManagerState::Inner&, ModeInfo& info) {
                           info.width = width;
                           info.height = height;
                         });
}
// The rate is in millihertz and is stored unconverted: 60 Hz arrives as 60000.
void zwlr_mode_refresh(void* data, zwlr_output_mode_v1* mode, std::int32_t refresh) {
  handle_zwlr_mode_event(data, mode, fmt::format("Refresh {{ refresh: {} }}", refresh),
                         [&](OutputManagerState::Inner&, ModeInfo& info) { info.refresh = refresh; });
}
void zwlr_mode_preferred(void* data, zwlr_output_mode_v1* mode) {
  handle_zwlr_mode_event(data, mode, "Preferred",
                         [](OutputManagerState::Inner&, ModeInfo& info) { info.preferred = true; });
}
void zwlr_mode_finished(void* data, zwlr_output_mode_v1* mode) {
  handle_zwlr_mode_event(data, mode, "Finished", [&](OutputManagerState::Inner& inner, ModeInfo& info) {
    // Copied first, because `info` lives inside the map and is gone after the erase.
    const std::uint32_t id = info.id;
    inner.mode_info.erase(id);
    // The proxy is forgotten as well, or release_output_manager would destroy it a second time.
    inner.modes.erase(id);
  });
  // Destroyed last, since the call above still reads the proxy's id to find the record.
  zwlr_output_mode_v1_destroy(mode);
}
// Filled by position, in the protocol's event order. Preferred and finished have the same
// signature, so swapping them would compile and then erase modes that are merely preferred.
const zwlr_output_mode_v1_listener kZwlrModeListener = {zwlr_mode_size, zwlr_mode_refresh,
                                                        zwlr_mode_preferred, zwlr_mode_finished};

void zwlr_head_name(void* data, zwlr_output_head_v1* head, const char* name) {
  handle_zwlr_head_event(data, head, fmt::format("Name {{ name: {:?} }}", text_of(name)),
                         [&](OutputManagerState::Inner&, HeadInfo& info) { info.name = text_of(name); });
}
void zwlr_head_description(void* data, zwlr_output_head_v1* head, const char* text) {
  handle_zwlr_head_event(
      data, head, fmt::format("Description {{ description: {:?} }}", text_of(text)),
      [&](OutputManagerState::Inner&, HeadInfo& info) { info.description = text_of(text); });
}
void zwlr_head_physical_size(void* data, zwlr_output_head_v1* head, std::int32_t width,
                             std::int32_t height) {
  handle_zwlr_head_event(data, head,
                         fmt::format("PhysicalSize {{ width: {}, height: {} }}", width, height),
                         [&](OutputManagerState::Inner&, HeadInfo& info) {
                           info.physical_width = width;
                           info.physical_height = height;
                         });
}
void zwlr_head_mode(void* data, zwlr_output_head_v1* head, zwlr_output_mode_v1* mode) {
  const std::uint32_t id = object_id(mode);
  // The event creates the mode object, and the mode's own events follow it. The listener has to be
  // attached in this handler, as events dispatched to a proxy without one are dropped.
  zwlr_output_mode_v1_add_listener(mode, &kZwlrModeListener, data);
  handle_zwlr_head_event(data, head, fmt::format("Mode {{ mode: zwlr_output_mode_v1@{} }}", id),
                         [&](OutputManagerState::Inner& inner, HeadInfo& info) {
                           // With mode id 7, 7 joins the head's list and modes[7] holds the proxy
                           // for release; mode_info[7] appears with the mode's first own event.
                           info.mode_ids.push_back(id);
                           inner.modes[id] = mode;
                         });
}
void zwlr_head_enabled(void* data, zwlr_output_head_v1* head, std::int32_t enabled) {
  handle_zwlr_head_event(data, head, fmt::format("Enabled {{ enabled: {} }}", enabled),
                         [&](OutputManagerState::Inner&, HeadInfo& info) {
                           set_head_enabled(info, enabled != 0);
                         });
}
void zwlr_head_current_mode(void* data, zwlr_output_head_v1* head, zwlr_output_mode_v1* mode) {
  // This names a mode that an earlier Mode event introduced, so it gets no second listener, and
  // only its id is kept.
  const std::uint32_t id = object_id(mode);
  handle_zwlr_head_event(
      data, head, fmt::format("CurrentMode {{ mode: zwlr_output_mode_v1@{} }}", id),
      [&](OutputManagerState::Inner&, HeadInfo& info) { info.current_mode_id = id; });
}
void zwlr_head_position(void* data, zwlr_output_head_v1* head, std::int32_t x, std::int32_t y) {
  handle_zwlr_head_event(data, head, fmt::format("Position {{ x: {}, y: {} }}", x, y),
                         [&](OutputManagerState::Inner&, HeadInfo& info) {
                           info.x = x;
                           info.y = y;
                         });
}
void zwlr_head_transform(void* data, zwlr_output_head_v1* head, std::int32_t transform) {
  handle_zwlr_head_event(data, head, fmt::format("Transform {{ transform: {} }}", transform),
                         [&](OutputManagerState::Inner&, HeadInfo& info) {
                           // Values outside 0 to 7 are not transforms this code knows. A 3 (270
                           // degrees) is stored as 3, while an 8 clears the field, even if an
                           // earlier value was known.
                           const bool known = transform >= WL_OUTPUT_TRANSFORM_NORMAL &&
                                              transform <= WL_OUTPUT_TRANSFORM_FLIPPED_270;
                           info.transform = known ? std::optional(transform) : std::nullopt;
                         });
}
void zwlr_head_scale(void* data, zwlr_output_head_v1* head, wl_fixed_t scale) {
  // Wayland's fixed-point numbers carry 8 fraction bits: 384 is 384 / 256 = 1.5. Fractional scales
  // survive here, unlike in the whole-number scale of wl_output.
  const double value = wl_fixed_to_double(scale);
  handle_zwlr_head_event(data, head, fmt::format("Scale {{ scale: {} }}", value),
                         [&](OutputManagerState::Inner&, HeadInfo& info) { info.scale = value; });
}
void zwlr_head_finished(void* data, zwlr_output_head_v1* head) {
  handle_zwlr_head_event(data, head, "Finished", [](OutputManagerState::Inner& inner, HeadInfo& info) {
    // The copied id outlives the record, and `info` may not be used after the second erase. The
    // head's modes stay, as each has its own Finished event.
    const std::uint32_t id = info.id;
    logging::debug(kWaylandOutputLogTarget, "remove head with id {}", id);
    inner.heads.erase(id);
    inner.head_info.erase(id);
  });
  zwlr_output_head_v1_destroy(head);
}
// Make, model and serial number joined the protocol in its version 2. With an older manager these
// events never come and the fields keep their defaults.
void zwlr_head_make(void* data, zwlr_output_head_v1* head, const char* text) {
  handle_zwlr_head_event(data, head, fmt::format("Make {{ make: {:?} }}", text_of(text)),
                         [&](OutputManagerState::Inner&, HeadInfo& info) { info.make = text_of(text); });
}
void zwlr_head_model(void* data, zwlr_output_head_v1* head, const char* text) {
  handle_zwlr_head_event(data, head, fmt::format("Model {{ model: {:?} }}", text_of(text)),
                         [&](OutputManagerState::Inner&, HeadInfo& info) { info.model = text_of(text); });
}
void zwlr_head_serial_number(void* data, zwlr_output_head_v1* head, const char* text) {
  handle_zwlr_head_event(
      data, head, fmt::format("SerialNumber {{ serial_number: {:?} }}", text_of(text)),
      [&](OutputManagerState::Inner&, HeadInfo& info) { info.serial_number = text_of(text); });
}
// The order must match the protocol's, as the library calls entries by event number. Name,
// description, make, model and serial number share one signature, so the compiler won't notice if
// two are exchanged.
const zwlr_output_head_v1_listener kZwlrHeadListener = {
    zwlr_head_name,     zwlr_head_description, zwlr_head_physical_size, zwlr_head_mode,
    zwlr_head_enabled,  zwlr_head_current_mode, zwlr_head_position,     zwlr_head_transform,
    zwlr_head_scale,    zwlr_head_finished,     zwlr_head_make,         zwlr_head_model,
    zwlr_head_serial_number};

void handle_zwlr_output_event(void* data, std::string_view event) {
  logging::debug(kWaylandOutputLogTarget, "handle_zwlr_output_event {}", event);
  (void)data;
}
void zwlr_manager_head(void* data, zwlr_output_manager_v1*, zwlr_output_head_v1* head) {
  const std::uint32_t id = object_id(head);
  handle_zwlr_output_event(data, fmt::format("Head {{ head: zwlr_output_head_v1@{} }}", id));
  // Attached before the head's first event can be dispatched, with the same `data`, through which
  // the head's modes get the shared state too.
  zwlr_output_head_v1_add_listener(head, &kZwlrHeadListener, data);
  OutputManagerState& state = manager_state(data);
  std::lock_guard lock(state.mutex);
  // Only the proxy is kept, for release; the record in head_info is made by the head's first
  // event.
  state.inner.heads[id] = head;
}
// Records are changed as each event arrives, so the end of a batch has nothing left to apply, and
// the serial is logged but not kept.
void zwlr_manager_done(void* data, zwlr_output_manager_v1*, std::uint32_t serial) {
  handle_zwlr_output_event(data, fmt::format("Done {{ serial: {} }}", serial));
}
void zwlr_manager_finished(void* data, zwlr_output_manager_v1*) {
  handle_zwlr_output_event(data, "Finished");
}
const zwlr_output_manager_v1_listener kZwlrManagerListener = {
    zwlr_manager_head, zwlr_manager_done, zwlr_manager_finished};

std::string zwlr_head_info_text(const std::map<std::uint32_t, HeadInfo>& heads) {
  std::string text = "{";
  for (const auto& [id, h] : heads) {
    if (text.size() > 1) text += ", ";
    text += fmt::format(
        "{}: HeadInfo {{ name: {:?}, enabled: {}, current_mode_id: {}, x: {}, y: {}, scale: {}, "
        "modes: {} }}",
        id, h.name, h.enabled, h.current_mode_id ? std::to_string(*h.current_mode_id) : "None",
        h.x, h.y, h.scale, h.mode_ids.size());
  }
  return text + "}";
}

}  // namespace

void WaylandConnection::watch_output_manager(zwlr_output_manager_v1* manager) {
  // The state exists before the listener is added, as its address becomes the listeners' data.
  // Calling this again would free a state that the earlier manager's proxies still point at.
  state_->output_manager = std::make_unique<OutputManagerState>();
  state_->output_manager->manager = manager;
  zwlr_output_manager_v1_add_listener(manager, &kZwlrManagerListener,
                                      state_->output_manager.get());
}

void WaylandConnection::release_output_manager() {
  if (!state_->output_manager) return;
  OutputManagerState& om = *state_->output_manager;
  std::lock_guard lock(om.mutex);
  // Proxies still listed are those that got no Finished event, since its handlers drop theirs.
  for (auto& [id, mode] : om.inner.modes) zwlr_output_mode_v1_destroy(mode);
  for (auto& [id, head] : om.inner.heads) zwlr_output_head_v1_destroy(head);
  om.inner = {};
  zwlr_output_manager_v1_destroy(om.manager);
  om.manager = nullptr;
}

std::optional<Screens> WaylandConnection::screens_from_output_manager() {
  // No manager was bound: an empty result tells `screens` to use the wl_outputs instead.
  if (!state_->output_manager) return std::nullopt;
  OutputManagerState& om = *state_->output_manager;
  // Held until the screens are built, because the maps are read in place and a head's event could
  // otherwise change them midway.
  std::lock_guard lock(om.mutex);
  const auto config = current_window_config();
  logging::debug(kWaylandOutputLogTarget, "zwlr_head_info: {}", zwlr_head_info_text(om.inner.head_info));
  return screens_from_heads(om.inner.head_info, om.inner.mode_info, config->dpi);
}

}  // namespace window::wayland
