// Pane backgrounds, bell, thumb, and the line renderer with its quad cache.

#include "gui/pane-paint/paint-pane.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "gui/cell-colors/linear-color.h"
#include "gui/cell-colors/visual-bell.h"
#include "metrics/recorder.h"
#include "mux/pane/pane.h"

namespace gui::pane_paint {
namespace {

using cell_colors::to_linear;
using color::LinearRgba;

// Turns a pane's state into quads, back to front: background, bell flash, scroll thumb, then the
// text rows. Rows go through two phases. Under the pane's lock each row gets a key and is matched
// against the row last shown at that position, then against the line-quad cache, and a missed line
// is copied. Outside the lock, cached quads are replayed and copied lines are rendered, replayed
// and stored for later frames. The shared next-frame deadline is lowered along the way, so that
// animated rows are painted again in time.
render::RenderError context(render::RenderError e, std::string text) {
  return std::move(e).add_context(std::move(text));
}

}  // namespace

// Quads are added to `layers` as the work goes on and are not taken back on failure. A caller that
// paints again after an error has to reset the layers first, as `OffscreenPainter::paint_once`
// does.
render::RenderResult<void> paint_pane(PanePaintWindow& w, const PaneView& view,
                                      const PanePlacement& place, render::QuadAllocator& layers) {
  screen_line::LineWindow& lw = w.lines;
  const config::Config& config = lw.clusters.config;
  const mux::PositionedPane& pos = view.pane;
  const mux::Pane& pane = *pos.pane;
  const term::ColorPalette palette = pane.palette();
  const render::RenderMetrics& metrics = lw.clusters.shaping.metrics;
  const float cw = static_cast<float>(metrics.cell_size.width);
  const float ch = static_cast<float>(metrics.cell_size.height);
  const mux::StableCursorPosition cursor = pane.get_cursor_position();
  const mux::RenderableDimensions dims = pane.get_dimensions();

  // A local copy, because `view` is const: when output has touched the selection, the owner is
  // told through the callback and this very frame is already painted without the highlight.
  std::optional<selection::SelectionRange> selected_range = view.selection;
  if (selected_range && view.clear_selection && !view.keeps_selection) {
    // Rows on screen are what is checked. With the viewport at row 100 and 24 rows, the range is
    // 100 up to but not including 124, so a change to a selected row outside it doesn't clear the
    // selection here.
    const mux::StableRowIndex shown = view.viewport.value_or(dims.physical_top);
    const mux::RangeSet dirty = pane.get_changed_since(
        {shown, shown + static_cast<mux::StableRowIndex>(dims.viewport_rows)}, view.selection_seqno);
    if (!dirty.empty() && selected_range->touches(dirty.ranges())) {
      view.clear_selection(pane.current_seqno());
      selected_range.reset();
    }
  }

  const bool transparent_window = w.has_background_layers || config.window_background_opacity != 1.0f;
  screen_line::LineColors colors;
  colors.cursor_border = to_linear(palette.cursor_border);
  colors.foreground = to_linear(palette.foreground);
  colors.default_background = to_linear(palette.background);
  // In a transparent window the default cell background gets alpha 0, so the rectangle filled
  // below, or the background layers, show through the text rows.
  colors.default_background.a *= transparent_window ? 0.0f : config.text_background_opacity;

  const PixelRect bg = pane_background_rect(
      {{pos.left, pos.top, pos.width, pos.height}, cw, ch, place.padding_left, place.padding_top,
       place.origin_y, place.terminal_cols, place.terminal_rows, lw.frame.width, lw.frame.height});
  std::optional<render::HsvTransform> pane_hsv;
  if (!pos.is_active) {
    pane_hsv = render::HsvTransform{config.inactive_pane_hsb.hue, config.inactive_pane_hsb.saturation,
                                    config.inactive_pane_hsb.brightness};
  }
  const LinearRgba pane_bg = to_linear(palette.background);
  // With background layers nothing is filled, since an opaque rectangle here would hide them.
  if (!w.has_background_layers) {
    LinearRgba c = pane_bg;
    c.a *= config.window_background_opacity;
    auto quad = screen_line::filled_rectangle(layers, 0, lw.frame, bg.x, bg.y, bg.width, bg.height, c);
    quad.set_hsv(pane_hsv);
  }

  // Two levels to check: the pointer may be null, and the optional it points to may hold no bell.
  // The deadline is passed along with it so that a running flash can ask for its next frame.
  if (view.bell_start) {
    const auto intensity = cell_colors::visual_bell_intensity(
        *view.bell_start, config.visual_bell, config::VisualBellTarget::BackgroundColor,
        config.animation_fps, *lw.colors.next_frame, lw.colors.now);
    if (intensity) {
      const LinearRgba target = config.resolved_palette.visual_bell
                                    ? to_linear(config.resolved_palette.visual_bell->color)
                                    : to_linear(palette.foreground);
      LinearRgba c;
      // A transparent window gets the bell colour laid over it with the intensity as alpha. An
      // opaque one gets a mix of background and bell colour: red 0.2 towards 1.0 at intensity 0.25
      // gives 0.2 + 0.8 * 0.25 = 0.4.
      if (transparent_window) {
        c = {target.r, target.g, target.b, *intensity};
      } else {
        const float i = *intensity;
        c = {pane_bg.r + (target.r - pane_bg.r) * i, pane_bg.g + (target.g - pane_bg.g) * i,
             pane_bg.b + (target.b - pane_bg.b) * i, pane_bg.a * config.window_background_opacity};
      }
      auto quad = screen_line::filled_rectangle(layers, 0, lw.frame, bg.x, bg.y, bg.width, bg.height, c);
      quad.set_hsv(pane_hsv);
    }
  }

  if (pos.is_active && place.show_scroll_bar) {
    // `place.thumb` comes without dimensions and viewport. They are filled in from the values read
    // above, so the thumb agrees with the rows painted below.
    ScrollThumbInputs in = place.thumb;
    in.dims = dims;
    in.viewport = view.viewport;
    const ScrollThumb thumb = scroll_thumb(in, config);
    const PixelRect r = thumb.thumb_rect();
    screen_line::filled_rectangle(layers, 2, lw.frame, r.x, r.y, r.width, r.height,
                                  to_linear(palette.scrollbar_thumb));
    if (w.ui_items) {
      using ui_items::UIItemType;
      // UI items take unsigned pixels, so a negative position or size becomes 0 instead of
      // wrapping to a huge one.
      const auto u32 = [](std::int64_t v) {
        return static_cast<std::uint32_t>(std::clamp<std::int64_t>(v, 0, UINT32_MAX));
      };
      const std::int64_t thumb_y = thumb.y_offset + thumb.top;
      // Three regions stacked without gaps. With `y_offset` 30, `top` 100 and `size` 50, the part
      // above covers 30 to 130, the thumb 130 to 180, and the part below starts at 180.
      w.ui_items->push_back({u32(thumb.x), u32(thumb.y_offset), u32(thumb.width), u32(thumb.top),
                             {UIItemType::Kind::AboveScrollThumb, {}, 0, {}}});
      w.ui_items->push_back({u32(thumb.x), u32(thumb_y), u32(thumb.width), u32(thumb.size),
                             {UIItemType::Kind::ScrollThumb, {}, 0, {}}});
      w.ui_items->push_back({u32(thumb.x), u32(thumb_y + thumb.size), u32(thumb.width),
                             u32(thumb.below_height), {UIItemType::Kind::BelowScrollThumb, {}, 0, {}}});
    }
  }

  const auto lines_start = std::chrono::steady_clock::now();
  colors.selection_fg = to_linear(palette.selection_fg);
  colors.selection_bg = to_linear(palette.selection_bg);
  colors.cursor_fg = to_linear(palette.cursor_fg);
  colors.cursor_bg = to_linear(palette.cursor_bg);
  const bool default_cursor_colors =
      palette.cursor_fg == w.window_cursor_fg && palette.cursor_bg == w.window_cursor_bg;

  const mux::StableRowIndex top = view.viewport.value_or(dims.physical_top);
  const mux::RowRange range{top, top + static_cast<mux::StableRowIndex>(dims.viewport_rows)};
  // Comes before the rows are read, so that lines copied under the lock already carry the links
  // these rules find.
  pane.apply_hyperlinks(range, config.hyperlink_rules, &w.caches.link_free_texts);
  const float origin_x = place.padding_left + static_cast<float>(pos.left) * cw;
  // With detection off the pane isn't asked at all; otherwise the window's last answer is
  // preferred to a fresh query.
  const bool password_input =
      config.detect_password_input && (view.password_input ? *view.password_input : pane.password_input());
  const bool composing = lw.composing.has_value();

  std::optional<render::RenderError> failure;
  // What a row needs to be drawn: the quads of its cache entry, or a copy
  // of the line to render.
  struct RowWork {
    LineQuadKey key;
    ShapeHash hash;
    std::optional<surface::Line> line;
    std::shared_ptr<const render::HeapQuadAllocator> cached;
    std::optional<Instant> expiry;
    // The line's state record, kept with the row once it is drawn afresh.
    std::shared_ptr<LineStateRecord> record;
  };
  // Cursor state enters the key of the cursor's row alone. When the cursor moves from row 5 to row
  // 7, the keys of those two rows change and the others can still be replayed.
  const auto cursor_props_for = [&](mux::StableRowIndex row) -> std::optional<CursorProps> {
    if (cursor.y != row) return std::nullopt;
    return CursorProps{screen_line::linear_color(colors.cursor_fg),
                       screen_line::linear_color(colors.cursor_bg),
                       screen_line::linear_color(colors.cursor_border),
                       cursor.x, cursor.shape, cursor.visibility,
                       composing || w.leader_active, default_cursor_colors};
  };
  // Likewise only the columns selected in this row go into its key, so extending a selection
  // redraws the rows whose columns changed.
  const auto selected_cols = [&](mux::StableRowIndex row) {
    return selected_range ? selected_range->cols_for_row(row, view.rectangular, dims.cols)
                          : selection::ColumnRange{};
  };
  // Rows are looked up in the line-quad cache under the pane's lock; only the
  // lines that missed are copied, then shaped and drawn outside it, so that
  // the pane's output goes on being parsed meanwhile and an unchanged row
  // costs no copy of its cells.
  // A row showing what it showed last frame is taken from the pane's shown
  // rows; only the others are looked up in the line-quad cache. A cache of
  // no capacity stores nothing, and then nothing is kept here either.
  std::vector<std::optional<ShownRow>>& shown = w.caches.shown_rows.of_pane(pane.pane_id());
  const bool keep_shown = w.caches.line_quads->capacity() != 0;
  std::vector<RowWork> rows;
  mux::StableRowIndex first_row = 0;
  // The line pointers are used inside this callback only; what is needed later is moved into
  // `rows`. `start` is kept because the drawing loop must number the rows as the pane delivered
  // them.
  pane.with_lines_mut(range, [&](mux::StableRowIndex start, std::span<surface::Line*> lines) {
    first_row = start;
    rows.reserve(lines.size());
    // Slots follow the screen position, not the stable row. A pane that grew gets empty slots, and
    // one that shrank drops its last ones.
    shown.resize(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const surface::Line& line = *lines[i];
      const mux::StableRowIndex row = start + static_cast<mux::StableRowIndex>(i);
      const bool cursor_row = cursor.y == row;
      std::optional<std::string> composing_text;
      if (cursor_row && pos.is_active && composing) composing_text = lw.composing;
      std::optional<ShownRow>& last = shown[i];
      std::shared_ptr<LineStateRecord> record = line_state(w.caches, line, last ? last->record.get() : nullptr);
      const ShapeHash hash = record->shape_hash;
      const float origin_y = place.origin_y + static_cast<float>(i + pos.top) * ch;
      // The key has to name whatever can change the row's quads. A new input to rendering that is
      // left out here would let old quads be replayed after that input changed. The position is
      // part of it because quads are stored in place: origin 30, pane top 2, row index 3 and
      // 20-pixel cells give y = 30 + 5 * 20 = 130.
      RowWork work{LineQuadKey{std::move(composing_text), cursor_props_for(row), w.config_generation,
                               w.caches.shape_epoch, w.caches.quad_epoch, selected_cols(row), hash, i,
                               pane.pane_id(), origin_y, origin_x, pos.is_active, dims.reverse_video,
                               cursor_row && password_input},
                   hash, std::nullopt, nullptr, std::nullopt, nullptr};
      // The cache holds no other entry under the key the row showed last
      // (each put shows it here too): a row of the same key whose entry
      // expired, the blinking cursor's, is rendered without a look-up.
      const bool same_key = keep_shown && last && last->key == work.key;
      if (same_key && line_clusters::entry_usable(last->entry, lw.clusters.highlighted_link, lw.colors.now)) {
        work.cached = last->entry.quads;
        work.expiry = last->entry.expiry;
        last->record = std::move(record);
      } else if (LineQuadEntry* hit = same_key ? nullptr : w.caches.line_quads->get(work.key);
                 hit != nullptr &&
                 line_clusters::entry_usable(*hit, lw.clusters.highlighted_link, lw.colors.now)) {
        work.cached = hit->quads;
        work.expiry = hit->expiry;
        if (keep_shown) last = ShownRow{work.key, *hit, std::move(record)};
      } else {
        // The slot is emptied at once and filled again only after the row has been drawn. If
        // rendering fails in between, no outdated row is left there to be replayed.
        work.line = line;
        work.record = std::move(record);
        last.reset();
      }
      rows.push_back(std::move(work));
    }
  });
  for (std::size_t i = 0; i < rows.size() && !failure; ++i) {
    RowWork& work = rows[i];
    if (work.cached) {
      work.cached->apply_to(layers);
      // Replayed quads schedule nothing by themselves. Without this, a cached blinking row would
      // stay frozen until something else caused a frame.
      lw.colors.next_frame->lower_to(work.expiry);
      continue;
    }
    const surface::Line& line = *work.line;
    const mux::StableRowIndex row = first_row + static_cast<mux::StableRowIndex>(i);
    const bool cursor_row = cursor.y == row;
    const std::optional<std::string>& composing_text = work.key.composing;
    // The deadline is taken out so that what it holds after rendering comes from this line alone
    // and can serve as the entry's expiry. Then the saved one is merged back. If 500 ms was saved
    // and the line asks for 200 ms, the entry expires at 200 and the frame is due at 200; if the
    // line asks for nothing, the entry has no expiry and 500 stands.
    const std::optional<Instant> saved_deadline = lw.colors.next_frame->take();
    std::optional<line_clusters::LineShapeKey> shape_key = line_clusters::LineShapeKey{
        composing_text ? std::optional(std::pair{cursor.x, *composing_text}) : std::nullopt, work.hash,
        w.caches.shape_epoch, dims.reverse_video};
    screen_line::LineRenderParams params{row,       shape_key,          line,
                                         cursor,    palette,            dims.reverse_video,
                                         dims.cols, work.key.selection, view.bell_start,
                                         colors,    nullptr,            metrics};
    params.origin_x = origin_x;
    params.origin_y = work.key.origin_y;
    params.width_px = static_cast<float>(dims.cols) * cw;
    params.is_active = pos.is_active;
    params.default_cursor_colors = default_cursor_colors;
    params.transparent_window = transparent_window;
    params.use_pixel_positioning = config.experimental_pixel_positioning;
    params.password_input = cursor_row && password_input;

    // Rendered into its own allocator rather than straight into `layers`, so the same quads can be
    // shared by this frame, the shown row and the cache.
    auto quads = std::make_shared<render::HeapQuadAllocator>();
    metrics::increment_counter("render.lines_rendered");
    auto rendered = screen_line::render_screen_line(lw, params, *quads);
    const std::optional<Instant> expiry = lw.colors.next_frame->get();
    lw.colors.next_frame->lower_to(saved_deadline);
    if (!rendered) {
      failure = context(std::move(rendered.error()), "render_screen_line");
      break;
    }
    quads->apply_to(layers);
    // The highlighted link is recorded only for lines that react to hovering. Other entries store
    // null and don't depend on which link is under the mouse.
    LineQuadEntry entry{quads, expiry, rendered->hover_sensitive ? lw.clusters.highlighted_link : nullptr,
                        rendered->hover_sensitive};
    // Must precede the `put`, which moves both key and entry away. The shown row takes copies, and
    // these share the quads through their pointer.
    if (keep_shown) shown[i] = ShownRow{work.key, entry, std::move(work.record)};
    w.caches.line_quads->put(std::move(work.key), std::move(entry));
  }
  if (failure) return std::unexpected(context(std::move(*failure), "error while calling with_lines_mut"));

  // Seconds, covering hyperlinks, look-up and drawing. A frame that failed has returned above and
  // isn't recorded.
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - lines_start;
  metrics::record_histogram("paint_pane.lines", elapsed.count());
  return {};
}

}  // namespace gui::pane_paint
