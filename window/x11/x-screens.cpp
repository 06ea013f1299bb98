// The monitors of an X11 display through RandR: one screen per output that
// has a CRTC, its refresh rate from the current mode, its DPI from the
// configuration, and which one is main and which one shows the focused
// window.

#include <xcb/randr.h>

#include <cmath>
#include <limits>

#include "utf8/validate.h"
#include "window/common/window-config.h"
#include "window/x11/x-connection.h"
#include "window/x11/xcb-request.h"

namespace window::x11 {

// Divides the pixel clock by the pixels of one refresh, blanking included, and rounds up:
// 148500000 / (2200 × 1125) gives 60, and a 59.94 Hz mode with clock 148352000 gives 60 too.
std::optional<std::uint32_t> mode_max_fps(std::uint32_t dot_clock, std::uint16_t htotal,
                                          std::uint16_t vtotal, std::uint32_t mode_flags) {
  std::uint32_t v = vtotal;
  // Double scan draws each line twice, which halves the rate. Interlacing sends half the lines per
  // field, which doubles it.
  if ((mode_flags & XCB_RANDR_MODE_FLAG_DOUBLE_SCAN) != 0) v *= 2;
  auto lines = static_cast<std::uint16_t>(v);
  if ((mode_flags & XCB_RANDR_MODE_FLAG_INTERLACE) != 0) lines /= 2;
  // Tested after the halving, because an interlaced vtotal of 1 becomes 0 lines. None means the
  // rate cannot be computed, whereas a zero clock gives 0 below.
  if (htotal == 0 || lines == 0) return std::nullopt;
  const float rate = std::ceil(static_cast<float>(dot_clock) /
                               (static_cast<float>(htotal) * static_cast<float>(lines)));
  if (!(rate > 0)) return 0;
  // Converting a float beyond the integer's range is undefined, so the rate is capped before the
  // cast. As a float, the bound itself rounds to 2^32.
  if (rate >= 4294967295.0f) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(rate);
}

namespace {

// The rectangle of the window that has the input focus, in root coordinates.
errors::Result<ScreenRect> focus_rect(xcb_connection_t* x, xcb_window_t root) {
  auto focus = send_and_wait_request(x, xcb_get_input_focus(x), xcb_get_input_focus_reply,
                                     [] { return request_text("GetInputFocus", {}); });
  if (!focus)
    return std::unexpected(std::move(focus.error()).add_context("querying focused window"));
  // The focus may also be None or PointerRoot, the values 0 and 1, which are no windows. The
  // geometry request then fails and the caller keeps its fallback.
  const xcb_window_t window = (*focus)->focus;
  auto geometry =
      send_and_wait_request(x, xcb_get_geometry(x, window), xcb_get_geometry_reply, [&] {
        return request_text("GetGeometry", {{"drawable", window}});
      });
  if (!geometry)
    return std::unexpected(std::move(geometry.error()).add_context("querying geometry"));
  auto origin = send_and_wait_request(
      x, xcb_translate_coordinates(x, window, root, 0, 0), xcb_translate_coordinates_reply, [&] {
        return request_text(
            "TranslateCoordinates",
            {{"src_window", window}, {"dst_window", root}, {"src_x", 0}, {"src_y", 0}});
      });
  if (!origin) {
    return std::unexpected(std::move(origin.error()).add_context("querying root coordinates"));
  }
  return ScreenRect{(*origin)->dst_x, (*origin)->dst_y, (*geometry)->width, (*geometry)->height};
}

}  // namespace

// Lists the outputs, then asks for each one's details and CRTC in turn, waiting for every reply.
// The main and active screens are chosen once the list is complete.
errors::Result<Screens> XConnection::screens() {
  if (!has_randr_) return errors::fail("XRANDR is not available, cannot query screen geometry");
  const WindowConfigHandle config = current_window_config();
  xcb_connection_t* x = conn_;

  using Resources = XcbPtr<xcb_randr_get_screen_resources_reply_t>;
  // The current resources are cheap; a server that lists no outputs there is
  // asked for the full set.
  std::optional<XcbPtr<xcb_randr_get_screen_resources_current_reply_t>> current;
  // An error and an empty output list are treated alike: `current` stays empty and the full
  // request follows. Only a failure of that second request is returned.
  if (auto r = send_and_wait_request(
          x, xcb_randr_get_screen_resources_current(x, root_),
          xcb_randr_get_screen_resources_current_reply,
          [&] {
            return request_text("RandR GetScreenResourcesCurrent", {{"window", root_}});
          });
      r && xcb_randr_get_screen_resources_current_outputs_length(r->get()) > 0) {
    current = std::move(*r);
  }
  std::optional<Resources> full;
  if (!current) {
    auto r = send_and_wait_request(
        x, xcb_randr_get_screen_resources(x, root_), xcb_randr_get_screen_resources_reply, [&] {
          return request_text("RandR GetScreenResources", {{"window", root_}});
        });
    if (!r) return std::unexpected(std::move(r.error()).add_context("get_screen_resources"));
    full = std::move(*r);
  }
  // The two replies share their layout of outputs and modes.
  const xcb_timestamp_t config_timestamp =
      current ? (*current)->config_timestamp : (*full)->config_timestamp;
  // These arrays lie inside the reply, so `current` or `full` must stay alive until the loop over
  // the outputs is done.
  const xcb_randr_output_t* outputs =
      current ? xcb_randr_get_screen_resources_current_outputs(current->get())
              : xcb_randr_get_screen_resources_outputs(full->get());
  const int output_count =
      current ? xcb_randr_get_screen_resources_current_outputs_length(current->get())
              : xcb_randr_get_screen_resources_outputs_length(full->get());
  const xcb_randr_mode_info_t* modes =
      current ? xcb_randr_get_screen_resources_current_modes(current->get())
              : xcb_randr_get_screen_resources_modes(full->get());
  const int mode_count = current
                             ? xcb_randr_get_screen_resources_current_modes_length(current->get())
                             : xcb_randr_get_screen_resources_modes_length(full->get());

  Screens screens;
  std::optional<ScreenRect> virtual_rect;
  for (int i = 0; i < output_count; ++i) {
    const xcb_randr_output_t output = outputs[i];
    auto info = send_and_wait_request(
        x, xcb_randr_get_output_info(x, output, config_timestamp), xcb_randr_get_output_info_reply,
        [&] {
          return request_text("RandR GetOutputInfo",
                              {{"output", output}, {"config_timestamp", config_timestamp}});
        });
    // An output whose details cannot be read fails the whole query, while one without a CRTC is
    // merely left out.
    if (!info) return std::unexpected(std::move(info.error()).add_context("get_output_info"));
    const auto* name_bytes =
        reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info->get()));
    // The name comes as bytes with a length and no terminator, and need not be UTF-8. The repaired
    // text is the key for both the screen map and the configured DPI.
    const std::string name = utf8::replace_invalid(
        {name_bytes, static_cast<std::size_t>(xcb_randr_get_output_info_name_length(info->get()))});
    const xcb_randr_crtc_t crtc_id = (*info)->crtc;
    xcb_generic_error_t* error = nullptr;
    XcbPtr<xcb_randr_get_crtc_info_reply_t> crtc(xcb_randr_get_crtc_info_reply(
        x, xcb_randr_get_crtc_info(x, crtc_id, config_timestamp), &error));
    std::free(error);
    if (!crtc) continue;  // disconnected: no CRTC

