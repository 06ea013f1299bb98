/*
 * Sizes and positions an element tree by recursion: compute_element turns its box dimensions into
 * pixels, measures its content, then nests the content, padding, border and margin rectangles
 * around it. Text content goes through layout_text, which shapes the string and collects glyph or
 * block sprites until the room runs out. Children are computed against a copy of the context with
 * narrowed bounds, placed relative to the parent's content box, and moved to its real corner at
 * the end. The first error from shaping, glyph loading or a child ends the whole computation.
 */
#include "gui/box-model/compute-element.h"

#include <algorithm>
#include <cmath>

#include "cell/unicode-width.h"
#include "config/state/config-state.h"
#include "gui/custom-glyph/fallback-filter.h"
#include "gui/render/saturating-cast.h"
#include "utf8/decode.h"

namespace gui::box_model {

namespace {

// min and max that ignore a NaN operand.
float fmin_(float a, float b) { return std::fmin(a, b); }
float fmax_(float a, float b) { return std::fmax(a, b); }

// The grapheme starting at a byte offset, or nothing at or past the end of the text. layout_text
// relies on the empty result both to reject a bad cluster and to look beyond the last grapheme.
std::optional<std::string_view> grapheme_at(std::string_view text, std::size_t offset) {
  if (offset >= text.size()) return std::nullopt;
  std::optional<std::string_view> first;
  cell::for_each_grapheme(text.substr(offset), [&first](std::string_view g) {
    if (!first) first = g;
  });
  return first;
}

// Empty unless the grapheme is exactly one code point: a letter followed by a combining mark
// counts two and gives nothing.
std::optional<char32_t> single_char(std::string_view g) {
  std::optional<char32_t> out;
  std::size_t n = 0;
  for (char32_t c : utf8::decode_lossy(g)) {
    out = c;
    ++n;
  }
  return n == 1 ? out : std::nullopt;
}

// What fitted: width is the sum of the advances of the cells kept, not the extent of their ink.
struct TextResult {
  std::vector<ElementCell> cells;
  float width = 0;
};

render::RenderResult<TextResult> layout_text(const LayoutContext& ctx, const Element& element,
                                             const render::RenderMetrics& metrics, float available) {
  const std::string& text = element.content.text;
  font::loaded::LoadedFont& font = *element.font;
  const auto keep_for_fallback = custom_glyph::fallback_filter(*config::state::current_config());
  auto shaped = ctx.fallback_done
                    ? font.shape(text, ctx.fallback_done, keep_for_fallback, element.presentation,
                                 bidi::Direction::LeftToRight, std::nullopt, nullptr)
                    : font.blocking_shape(text, element.presentation, bidi::Direction::LeftToRight,
                                          std::nullopt, nullptr, keep_for_fallback);
  if (!shaped) return std::unexpected(render::RenderError(std::move(shaped.error())));
  TextResult out;
  // The pen starts at the left of the bounds and the limit is shifted by the same amount, so only
  // the distance between them decides what fits; margin, border and padding are added later.
  float pen = ctx.bounds.x;
  const float limit = available + ctx.bounds.x;
  const auto& infos = *shaped;
  for (std::size_t i = 0; i < infos.size(); ++i) {
    const font::shape::GlyphInfo& info = infos[i];
    auto g = grapheme_at(text, info.cluster);
    if (!g) return std::unexpected(render::RenderError(errors::Error("info.cluster didn't map into string")));
    // Characters with a block key are taken from the cached sprites and advance by one cell width,
    // whatever advance the shaper gave. The loop ends at the first one that would reach the limit,
    // so a cell ending exactly there is left out.
    if (auto c = single_char(*g)) {
      if (auto key = custom_glyph::BlockKey::from_char(*c)) {
        const float cw = ctx.width.pixel_cell;
        if (pen + cw >= limit) break;
        auto sprite = ctx.glyphs.cached_block(*key, metrics);
        if (!sprite) return std::unexpected(std::move(sprite.error()));
        out.cells.push_back({*sprite, nullptr});
        out.width += cw;
        pen += cw;
        continue;
      }
    }
    const std::size_t next = info.cluster + g->size();
    const auto after = grapheme_at(text, next);
    const bool followed_by_space = after && *after == " ";
    // Capped at 255 so that the narrowing to eight bits cannot wrap.
    const auto num_cells = static_cast<std::uint8_t>(std::min<std::size_t>(cell::grapheme_column_width(*g), 255));
    auto glyph = ctx.glyphs.load_glyph(info, font.text_style(), followed_by_space, font, metrics, num_cells);
    if (!glyph) return std::unexpected(std::move(glyph.error()));
    const glyph_cache::CachedGlyph& cg = **glyph;
    bool fits;
    // A glyph with a texture is measured to the right edge of its ink, one without by its advance.
    // With the pen at 90, a limit of 100, a bearing of 1 and a texture 8 wide at scale 1, the ink
    // ends at 99 and fits, although an advance of 10 would reach the limit.
    if (cg.texture) {
      const float right = pen + static_cast<float>(cg.x_offset + cg.bearing_x +
                                                   static_cast<double>(cg.texture->coords.width) * cg.scale);
      fits = right < limit;
    } else {
      fits = pen + static_cast<float>(cg.x_advance) < limit;
    }
    if (!fits) break;
    out.cells.push_back({std::nullopt, *glyph});
    out.width += static_cast<float>(cg.x_advance);
    pen += static_cast<float>(cg.x_advance);
  }
  return out;
}

}  // namespace

// Example with l = 1.5, a cell 20 high, descender_row 16 and descender -4: the cell becomes 30
// high, adjust is (24 - 16) * 0.5 = 4, descender_row becomes 12 and descender -8. The baseline,
// cell height plus descender, goes from 16 to 22.
render::RenderMetrics metrics_for_line_height(const render::RenderMetrics& metrics, double l) {
  render::RenderMetrics m = metrics;
  m.cell_size.height = render::saturating_cast<std::int64_t>(static_cast<double>(metrics.cell_size.height) * l);
  const auto row = static_cast<double>(metrics.descender_row);
  const auto adjust = render::saturating_cast<std::int64_t>((l * row - row) * 0.5);
  m.descender = metrics.descender - static_cast<double>(adjust);
  m.descender_row -= adjust;
  m.descender_plus_two -= adjust;
  return m;
}

render::RenderResult<ComputedElement> compute_element(const LayoutContext& context, const Element& element) {
  LayoutContext ctx = context;
  // The scaled metrics and cell height go into the context copied for the children, so nested line
  // heights multiply: 1.5 inside 1.5 gives 2.25.
  if (element.line_height) {
    ctx.metrics = metrics_for_line_height(context.metrics, *element.line_height);
    ctx.height.pixel_cell = context.height.pixel_cell * static_cast<float>(*element.line_height);
  }
  const render::RenderMetrics& metrics = ctx.metrics;
  ComputedElement out;

  if (element.border_corners) {
    auto eval = [&](const SizedPoly& p) {
      return PixelSizedPoly{p.poly, evaluate_floor(p.width, ctx.width), evaluate_floor(p.height, ctx.height)};
    };
    const Corners& c = *element.border_corners;
    out.border_corners = PixelCorners{eval(c.top_left), eval(c.top_right), eval(c.bottom_left),
                                      eval(c.bottom_right)};
  }
  const PixelDimension border = compute_box_dimension(element.border, ctx.width, ctx.height);
  const PixelDimension padding = compute_box_dimension(element.padding, ctx.width, ctx.height);
  const float baseline = ctx.height.pixel_cell + static_cast<float>(metrics.descender);
  const float min_width = element.min_width ? evaluate_floor(*element.min_width, ctx.width) : 0;
  const float min_height = element.min_height ? evaluate_floor(*element.min_height, ctx.height) : 0;
  const float side = border.left + border.right + padding.left + padding.right;
  const float max_width = element.max_width
                              ? fmin_(evaluate_floor(*element.max_width, ctx.width), ctx.bounds.width)
                              : ctx.bounds.width;
  // Two limits apply because a child's bounds come from its parent's full width, while pixel_max
  // is the parent's available width. With bounds 300 wide and 280 available, a child at x = 100
  // gets bounds of 200, but 280 - 100 = 180 is what holds, less its own border and padding.
  const float available = fmin_(max_width - side, ctx.width.pixel_max - ctx.bounds.x - side);

  float content_w = 0, content_h = 0;
  out.kind = element.content.kind;
  switch (element.content.kind) {
    case ElementContent::Kind::Poly: {
      out.line_width = element.content.line_width;
      out.poly = {element.content.poly.poly, evaluate_floor(element.content.poly.width, ctx.width),
                  evaluate_floor(element.content.poly.height, ctx.height)};
      content_w = out.poly.width;
      content_h = fmax_(out.poly.height, min_height);
      break;
    }
    case ElementContent::Kind::Text: {
      auto text = layout_text(ctx, element, metrics, available);
      if (!text) return std::unexpected(std::move(text.error()));
      out.cells = std::move(text->cells);
      content_w = fmax_(text->width, min_width);
      content_h = fmax_(ctx.height.pixel_cell, min_height);
      break;
    }
    case ElementContent::Kind::Children: {
      // x and y are the position within the content box, line the height of the tallest child on
      // the current line, and max_x the widest line so far.
      float x = 0, y = 0, line = 0, max_x = 0, float_width = 0;
      std::vector<ComputedElement> children;
      for (const Element& child : element.content.children) {
        // Closes the current line before the child is placed. A following child that is not a
        // block continues on the block's line.
        if (child.display == DisplayType::Block) {
          y += line;
          x = 0;
          line = 0;
        }
        LayoutContext child_ctx = ctx;
        child_ctx.bounds = child.float_ == Float::Right
                               ? RectF{0, y, ctx.bounds.width, ctx.bounds.height - y}
                               : RectF{x, y, ctx.bounds.width - x, ctx.bounds.height - y};
        child_ctx.width = {ctx.width.dpi, available, ctx.width.pixel_cell};
        // Z-indices add up down the tree. The sum wraps to eight bits: 100 + 100 becomes -56.
        child_ctx.zindex = static_cast<std::int8_t>(static_cast<std::uint8_t>(ctx.zindex) +
                                                    static_cast<std::uint8_t>(element.zindex));
        auto computed = compute_element(child_ctx, child);
        if (!computed) return std::unexpected(std::move(computed.error()));
        if (child.float_ == Float::Right) {
          float_width += fmax_(float_width, computed->bounds.width);
        } else {
          x += computed->bounds.width;
          max_x = fmax_(max_x, x);
        }
        line = fmax_(line, computed->bounds.height);
        children.push_back(std::move(*computed));
      }
      // Alignment needs a second pass, since the final height is known only once every child has
      // been measured.
      float height = fmax_(y + line, min_height);
      float width = fmax_(max_x, min_width);
      float right_edge = fmin_(float_width + width, available);
      for (std::size_t i = 0; i < children.size(); ++i) {
        ComputedElement& child = children[i];
        const Element& source = element.content.children[i];
        // The first right-floated child ends up rightmost and later ones go to its left. With 100
        // of inline content, one float of 50 and 280 available, right_edge starts at 150, the
        // width grows to 150 and the float moves to x = 100.
        if (source.float_ == Float::Right) {
          width = fmax_(width, right_edge);
          right_edge -= child.bounds.width;
          child.translate(right_edge, 0);
        }
        switch (source.vertical_align) {
          case VerticalAlign::Bottom:
            child.translate(0, height - child.bounds.height);
            break;
          case VerticalAlign::Middle:
            child.translate(0, (height - child.bounds.height) * 0.5f);
            break;
          case VerticalAlign::Top:
            break;
        }
      }
      if (children.size() >= 2) {
        // Has to follow the loop above, which pairs computed children with their sources by index.
        // Being stable, it keeps children of equal z-index in source order.
        std::stable_sort(children.begin(), children.end(),
                         [](const ComputedElement& a, const ComputedElement& b) { return a.zindex < b.zindex; });
      }
      if (children.empty()) {
        width = fmax_(min_width, 0);
        height = fmax_(min_height, 0);
      }
      // Only the width is held to the available room; the height may exceed the bounds.
      content_w = fmin_(width, available);
      content_h = height;
      out.children = std::move(children);
      break;
    }
  }

  // From the outside in: with 100 of content, padding 5, border 1 and margin 10 on each side and
  // x0 = 0, bounds is 132 wide, border_rect starts at 10, padding at 11 and content_rect at 16.
  const PixelDimension margin = compute_box_dimension(element.margin, ctx.width, ctx.height);
  const float x0 = ctx.bounds.x, y0 = ctx.bounds.y;
  const float pad_w = content_w + padding.left + padding.right;
  const float pad_h = content_h + padding.top + padding.bottom;
  const float border_w = pad_w + border.left + border.right;
  const float border_h = pad_h + border.top + border.bottom;
  out.bounds = {x0, y0, border_w + margin.left + margin.right, border_h + margin.top + margin.bottom};
  out.border_rect = {x0 + margin.left, y0 + margin.top, border_w, border_h};
  out.padding = {out.border_rect.x + border.left, out.border_rect.y + border.top, pad_w, pad_h};
  out.content_rect = {out.padding.x + padding.left, out.padding.y + padding.top, content_w, content_h};
  // Until here the children's coordinates count from the content box's corner, which is not known
  // before margin, border and padding are resolved.
  for (ComputedElement& child : out.children) child.translate(out.content_rect.x, out.content_rect.y);
  out.colors = element.colors;
  out.hover_colors = element.hover_colors;
  out.item_type = element.item_type;
  out.border = border;
  out.baseline = baseline;
  out.zindex = static_cast<std::int8_t>(static_cast<std::uint8_t>(context.zindex) +
                                        static_cast<std::uint8_t>(element.zindex));
  return out;
}

}  // namespace gui::box_model
