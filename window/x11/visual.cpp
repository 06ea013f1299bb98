/*
 * Picks the visual a window is created with. screen_depths copies the screen's nested XCB lists
 * into vectors, choose_visual selects from them without needing a connection, and visual_log_text
 * describes the choice.
 */
#include "window/x11/visual.h"

#include <algorithm>

#include <fmt/format.h>

namespace window::x11 {

std::vector<DepthVisuals> screen_depths(const xcb_screen_t& screen) {
  std::vector<DepthVisuals> out;
  for (auto d = xcb_screen_allowed_depths_iterator(&screen); d.rem > 0; xcb_depth_next(&d)) {
    DepthVisuals depth{d.data->depth, {}};
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
      depth.visuals.push_back(*v.data);
    }
    out.push_back(std::move(depth));
  }
  return out;
}

errors::Result<VisualChoice> choose_visual(std::span<const DepthVisuals> depths) {
  std::vector<VisualChoice> candidates;
  for (const DepthVisuals& d : depths) {
    if (d.depth != 24 && d.depth != 32) continue;
    for (const xcb_visualtype_t& v : d.visuals) {
      // Visuals of other classes, or with fewer than 8 bits per colour value, are passed over even
      // if nothing else is left.
      if (v._class == XCB_VISUAL_CLASS_TRUE_COLOR && v.bits_per_rgb_value >= 8) {
        candidates.push_back({d.depth, v});
      }
    }
  }
  if (candidates.empty())
    return errors::fail("no suitable visuals of depth 24 or 32 are available");
  // Depth 32 goes before 24. The stable sort keeps the screen's order within a depth, so the first
  // listed match wins.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const VisualChoice& a, const VisualChoice& b) { return a.depth > b.depth; });
  return candidates.front();
}

std::string visual_log_text(const VisualChoice& c) {
  // The class is fixed text because choose_visual accepts only TrueColor.
  return fmt::format(
      "picked depth {} visual id:0x{:x}, class:TrueColor, bits_per_rgb_value:{}, colormap "
      "entries:{}, masks: r=0x{:x},g=0x{:x},b=0x{:x}",
      c.depth, c.visual.visual_id, c.visual.bits_per_rgb_value, c.visual.colormap_entries,
      c.visual.red_mask, c.visual.green_mask, c.visual.blue_mask);
}

}  // namespace window::x11