    ScreenInfo screen;
    screen.name = name;
    // The CRTC names its mode only by id, so the timings are looked up in the shared list. If no
    // mode matches, max_fps keeps its initial value.
    for (int m = 0; m < mode_count; ++m) {
      if (modes[m].id != crtc->mode) continue;
      screen.max_fps =
          mode_max_fps(modes[m].dot_clock, modes[m].htotal, modes[m].vtotal, modes[m].mode_flags);
      break;
    }
    screen.rect = {crtc->x, crtc->y, crtc->width, crtc->height};
    // A CRTC of zero width or height is still listed as a screen but does not count towards the
    // virtual rectangle.
    if (crtc->width != 0 && crtc->height != 0) {
      virtual_rect = virtual_rect ? union_rect(*virtual_rect, screen.rect) : screen.rect;
    }
    // A DPI set for this screen's name wins over the general one, and the connection's default
    // applies when neither is set.
    if (auto it = config->dpi_by_screen.find(name); it != config->dpi_by_screen.end()) {
      screen.effective_dpi = it->second;
    } else {
      screen.effective_dpi = config->dpi.value_or(default_dpi_);
    }
    // Screens are keyed by name, so a second output with the same name would replace the first.
    screens.by_name[name] = std::move(screen);
  }
  // Past this point the map has at least one screen, which the dereference of the nearest screen
  // below relies on.
  if (screens.by_name.empty()) return errors::fail("no screens were found");
  // Empty when every listed CRTC had a zero width or height; the rectangle is then a default one.
  screens.virtual_rect = virtual_rect.value_or(ScreenRect{});
  screens.main = *screen_nearest_origin(screens.by_name);
  // Set first as the fallback. A failed focus query is not an error of this call, and a focused
  // window that no screen is found for leaves the main screen active.
  screens.active = screens.main;
  if (auto focus = focus_rect(x, root_)) {
    if (const ScreenInfo* active = screen_holding_most_of(screens.by_name, *focus)) {
      screens.active = *active;
    }
  }
  return screens;
}

}  // namespace window::x11
