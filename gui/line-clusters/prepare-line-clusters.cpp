// Cluster preparation: style, colours, blinking, decoration, shaping.

#include "gui/line-clusters/prepare-line-clusters.h"

#include "gui/cell-colors/linear-color.h"
#include "gui/line-clusters/cell-color.h"
#include "gui/line-clusters/line-layout.h"

namespace gui::line_clusters {
namespace {

using color::LinearRgba;

// Holds what look_of works out for one set of cell attributes. prepare_line_clusters keeps the
// latest one and copies it into each item, working out a new one only when a cluster's attributes
// differ from those of the cluster before it.
struct ClusterLook {
  config::TextStyle style;
  window::bitmaps::TextureRect decoration;
  bool decorated = false;
  LinearRgba text;
  LinearRgba back;
  LinearRgba underline;
};

// Text moves towards the background as the blink fades.
void apply_blink(ClusterWindow& w, cell::Blink blink, LinearRgba& text, const LinearRgba& back,
                 std::optional<Instant>& wake) {
  std::uint64_t rate = 0;
  color_ease::ColorEase* ease = nullptr;
  if (blink == cell::Blink::Slow) {
    rate = w.config.text_blink_rate;
    ease = &w.blink;
  } else if (blink == cell::Blink::Rapid) {
    rate = w.config.text_blink_rate_rapid;
    ease = &w.rapid_blink;
  }
  // Text that does not blink, or whose rate is zero, keeps its colour and sets no wake time, so it
  // gives the cache entry no expiry.
  if (ease == nullptr || rate == 0) return;
  auto step = ease->intensity(w.now, w.config.animation_fps);
  // Without a current intensity the ease is started at now and asked again. The ease belongs to
  // the window, so all clusters of one blink speed share its start time and move in step.
  if (!step) {
    ease->start = w.now;
    step = ease->intensity(w.now, w.config.animation_fps);
  }
  if (!step) return;
  // An intensity of 1 leaves the text colour as it is, 0 gives the background colour. With text.r
  // 0.8, back.r 0.2 and intensity 0.25 the result is 0.2 + 0.6 * 0.25 = 0.35.
  const float i = step->intensity;
  text.r = back.r + (text.r - back.r) * i;
  text.g = back.g + (text.g - back.g) * i;
  text.b = back.b + (text.b - back.b) * i;
  text.a = back.a;
  // The line keeps the earliest change among its blinking clusters, which becomes the cache
  // entry's expiry; the window's deadline is lowered separately so that a frame is drawn by then.
  if (!wake || step->next_frame < *wake) wake = step->next_frame;
  w.next_frame.lower_to(step->next_frame);
}

render::RenderResult<ClusterLook> look_of(ClusterWindow& w, const ClusterLine& line,
                                          const cell::CellAttributes& attrs, bool& hover_sensitive,
                                          std::optional<Instant>& wake) {
  ClusterLook look;
  look.style = font::loaded::FontConfiguration::match_style(*w.shaping.fonts.config(), attrs);

  bool highlighted = false;
  if (attrs.hyperlink()) {
    // Set but never cleared here, so one linked cluster marks the whole line.
    hover_sensitive = true;
    highlighted = w.highlighted_link && attrs.hyperlink() == w.highlighted_link;
  }

  auto sprite = w.shaping.glyphs.decoration_sprite(highlighted, attrs.strikethrough(),
                                                   attrs.underline(), attrs.overline(),
                                                   w.shaping.metrics);
  if (!sprite) return std::unexpected(std::move(sprite.error()));
  look.decoration = sprite->texture_coords();
  // A highlighted link counts as underlined even when its cells ask for no underline.
  const bool underlined = attrs.underline() != cell::Underline::None || (highlighted && attrs.hyperlink());
  look.decorated = underlined || attrs.strikethrough() || attrs.overline();

  const config::BoldBrightenMode bold = w.config.bold_brightens_ansi_colors;
  LinearRgba back = resolve_cell_bg_color(attrs.background(), line.palette);
  LinearRgba text = resolve_cell_fg_color(attrs, attrs.foreground(), line.palette, bold, look.style);
  bool back_is_default = attrs.background().is_default();
  // Cell reverse on a reversed line cancels out, so the colours swap only when exactly one is set.
  // After a swap the background is a text colour, which must stay visible in a transparent window,
  // hence back_is_default is cleared.
  if (attrs.reverse() != line.reverse_video) {
    std::swap(text, back);
    back_is_default = false;
  }
  // Runs after the swap so that the text fades into the background really shown behind it.
  apply_blink(w, attrs.blink(), text, back, wake);

  const cell::ColorAttribute underline_color = attrs.underline_color();
  // A default underline takes the swapped and faded text colour, so it blinks along with the text;
  // an underline colour of its own does neither.
  look.underline = underline_color.is_default()
                       ? text
                       : resolve_cell_fg_color(attrs, underline_color, line.palette, bold, look.style);
  back.a = back_is_default && line.transparent_window ? 0.0f : w.config.text_background_opacity;
  look.text = text;
  look.back = back;
  return look;
}

}  // namespace

render::RenderResult<PreparedLine> prepare_line_clusters(ClusterWindow& w, const ClusterLine& line) {
  if (line.key) {
    if (LineShapeEntry* hit = w.cache.get(*line.key)) {
      if (entry_usable(*hit, w.highlighted_link, w.now)) {
        // A hit skips apply_blink, so the stored expiry has to lower the deadline again, or
        // nothing here would ask for the frame of the next blink change.
        w.next_frame.lower_to(hit->expiry);
        return PreparedLine{hit->items, hit->hover_sensitive};
      }
    }
  }

  const auto hint = bidi_hint(line.line.bits());
  std::vector<surface::CellCluster> clusters;
  if (line.key && line.key->composing) {
    // The composed text is laid over a copy because the line itself is only borrowed as const.
    surface::Line copy = line.line;
    cell::CellAttributes attrs;
    if (const auto& fg = w.config.resolved_palette.compose_fg) {
      attrs.set_foreground(cell::ColorAttribute::true_color_with_default_fallback(fg->color));
    }
    copy.overlay_text_with_attribute(line.key->composing->first, line.key->composing->second,
                                     attrs, copy.seqno());
    clusters = copy.cluster(hint);
  } else {
    clusters = line.line.cluster(hint);
  }

  bool hover_sensitive = false;
  std::optional<Instant> wake;
  auto items = std::make_shared<std::vector<ClusterRenderItem>>();
  items->reserve(clusters.size());
  std::optional<ClusterLook> look;
  const cell::CellAttributes* previous = nullptr;
  float x = 0;
  for (surface::CellCluster& cluster : clusters) {
    if (previous == nullptr || !(cluster.attrs == *previous)) {
      auto next = look_of(w, line, cluster.attrs, hover_sensitive, wake);
      if (!next) return std::unexpected(std::move(next.error()));
      look = std::move(*next);
    }
    auto shaped = shaping::cached_cluster_shape(w.shaping, look->style, cluster);
    if (!shaped) return std::unexpected(std::move(shaped.error()));
    // Advances are summed in double and narrowed once per cluster, which keeps rounding errors
    // from building up glyph by glyph.
    double width = 0;
    for (const shaping::ShapedInfo& s : **shaped) width += s.glyph->x_advance;

    ClusterRenderItem item;
    item.shaped = std::move(*shaped);
    item.decoration = look->decoration;
    item.decorated = look->decorated;
    item.text_color = look->text;
    item.back_color = look->back;
    item.underline_color = look->underline;
    item.x = x;
    item.pixel_width = static_cast<float>(width);
    x += item.pixel_width;
    item.cluster = std::move(cluster);
    items->push_back(std::move(item));
    // Points at the attributes inside the stored item, because the loop's cluster has been moved
    // from by now.
    previous = &items->back().cluster.attrs;
  }

  PreparedLine out{std::move(items), hover_sensitive};
  if (line.key) {
    // Reached only when every cluster succeeded, so a failed line is not cached. The highlighted
    // link is recorded only for a line with links, since the look of others does not depend on it.
    // The cache and the caller share the same items.
    w.cache.put(*line.key, LineShapeEntry{wake, out.items,
                                          hover_sensitive ? w.highlighted_link : nullptr,
                                          hover_sensitive});
  }
  return out;
}

}  // namespace gui::line_clusters
