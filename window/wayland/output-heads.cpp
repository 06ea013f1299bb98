/*
 * Turns head and mode records into a screen list. screens_from_heads adds each usable head through
 * add_screen, which also grows the span, and finally picks the main screen.
 */
#include "window/wayland/output-heads.h"

namespace window::wayland {

void set_head_enabled(HeadInfo& head, bool enabled) {
  head.enabled = enabled;
  if (!enabled) head.current_mode_id.reset();
}

std::optional<Screens> screens_from_heads(const std::map<std::uint32_t, HeadInfo>& heads,
                                          const std::map<std::uint32_t, ModeInfo>& modes,
                                          std::optional<double> configured_dpi) {
  Screens screens;
  for (const auto& [id, head] : heads) {
    if (!head.current_mode_id) continue;
    auto mode = modes.find(*head.current_mode_id);
    // A head may name a mode that is not in the map; it is skipped rather than given a made-up
    // size.
    if (mode == modes.end()) continue;
    ScreenInfo screen;
    screen.name = head.name;
    screen.rect = {head.x, head.y, mode->second.width, mode->second.height};
    screen.scale = head.scale;
    screen.effective_dpi = configured_dpi.value_or(head.scale * 96.0);
    add_screen(screens, std::move(screen));
  }
  // choose_main_screen dereferences its pick, so an empty list must leave before it.
  if (screens.by_name.empty()) return std::nullopt;
  choose_main_screen(screens);
  return screens;
}

void add_screen(Screens& screens, ScreenInfo screen) {
  if (screen.rect.width > 0 && screen.rect.height > 0) {
    const bool empty = screens.virtual_rect.width <= 0 || screens.virtual_rect.height <= 0;
    // The first area replaces the empty span; uniting with it could pull in the origin.
    screens.virtual_rect = empty ? screen.rect : union_rect(screens.virtual_rect, screen.rect);
  }
  // Copied out first, because the whole record is moved into the map under this key.
  std::string name = screen.name;
  screens.by_name.insert_or_assign(std::move(name), std::move(screen));
}

void choose_main_screen(Screens& screens) {
  const ScreenInfo* main = screen_nearest_origin(screens.by_name);
  screens.main = *main;
  screens.active = *main;
}

}  // namespace window::wayland
