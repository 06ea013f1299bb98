// Screen line rendering: backgrounds, decorations, selection, cursor, glyphs.

#include "gui/screen-line/render-screen-line.h"

#include <chrono>
#include <vector>

#include "cell/unicode-width.h"
#include "gui/cell-colors/linear-color.h"
#include "gui/line-clusters/cell-color.h"
#include "gui/screen-line/glyph-pieces.h"
#include "gui/screen-line/image-quad.h"
#include "gui/line-clusters/line-layout.h"
#include "gui/shaping/log-targets.h"
#include "gui/render/saturating-cast.h"
#include "logging/log.h"
#include "metrics/recorder.h"

namespace gui::screen_line {
namespace {

using render::HsvTransform;
using render::saturating_cast;

// Takes the error by value and moves it on, so the caller returns the same error with the failing
// step named.
render::RenderError with_context(render::RenderError error, std::string context) {
  return std::move(error).add_context(std::move(context));
}

void set_hsv(render::Quad& quad, const std::optional<HsvTransform>& hsv) { quad.set_hsv(hsv); }

// The cell range [start, end) in pixels, mirrored for right-to-left lines
// so that backgrounds and the cursor sit under their text.
struct Columns {
  // The line's left edge in window pixels. Results of left_of are window pixels too, so code that
  // sets quad positions itself still has to add the centre offset.
  float origin_x;
  float cw;
  float width_px;
  bool rtl;
  // Gives the left edge of `count` cells beginning at `start`. Mirrored, that edge belongs to the
  // last of these cells, which is why the count is needed: with origin 0, a width of 100 and cells
  // of 10, start 2 and count 3 give 100 - 20 - 30 = 50, against 20 unmirrored.
  float left_of(std::size_t start, std::size_t count) const {
    const float x = static_cast<float>(start) * cw;
    if (!rtl) return origin_x + x;
    return origin_x + width_px - x - static_cast<float>(count) * cw;
  }
};

}  // namespace

// Works in passes over one list of prepared clusters. Fill, backgrounds, decorations, selection,
// composition and cursors other than bars go to sub-layer 0, glyph pieces to sub-layer 1, bar
// cursors and images with a z index of 0 or more to sub-layer 2. The first lookup that fails ends
// the call with its error; quads allocated by then are not taken back here.
render::RenderResult<LineRenderResult> render_screen_line(LineWindow& window,
                                                          const LineRenderParams& p,
                                                          render::QuadAllocator& layers) {
  const surface::LineBits bits = p.line.bits();
  // Returns before anything is allocated or timed, and reports the line as not sensitive to
  // hovering.
  if (line_clusters::is_double_height_bottom(bits)) return LineRenderResult{false};

  const auto start_time = std::chrono::steady_clock::now();
  const config::Config& config = window.clusters.config;
  const line_clusters::LineScale scale = line_clusters::line_scale(bits);
  // Cell size on the screen, with the line's scale applied. The metrics themselves stay unscaled,
  // so values taken from them later need the scale again.
  const float cw = static_cast<float>(p.metrics.cell_size.width) * scale.width;
  const float ch = static_cast<float>(p.metrics.cell_size.height) * scale.height;
  // Absent for an active pane; otherwise the configured inactive-pane transform, which is put on
  // each quad of the line.
  std::optional<HsvTransform> hsv;
  if (!p.is_active) {
    hsv = HsvTransform{config.inactive_pane_hsb.hue, config.inactive_pane_hsb.saturation,
                       config.inactive_pane_hsb.brightness};
  }
  const WindowFrame& frame = window.frame;
  // These two are relative to the window's centre and serve quads positioned directly.
  // filled_rectangle converts by itself and must be given p.origin_y and plain window pixels, or
  // the shift would be applied twice.
  const float line_top = p.origin_y - frame.height / 2;
  const float window_left = -frame.width / 2;
  const bool rtl = bits.contains(surface::LineBits::RTL);
  const Columns columns{p.origin_x, cw, p.width_px, rtl};

  // A line without a stable row never counts as the cursor's row.
  const bool on_cursor_row = p.stable_row && *p.stable_row == p.cursor.y;
  std::size_t composition_width = 0;
  if (p.bell_start && p.is_active && on_cursor_row && window.composing) {
    composition_width = cell::unicode_column_width(*window.composing);
  }
  // The range stays empty off the cursor's row, which skips the cursor pass below. On the row it
  // covers the text being composed if that has a width, else the cell under the cursor: at x = 4 a
  // wide cell gives [4, 6), and a missing or zero-width cell gives [4, 5).
  std::size_t cursor_start = 0;
  std::size_t cursor_end = 0;
  if (on_cursor_row) {
    cursor_start = p.cursor.x;
    if (composition_width != 0) {
      cursor_end = cursor_start + composition_width;
    } else {
      auto cell = p.line.get_cell(cursor_start);
      cursor_end = cursor_start + (cell ? std::max<std::size_t>(1, cell->width()) : 1);
    }
  }

  auto prepared = line_clusters::prepare_line_clusters(
      window.clusters,
      {p.line, p.shape_key, p.palette, p.reverse_video, p.transparent_window});
  if (!prepared) return std::unexpected(std::move(prepared.error()));
  const auto& items = *prepared->items;

  // Allocated before the cluster backgrounds in the same sub-layer, since those have to lie over
  // this fill.
  if (p.reverse_video) {
    auto quad = filled_rectangle(layers, 0, frame, p.origin_x, p.origin_y, p.width_px, ch,
                                 p.colors.foreground);
    set_hsv(quad, hsv);
  }

  // Backgrounds and decorations.
  for (const line_clusters::ClusterRenderItem& item : items) {
    const surface::CellCluster& cluster = item.cluster;
    // A reversed cell on a reversed screen is back to normal, so the colours are exchanged only
    // when exactly one of the two flags is set.
    const bool swapped = cluster.attrs.reverse() != p.reverse_video;
    // Stays empty for a plain cell with the default background, which then gets no quad and lets
    // what lies beneath show.
    std::optional<LinearRgba> back;
    if (swapped) {
      LinearRgba c = line_clusters::resolve_cell_fg_color(
          cluster.attrs, cluster.attrs.foreground(), p.palette, config.bold_brightens_ansi_colors,
          config::TextStyle());
      c.a *= config.text_background_opacity;
      back = c;
    } else if (!cluster.attrs.background().is_default() || p.reverse_video) {
      // On a reversed screen the line is filled with the foreground colour,
      // so a cell reversed back to normal needs its own default background
      // or its text would vanish into the fill.
      LinearRgba c = line_clusters::resolve_cell_bg_color(cluster.attrs.background(), p.palette);
      c.a *= config.text_background_opacity;
      back = c;
    }
    float x;
    float width;
    if (p.use_pixel_positioning) {
      x = item.x + p.origin_x;
      width = item.pixel_width;
    } else {
      x = columns.left_of(cluster.first_cell_idx, cluster.width);
      width = static_cast<float>(cluster.width) * cw;
    }
    // Without a stable row, a cluster ending less than one cell before the right edge is widened
    // to cover the remainder. With the line at 0, a width of 805 and cells of 10, a cluster ending
    // at 800 grows to 810 and is clipped to 805 below.
    if (!p.stable_row && x + width + cw > p.width_px) width += cw;
    if (back) {
      // Clipped to the line on both sides; a cluster wholly outside leaves left >= right and gets
      // no quad.
      const float left = std::max(x, p.origin_x);
      const float right = std::min(x + width, p.origin_x + p.width_px);
      if (left < right && ch > 0) {
        auto quad = filled_rectangle(layers, 0, frame, left, p.origin_y, right - left, ch, *back);
        set_hsv(quad, hsv);
      }
    }
    if (item.decorated) {
      // One quad for each cell, each showing the whole decoration texture, so that the pattern
      // repeats by cell instead of being stretched over the cluster.
      for (std::size_t i = 0; i < cluster.width; ++i) {
        render::Quad quad = layers.allocate(0);
        const float left = window_left + columns.left_of(cluster.first_cell_idx + i, 1);
        quad.set_position(left, line_top, left + cw, line_top + ch);
        quad.set_hsv(hsv);
        quad.set_has_color(render::kIsGlyph);
        quad.set_texture(item.decoration);
        const auto c = linear_color(item.underline_color);
        quad.set_colors(c, c, 0);
      }
    }
  }

  // A single quad for the whole range, allocated after the backgrounds so that it lies over them.
  if (!p.selection.empty()) {
    const std::size_t count = p.selection.end - p.selection.start;
    auto quad = filled_rectangle(layers, 0, frame, columns.left_of(p.selection.start, count),
                                 p.origin_y, static_cast<float>(count) * cw, ch,
                                 p.colors.selection_bg);
    set_hsv(quad, hsv);
  }

  if (composition_width != 0) {
    // A palette without this colour leaves the composed cells on their ordinary background.
    if (const auto& bg = config.resolved_palette.compose_bg) {
      auto quad = filled_rectangle(layers, 0, frame, columns.left_of(p.cursor.x, composition_width),
                                   p.origin_y, static_cast<float>(composition_width) * cw, ch,
                                   cell_colors::to_linear(bg->color));
      set_hsv(quad, hsv);
    }
  }

  // The cursor.
  if (cursor_start < cursor_end) {
    // Used as they are when the cursor stands where the line has no cell; otherwise the first cell
    // under the cursor supplies both colours and the attributes for the lock glyph.
    LinearRgba fg = p.colors.foreground;
    LinearRgba bg = p.colors.default_background;
    cell::CellAttributes cursor_attrs;
    if (auto cell = p.line.get_cell(cursor_start)) {
      cursor_attrs = cell->attrs();
      fg = line_clusters::resolve_cell_fg_color(cursor_attrs, cursor_attrs.foreground(), p.palette,
                                                config.bold_brightens_ansi_colors,
                                                config::TextStyle());
      bg = line_clusters::resolve_cell_bg_color(cursor_attrs.background(), p.palette);
    }
    cell_colors::CellColorParams cp;
    cp.fg = fg;
    cp.bg = bg;
    cp.selection_fg = p.colors.selection_fg;
    cp.selection_bg = p.colors.selection_bg;
    cp.cursor_fg = p.colors.cursor_fg;
    cp.cursor_bg = p.colors.cursor_bg;
    cp.cursor_border = p.colors.cursor_border;
    cp.cursor = cell_colors::CursorLook{p.cursor.shape, p.cursor.visibility, p.bell_start};
    cp.is_active = p.is_active;
    cp.default_cursor_colors = p.default_cursor_colors;
    const cell_colors::CellColors colors =
        cell_colors::compute_cell_colors(cp, config, window.colors);
    // No shape means that no cursor is drawn, and no quad is allocated for it.
    if (colors.cursor_shape) {
      const bool bar = p.cursor.shape == surface::CursorShape::BlinkingBar ||
                       p.cursor.shape == surface::CursorShape::SteadyBar;
      // Bars go above the glyphs in sub-layer 1, other shapes below them, so that text stays
      // readable on a block.
      const std::size_t sub_layer = bar ? 2 : 0;
      render::Quad quad = layers.allocate(sub_layer);
      quad.set_hsv(hsv);
      quad.set_has_color(render::kIsGlyph);
      const std::size_t cells = cursor_end - cursor_start;
      const float x = window_left + columns.left_of(cursor_start, cells);
      // Stays false without password input, and also when the lock glyph has no texture; the
      // ordinary cursor shape is then drawn into the same quad.
      bool drawn = false;
      if (p.password_input) {
        auto lock = shaping::resolve_lock_glyph(window.clusters.shaping, config::TextStyle(),
                                                cursor_attrs, p.font);
        if (!lock) return std::unexpected(with_context(std::move(lock.error()), "resolve_lock_glyph"));
        const glyph_cache::CachedGlyph& g = **lock;
        if (g.texture) {
          const float left = x + static_cast<float>(g.x_offset + g.bearing_x);
          // Measured up from the line's bottom edge. With ch = 20, a descender of -4, a vertical
          // bearing of 12 and scale 1, the glyph starts 20 - 4 - 12 = 4 pixels below the line's
          // top.
          const float top = line_top + ch +
                            static_cast<float>(p.metrics.descender - (g.y_offset + g.bearing_y)) *
                                scale.height;
          const float w = static_cast<float>(g.texture->coords.width) * static_cast<float>(g.scale);
          const float h = static_cast<float>(g.texture->coords.height) *
                          static_cast<float>(g.scale) * scale.height;
          quad.set_position(left, top, left + w, top + h);
          quad.set_texture(g.texture->texture_coords());
          drawn = true;
        }
      }
      if (!drawn) {
        quad.set_position(x, line_top, x + static_cast<float>(cells) * cw, line_top + ch);
        // The cell count is capped at 255 because it is passed in eight bits, where 300 would wrap
        // to 44. The quad itself still spans all the cells.
        auto sprite = window.clusters.shaping.glyphs.cursor_shape_sprite(
            *colors.cursor_shape, p.metrics,
            static_cast<std::uint8_t>(std::min<std::size_t>(cells, 255)));
        if (!sprite) return std::unexpected(std::move(sprite.error()));
        quad.set_texture(sprite->texture_coords());
      }
      quad.set_colors(linear_color(colors.cursor_color), linear_color(colors.cursor_color_alt),
                      colors.cursor_mix);
    }
  }

  // Glyphs.
  const PixelSpan cursor_px{columns.left_of(cursor_start, cursor_end - cursor_start),
                            columns.left_of(cursor_start, cursor_end - cursor_start) +
                                static_cast<float>(cursor_end - cursor_start) * cw};
  PixelSpan selection_px{0, 0};
  if (!p.selection.empty()) {
    const std::size_t count = p.selection.end - p.selection.start;
    selection_px.start = columns.left_of(p.selection.start, count);
    selection_px.end = selection_px.start + static_cast<float>(count) * cw;
  }
  const PixelSpan no_cursor{0, 0};
  // Runs relative to the line's left edge. Right-to-left lines start at the right end, and each
  // cluster first steps back by its own width: with a width of 100, clusters of 30 and 20 start at
  // 70 and 50.
  float pen = rtl ? p.width_px : 0;
  // Images at or above the text, drawn after every glyph.
  struct ImageAbove {
    // A copy, because the list it comes from is local to one cluster's turn in the loop and is
    // gone when these images are drawn.
    cell::ImageCell image;
    std::size_t column;
    LinearRgba color;
  };
  std::vector<ImageAbove> images_above;
  // The fields set here are the same for every image of the line; sub-layer, column and colour are
  // filled in before each call.
  ImageCellPlace image_place;
  image_place.line_left = p.origin_x;
  image_place.line_top = p.origin_y;
  image_place.mirrored = rtl;
  image_place.line_width = p.width_px;
  image_place.metrics = &p.metrics;
  image_place.hsv = hsv;
  for (const line_clusters::ClusterRenderItem& item : items) {
    const surface::CellCluster& cluster = item.cluster;
    const std::optional<std::vector<cell::ImageCell>> images = cluster.attrs.images();
    // Cells of the cluster already passed, which gives the line column for the images attached to
    // the next glyph.
    std::size_t cells_done = 0;
    const float cluster_width = p.use_pixel_positioning
                                    ? item.pixel_width * scale.width
                                    : static_cast<float>(cluster.width) * cw;
    if (rtl) pen -= cluster_width;
    const float cluster_start = pen;
    // Positive is downwards. With a cell height of 20, superscript moves a font glyph up by 5 and
    // subscript moves it down by 5.
    float offset = 0;
    switch (cluster.attrs.vertical_align()) {
      case cell::VerticalAlign::SuperScript: offset = -0.25f * static_cast<float>(p.metrics.cell_size.height); break;
      case cell::VerticalAlign::SubScript: offset = 0.25f * static_cast<float>(p.metrics.cell_size.height); break;
      case cell::VerticalAlign::BaseLine: break;
    }
    // On the cell grid a glyph takes its cells and marks take none: they
    // sit where the font puts them after the glyph before, so that every
    // glyph of the cluster stays inside the cluster's cells.
    float font_pen = pen;
    bool first_glyph = true;
    for (const shaping::ShapedInfo& shaped : *item.shaped) {
      const glyph_cache::CachedGlyph& glyph = *shaped.glyph;
      const float font_advance = static_cast<float>(glyph.x_advance) * scale.width;
      const float advance = p.use_pixel_positioning
                                ? font_advance
                                : static_cast<float>(shaped.info.num_cells) * cw;
      // With pixel positioning, a glyph that would reach the right edge ends this cluster. The
      // break comes before the image step, so the glyphs left out bring no images either.
      if (p.use_pixel_positioning &&
          p.origin_x + pen + static_cast<float>(glyph.x_advance) >= p.origin_x + p.width_px) {
        break;
      }
      // A mark without cells starts where the font's advance ended, not at the next cell: after a
      // glyph at 0 with an advance of 9 in a cell of 10, it is placed from 9 while `pen` is
      // already 10.
      const float glyph_pen = p.use_pixel_positioning || shaped.info.num_cells > 0 ? pen : font_pen;
      font_pen = glyph_pen + font_advance;
      // The first glyph counts as at least one cell, so that a cluster opening with a zero-width
      // glyph still shows its images. Later marks count as none, which keeps a column from being
      // drawn twice.
      const std::size_t glyph_cells =
          first_glyph ? std::max<std::size_t>(1, shaped.info.num_cells) : shaped.info.num_cells;
      first_glyph = false;
      if (images) {
        for (std::size_t c = 0; c < glyph_cells; ++c) {
          const std::size_t column = cluster.first_cell_idx + cells_done + c;
          for (const cell::ImageCell& image : *images) {
            // Images from z index 0 upwards wait until the glyphs are done; negative ones are
            // drawn at once in sub-layer 0, beneath the text.
            if (image.z_index >= 0) {
              images_above.push_back({image, column, item.text_color});
              continue;
            }
            image_place.sub_layer = 0;
            image_place.column = column;
            image_place.color = item.text_color;
            auto drawn = populate_image_quad(image, window.clusters.shaping.glyphs,
                                             window.clusters.next_frame, layers, frame, image_place);
            if (!drawn) return std::unexpected(with_context(std::move(drawn.error()), "populate_image_quad"));
          }
        }
      }
      cells_done += glyph_cells;
      std::optional<window::bitmaps::TextureRect> texture;
      std::optional<window::bitmaps::PixelRect> texture_px;
      // Distance from the line's top, found as for the lock glyph but with the super- or subscript
      // shift added before scaling.
      float top_offset = static_cast<float>(p.metrics.descender + offset -
                                            (glyph.y_offset + glyph.bearing_y)) *
                             scale.height +
                         ch;
      if (glyph.texture) {
        texture = glyph.texture->texture_coords();
        texture_px = glyph.texture->coords;
      }
      std::optional<window::bitmaps::Sprite> block;
      // A block sprite takes the place of the font glyph's texture and starts at the line's top,
      // so the vertical shift has no effect on it.
      if (config.custom_block_glyphs && shaped.block_key) {
        auto sprite = window.clusters.shaping.glyphs.cached_block(*shaped.block_key, p.metrics);
        if (!sprite) return std::unexpected(with_context(std::move(sprite.error()), "cached_block"));
        block = *sprite;
        texture = block->texture_coords();
        texture_px = block->coords;
        top_offset = 0;
      }

      // A glyph with neither a texture nor a block sprite draws nothing, but the pen still
      // advances past it.
      if (texture_px) {
        const float pos = glyph_pen + (p.use_pixel_positioning
                                     ? static_cast<float>(glyph.x_offset + glyph.bearing_x)
                                     : 0.0f);
        // Leaves the glyph loop of this cluster only; the clusters after it are still visited.
        if (pos > p.width_px) {
          logging::trace(shaping::kRenderLogTarget, "breaking on overflow {} > {}", pos, p.width_px);
          break;
        }
        // Built-in glyphs fill their cells; font glyphs sit at their bearing.
        const float bearing = block ? 0.0f : static_cast<float>(glyph.x_offset + glyph.bearing_x);
        const float gl = p.origin_x + pos + bearing;
        // Font bitmaps are resized by the glyph's scale, while block sprites keep their own size.
        const float tex_w = static_cast<float>(texture_px->width) *
                            (block ? 1.0f : static_cast<float>(glyph.scale));
        const float gr = gl + tex_w * scale.width;
        const float tex_h = static_cast<float>(texture_px->height) *
                            (block ? 1.0f : static_cast<float>(glyph.scale));
        // `texture_px` is set only from one of these two sources, so without a block the glyph's
        // texture is known to exist.
        const auto& atlas = block ? block->texture : glyph.texture->texture;
        const float atlas_w = static_cast<float>(atlas->width());
        const float atlas_h = static_cast<float>(atlas->height());
        // One quad for each piece, because the cursor and the selection can each change the
        // colours partway through a glyph.
        for (const GlyphPiece& piece :
             glyph_pieces({gl, gr}, on_cursor_row ? cursor_px : no_cursor, selection_px)) {
          cell_colors::CellColorParams cp;
          cp.fg = item.text_color;
          cp.bg = item.back_color;
          cp.selection_fg = p.colors.selection_fg;
          cp.selection_bg = p.colors.selection_bg;
          cp.cursor_fg = p.colors.cursor_fg;
          cp.cursor_bg = p.colors.cursor_bg;
          cp.cursor_border = p.colors.cursor_border;
          // Without this the piece is coloured as text outside the cursor, even on the cursor's
          // row.
          if (piece.in_cursor) {
            cp.cursor = cell_colors::CursorLook{p.cursor.shape, p.cursor.visibility, p.bell_start};
          }
          cp.selected = piece.selected;
          cp.is_active = p.is_active;
          cp.default_cursor_colors = p.default_cursor_colors;
          const cell_colors::CellColors colors =
              cell_colors::compute_cell_colors(cp, config, window.colors);
          // Text in the colour of its background could not be seen, so its quad is saved.
          if (colors.text_color == colors.back_color || cluster.attrs.invisible()) continue;

          // The piece's share of the texture, in atlas pixels.
          const float px0 = static_cast<float>(texture_px->x) +
                            static_cast<float>(saturating_cast<std::int64_t>(
                                (piece.span.start - gl) / scale.width));
          const float pw = static_cast<float>(
              saturating_cast<std::int64_t>((piece.span.end - piece.span.start) / scale.width));
          const float tx0 = px0 / atlas_w;
          const float tx1 = (px0 + pw) / atlas_w;
          // Pieces are cut only horizontally, so each takes the full height of the texture.
          const float ty0 = static_cast<float>(texture_px->y) / atlas_h;
          const float ty1 = static_cast<float>(texture_px->y + texture_px->height) / atlas_h;

          render::Quad quad = layers.allocate(1);
          const float top = line_top + top_offset;
          quad.set_position(window_left + piece.span.start, top, window_left + piece.span.end,
                            top + tex_h * scale.height);
          quad.set_texture(tx0, tx1, ty0, ty1);
          quad.set_colors(linear_color(colors.text_color), linear_color(colors.text_color_alt),
                          colors.text_mix);
          if (glyph.brightness == 1.0f) {
            quad.set_hsv(hsv);
          } else {
            // Starts from the neutral transform in an active pane and scales the third part,
            // brightness: 0.8 for the pane and 0.5 for the glyph give 0.4.
            HsvTransform h = hsv.value_or(HsvTransform{1, 1, 1});
            h[2] *= glyph.brightness;
            quad.set_hsv(h);
          }
          // A block sprite is treated as an ordinary glyph even when the font glyph it replaces
          // has colours of its own.
          quad.set_has_color(glyph.has_color && !block ? render::kIsColorEmoji : render::kIsGlyph);
        }
      }
      pen += advance;
    }
    // Glyphs advance to the right within a cluster even on a right-to-left line, so the pen
    // returns to the cluster's left edge, from which the next one steps back.
    if (rtl) {
      pen = cluster_start;
    } else if (!p.use_pixel_positioning) {
      // Set from the cluster's width, so that a loop ended early or advances that do not add up
      // cannot shift the following clusters off the grid.
      pen = cluster_start + cluster_width;
    }
  }

  for (const ImageAbove& above : images_above) {
    // The same sub-layer as bar cursors, which were allocated earlier in this call.
    image_place.sub_layer = 2;
    image_place.column = above.column;
    image_place.color = above.color;
    auto drawn = populate_image_quad(above.image, window.clusters.shaping.glyphs,
                                     window.clusters.next_frame, layers, frame, image_place);
    if (!drawn) return std::unexpected(with_context(std::move(drawn.error()), "populate_image_quad"));
  }

  // In seconds. Calls that returned early, through an error or for the bottom half of a
  // double-height line, are not recorded.
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_time;
  metrics::record_histogram("render_screen_line", elapsed.count());
  return LineRenderResult{prepared->hover_sensitive};
}

}  // namespace gui::screen_line
