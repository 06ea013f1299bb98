// The compositor's outputs and the screens the GUI places windows on: each
// wl_output (with its xdg-output name where the compositor has that) is
// followed as it describes itself, and `screens` reads them.

#include <wayland-client.h>

#include <algorithm>
#include <optional>

#include "logging/log.h"
#include "window/common/window-config.h"
#include "window/log-targets.h"
#include "window/wayland/wayland-connection.h"
#include "window/wayland/wayland-window.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace window::wayland {

namespace {

// `data` is the address of an OutputInfo owned by a unique_ptr in `outputs`. It stays the same
// while that vector grows or shrinks, and is valid until global_removed erases the entry.
OutputInfo& info(void* data) { return *static_cast<OutputInfo*>(data); }

void output_geometry(void* data, wl_output*, std::int32_t x, std::int32_t y,
                     std::int32_t physical_width, std::int32_t physical_height, std::int32_t,
                     const char* make, const char* model, std::int32_t) {
  OutputInfo& o = info(data);
  o.x = x;
  o.y = y;
  o.physical_width = physical_width;
  o.physical_height = physical_height;
  o.make = make != nullptr ? make : "";
  o.model = model != nullptr ? model : "";
}
void output_mode(void* data, wl_output*, std::uint32_t flags, std::int32_t width,
                 std::int32_t height, std::int32_t refresh) {
  // An output may list several modes, and only the current one counts. Of 1920x1080 marked current
  // and 1280x720 not, just the first is stored.
  if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  info(data).current_mode = std::pair{width, height};
  info(data).refresh_mhz = refresh;
}
void output_done(void* data, wl_output*) {
  OutputInfo& o = info(data);
  // Read before `ready` is set below, so the first Done counts as a new output and each later one
  // as an update.
  const bool update = o.ready;
  if (update) {
    logging::trace(kWaylandStateLogTarget, "update output: OutputHandler");
  } else {
    logging::trace(kWaylandStateLogTarget, "new output: OutputHandler");
  }
  // Until now the output was only half described; screens_from_outputs and shared_output_scale
  // skip it while this is false.
  o.ready = true;
  // Perhaps a new scale, of an output windows are on.
  if (update && o.owner != nullptr) {
    // Asks all windows, not only those on this output. The loop walks the live container, so
    // follow_output_scale must not open or close windows.
    for (const auto& [id, window] : o.owner->state().windows) window->follow_output_scale();
  }
}
void output_scale(void* data, wl_output*, std::int32_t factor) { info(data).scale = factor; }
// Overwrites whatever xdg_name stored, so wl_output's name wins in either order of arrival.
void output_name(void* data, wl_output*, const char* name) { info(data).name = name; }
// Ignored, but the entry is needed: the library aborts on an event whose handler is null.
void output_description(void*, wl_output*, const char*) {}

const wl_output_listener kOutputListener = {output_geometry, output_mode,  output_done,
                                            output_scale,    output_name, output_description};

void xdg_logical_position(void*, zxdg_output_v1*, std::int32_t, std::int32_t) {}
void xdg_logical_size(void*, zxdg_output_v1*, std::int32_t, std::int32_t) {}
void xdg_done(void*, zxdg_output_v1*) {}
void xdg_name(void* data, zxdg_output_v1*, const char* name) {
  // wl_output's own name (version 4) wins when both are given.
  if (info(data).name.empty()) info(data).name = name;
}
void xdg_description(void*, zxdg_output_v1*, const char*) {}

const zxdg_output_v1_listener kXdgOutputListener = {xdg_logical_position, xdg_logical_size,
                                                    xdg_done, xdg_name, xdg_description};

}  // namespace

void WaylandConnection::add_output(std::uint32_t global_name, std::uint32_t version) {
  auto o = std::make_unique<OutputInfo>();
  o->owner = this;
  o->global_name = global_name;
  o->output = static_cast<wl_output*>(
      wl_registry_bind(state_->registry, global_name, &wl_output_interface, version));
  // The address is handed out before the move into `outputs`; moving the unique_ptr leaves the
  // object where it is.
  wl_output_add_listener(o->output, &kOutputListener, o.get());
  // An output added before the xdg-output manager is bound gets no xdg_output in this call, and
  // then its name comes from wl_output alone.
  if (state_->xdg_output_manager != nullptr) {
    o->xdg_output = zxdg_output_manager_v1_get_xdg_output(state_->xdg_output_manager, o->output);
    zxdg_output_v1_add_listener(o->xdg_output, &kXdgOutputListener, o.get());
  }
  state_->outputs.push_back(std::move(o));
}

void WaylandConnection::global_removed(std::uint32_t global_name) {
  auto& outputs = state_->outputs;
  // The name may belong to any kind of global; if no output has it, the loop ends without effect.
  for (auto it = outputs.begin(); it != outputs.end(); ++it) {
    if ((*it)->global_name != global_name) continue;
    logging::trace(kWaylandStateLogTarget, "output destroyed: OutputHandler");
    // Both proxies go before the erase, since their listeners point at the OutputInfo it frees.
    if ((*it)->xdg_output != nullptr) zxdg_output_v1_destroy((*it)->xdg_output);
    wl_output_destroy((*it)->output);
    outputs.erase(it);
    return;
  }
}

errors::Result<Screens> WaylandConnection::screens() {
  logging::trace(kWaylandConnectionLogTarget, "Getting screens for wayland connection");
  if (auto from_heads = screens_from_output_manager()) return std::move(*from_heads);
  std::vector<const OutputInfo*> outputs;
  for (const auto& o : state_->outputs) outputs.push_back(o.get());
  return screens_from_outputs(outputs, current_window_config()->dpi);
}

std::int32_t WaylandConnection::expected_window_scale() const {
  std::vector<const OutputInfo*> outputs;
  for (const auto& o : state_->outputs) outputs.push_back(o.get());
  return shared_output_scale(outputs);
}

std::int32_t shared_output_scale(const std::vector<const OutputInfo*>& outputs) {
  std::optional<std::int32_t> shared;
  for (const OutputInfo* o : outputs) {
    if (!o->ready) continue;
    // Scales 2 and 2 give 2; 1 and 2 give 1, as does having no ready output. The maximum below
    // lifts a scale of 0 or less to 1.
    if (shared && *shared != o->scale) return 1;
    shared = o->scale;
  }
  return std::max(shared.value_or(1), 1);
}

errors::Result<Screens> screens_from_outputs(const std::vector<const OutputInfo*>& outputs,
                                             std::optional<double> configured_dpi) {
  Screens screens;
  for (const OutputInfo* o : outputs) {
    if (!o->ready) continue;
    ScreenInfo screen;
    screen.name = !o->name.empty() ? o->name : fmt::format("{} {}", o->model, o->make);
    const auto [width, height] =
        o->current_mode.value_or(std::pair{o->physical_width, o->physical_height});
    screen.rect = {o->x, o->y, width, height};
    screen.scale = static_cast<double>(o->scale);
    // A configured DPI applies to every screen whatever its scale. Without one, 96 is multiplied
    // by the scale: scale 2 gives 192.
    screen.effective_dpi = configured_dpi.value_or(static_cast<double>(o->scale) * 96.0);
    add_screen(screens, std::move(screen));
  }
  // Reached with no outputs, or with none ready yet. The caller gets an error instead of an empty
  // set, and choose_main_screen never sees one.
  if (screens.by_name.empty()) return errors::fail("no screens were found");
  choose_main_screen(screens);
  return screens;
}

}  // namespace window::wayland
