/*
 * Turns a laid-out tree into quads. render_element records into a fresh ElementQuads and applies
 * it to the window's state; record_element does the work, walking parents before children and
 * handing each child its parent's chosen colours. Colours pass through resolve, which may restart
 * a shared ease and lowers the window's next frame deadline, so recording has effects beyond the
 * quads. hovered_elements walks in the same order without drawing and uses the same is_hovered
 * test, which lets ElementReplay tell whether the pointer would change the result.
 */
#include "gui/box-model/render-element.h"

#include <cmath>
#include <cstdlib>

#include "gui/render/saturating-cast.h"
#include "gui/screen-line/poly-quad.h"

namespace gui::box_model {

namespace {

float float_min(float a, float b) { return std::fmin(a, b); }
float float_max(float a, float b) { return std::fmax(a, b); }

bool all_zero(const LinearRgba& c) { return c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0; }

void apply(render::Quad& quad, const ResolvedColor& c) {
  quad.set_colors(screen_line::linear_color(c.color), screen_line::linear_color(c.alt_color), c.mix_value);
}

// Inheritance looks one level up: an Inherited colour takes the parent's entry, and if that is
// absent or Inherited too, the result is the all-zero colour. A plain colour fills both colour
// slots with mix 0, so the quad shows no blend.
ResolvedColor resolve(ElementRenderWindow& window, const InheritableColor& own,
                      const InheritableColor* inherited) {
  const InheritableColor* c = &own;
  if (c->kind == InheritableColor::Kind::Inherited) {
    if (!inherited || inherited->kind == InheritableColor::Kind::Inherited) return {};
    c = inherited;
  }
  if (c->kind == InheritableColor::Kind::Color) return {c->color, c->color, 0};
  // Animated.
  if (!c->ease) return {c->color, c->color, 0};
  color_ease::ColorEase& ease = *c->ease;
  auto step = ease.intensity(window.now, window.animation_fps);
  // An ease without a step has run out. A repeating one starts again from now, which every element
  // sharing the ease sees; a one-shot one falls through to its base colour and sets no deadline,
  // so its drawing can be kept for replay.
  if (!step && !c->one_shot) {
    ease.start = window.now;
    step = ease.intensity(window.now, window.animation_fps);
    if (!step) std::abort();  // just started
  }
  if (!step) return {c->color, c->color, 0};
  // This deadline is also how ElementReplay learns that an animation ran.
  window.next_frame.lower_to(step->next_frame);
  return {c->color, c->alt_color, step->intensity};
}

// The index counts every element with hover colours, hovered or not, so a number names the same
// element while the tree is unchanged. With three such elements and the pointer over the second
// alone, the list is {1}; a hovered parent and its hovered child are both listed.
void collect_hovered(const ElementRenderWindow& window, const ComputedElement& element,
                     std::uint32_t& index, std::vector<std::uint32_t>& hovered) {
  if (element.hover_colors) {
    if (is_hovered(window, element)) hovered.push_back(index);
    ++index;
  }
  if (element.kind != ElementContent::Kind::Children) return;
  for (const ComputedElement& child : element.children) {
    collect_hovered(window, child, index, hovered);
  }
}

}  // namespace

ResolvedColor resolve_bg_color(ElementRenderWindow& window, const ElementColors& colors,
                               const ElementColors* inherited) {
  return resolve(window, colors.bg, inherited ? &inherited->bg : nullptr);
}

ResolvedColor resolve_text_color(ElementRenderWindow& window, const ElementColors& colors,
                                 const ElementColors* inherited) {
  return resolve(window, colors.text, inherited ? &inherited->text : nullptr);
}

bool is_hovered(const ElementRenderWindow& window, const ComputedElement& element) {
  if (!element.hover_colors || !window.mouse || window.pane_captures_mouse) return false;
  const auto x = static_cast<float>(window.mouse->first);
  const auto y = static_cast<float>(window.mouse->second);
  const RectF& b = element.bounds;
  // Both ends are inclusive and the margin counts: bounds with x 10 and width 30 are hit from 10
  // through 40.
  return b.x <= x && x <= b.x + b.width && b.y <= y && y <= b.y + b.height;
}

std::vector<std::uint32_t> hovered_elements(const ElementRenderWindow& window,
                                            const ComputedElement& element) {
  std::vector<std::uint32_t> hovered;
  // A missing or captured pointer gives the same empty list as a pointer over nothing, so a replay
  // can serve all three cases.
  if (!window.mouse || window.pane_captures_mouse) return hovered;
  std::uint32_t index = 0;
  collect_hovered(window, element, index, hovered);
  return hovered;
}

render::RenderResult<void> render_element(ElementRenderWindow& window, const ComputedElement& element,
                                          const ElementColors* inherited) {
  ElementQuads quads;
  // Recording finishes before anything is applied, so an error partway through the tree applies
  // none of its quads.
  if (auto ok = record_element(window, element, inherited, quads); !ok) return ok;
  return quads.apply_to(window.state);
}

render::RenderResult<void> record_element(ElementRenderWindow& window, const ComputedElement& element,
                                          const ElementColors* inherited, ElementQuads& into) {
  // is_hovered is false without hover colours, so the optional holds a value here. The hover set
  // replaces the normal one whole: an Inherited entry in it goes to the parent, not to
  // element.colors.
  const ElementColors& c = is_hovered(window, element) ? *element.hover_colors : element.colors;
  {
    render::QuadAllocator& quads = into.layer(element.zindex);
    const screen_line::WindowFrame& frame = window.frame;
    const RectF& br = element.border_rect;
    const float bx = br.x, by = br.y, bw = br.width, bh = br.height;
    // Corner sizes stay zero for an element without rounded corners, which lets the border edges
    // below run the full length of each side.
    float w1 = 0, w2 = 0, w3 = 0, w4 = 0, h1 = 0, h2 = 0, h3 = 0, h4 = 0;
    if (!element.border_corners) {
      // Only a plain all-zero background is skipped; an Inherited one still gets a quad, even if
      // it resolves to all zero.
      if (!(c.bg.kind == InheritableColor::Kind::Color && all_zero(c.bg.color))) {
        const RectF& p = element.padding;
        render::Quad q = screen_line::filled_rectangle(quads, 0, frame, p.x, p.y, p.width, p.height, {});
        apply(q, resolve_bg_color(window, c, inherited));
      }
    } else {
      const PixelCorners& k = *element.border_corners;
      w1 = k.top_left.width, h1 = k.top_left.height;
      w2 = k.top_right.width, h2 = k.top_right.height;
      w3 = k.bottom_left.width, h3 = k.bottom_left.height;
      w4 = k.bottom_right.width, h4 = k.bottom_right.height;
      // The corner polygons take the colour and stroke of the top or bottom border; the left and
      // right borders have no part in them.
      struct Corner {
        const PixelSizedPoly& poly;
        float x, y;
        float stroke;
        const LinearRgba& color;
      } corners[] = {
          {k.top_left, bx, by, element.border.top, c.border.top},
          {k.top_right, bx + bw - w2, by, element.border.top, c.border.top},
          {k.bottom_left, bx, by + bh - h3, element.border.bottom, c.border.bottom},
          {k.bottom_right, bx + bw - w4, by + bh - h4, element.border.bottom, c.border.bottom},
      };
      for (const Corner& corner : corners) {
        if (!(corner.poly.width > 0 && corner.poly.height > 0)) continue;
        auto q = screen_line::quad_for_polys(quads, 0, frame, window.glyphs, window.metrics, corner.x, corner.y,
                                             corner.poly.width, corner.poly.height, corner.poly.poly,
                                             render::saturating_cast<std::int64_t>(corner.stroke), corner.color);
        if (!q) return std::unexpected(std::move(q.error()));
        q->set_has_color(render::kIsGrayScale);
      }
      // Top, bottom, left, right and centre fill what the corners leave. For a 100 by 40 border
      // box at 0,0 with four 8 by 8 corners they are {8,0,84,8}, {8,32,84,8}, {0,8,8,24},
      // {92,8,8,24} and {8,8,84,24}, which meet without overlap.
      const RectF bands[] = {
          {bx + w1, by, bw - (w1 + w2), float_max(h1, h2)},
          {bx + w3, by + bh - float_max(h3, h4), bw - (w3 + w4), float_max(h3, h4)},
          {bx, by + h1, float_max(w1, w3), bh - (h1 + h3)},
          {bx + bw - float_max(w2, w4), by + h2, float_max(w2, w4), bh - (h2 + h4)},
          {bx + w1, by + float_min(h1, h2), bw - (w1 + w2),
           bh - (float_min(h1, h2) + float_min(h3, h4))},
      };
      for (const RectF& band : bands) {
        render::Quad q = screen_line::filled_rectangle(quads, 0, frame, band.x, band.y, band.width, band.height, {});
        // Resolved again for each band, yet the bands match, because window.now is fixed for the
        // whole drawing.
        apply(q, resolve_bg_color(window, c, inherited));
      }
    }

    if (element.border_rect != element.padding) {
      const PixelDimension& b = element.border;
      // Each edge stops where the corners begin. In the same 100 by 40 box with 1 pixel borders,
      // the top edge is {8,0,84,1} and the right one {99,8,1,24}.
      struct Edge {
        float width;
        const LinearRgba& color;
        RectF rect;
      } edges[] = {
          {b.top, c.border.top, {bx + w1, by, bw - (w1 + w2), b.top}},
          {b.bottom, c.border.bottom, {bx + w3, by + bh - b.bottom, bw - (w3 + w4), b.bottom}},
          {b.left, c.border.left, {bx, by + h1, b.left, bh - (h1 + h3)}},
          {b.right, c.border.right, {bx + bw - b.right, by + h2, b.right, bh - (h2 + h4)}},
      };
      for (const Edge& e : edges) {
        // Written as a negated comparison so that a NaN width is skipped along with zero and
        // negative ones.
        if (!(e.width > 0) || all_zero(e.color)) continue;
        screen_line::filled_rectangle(quads, 0, frame, e.rect.x, e.rect.y, e.rect.width, e.rect.height, e.color);
      }
    }

    const RectF& cr = element.content_rect;
    // Text quads set their own positions, which count from the window's centre: in a frame 800
    // wide, x 10 becomes -390.
    const float left_offset = -frame.width / 2;
    const float top = cr.y - frame.height / 2;
    switch (element.kind) {
      case ElementContent::Kind::Children:
        break;
      case ElementContent::Kind::Poly: {
        // A polygon is drawn whole or not at all.
        if (cr.width >= element.poly.width) {
          auto q = screen_line::quad_for_polys(quads, 1, frame, window.glyphs, window.metrics, cr.x, cr.y,
                                               element.poly.width, element.poly.height, element.poly.poly,
                                               element.line_width, {});
          if (!q) return std::unexpected(std::move(q.error()));
          apply(*q, resolve_text_color(window, c, inherited));
        }
        break;
      }
      case ElementContent::Kind::Text: {
        // The pen stays in window pixels, like the right limit it is compared with; the centre
        // offset is added only when a quad is placed.
        float pen = cr.x;
        const float right = cr.x + cr.width;
        for (const ElementCell& cell : element.cells) {
          if (pen >= right) break;
          if (cell.sprite) {
            const auto w = static_cast<float>(cell.sprite->coords.width);
            const auto h = static_cast<float>(cell.sprite->coords.height);
            // Stops the line instead of skipping the cell, so no later, narrower cell can slip in.
            // With 20 pixels of room and cells 9 wide, two are drawn and the third, ending at 27,
            // ends the loop.
            if (pen + w > right) break;
            render::Quad q = quads.allocate(2);
            // A sprite fills its cell from the top of the line, without bearings or baseline, and
            // moves the pen by its own width.
            const float l = pen + left_offset;
            q.set_position(l, top, l + w, top + h);
            apply(q, resolve_text_color(window, c, inherited));
            q.set_texture(cell.sprite->texture_coords());
            q.set_hsv(std::nullopt);
            q.set_has_color(render::kIsGlyph);
            pen += w;
            continue;
          }
          // A cell without a sprite must hold a glyph, since it is dereferenced unchecked.
          const glyph_cache::CachedGlyph& g = *cell.glyph;
          const auto advance = static_cast<float>(g.x_advance);
          if (g.texture) {
            if (pen + advance > right) break;
            render::Quad q = quads.allocate(1);
            const auto l = pen + left_offset + static_cast<float>(g.x_offset + g.bearing_x);
            // y grows downwards, so offsets above the baseline are subtracted: with baseline 16,
            // bearing 12 and no offset, the glyph starts 4 pixels below the top of the line.
            const auto t = top + element.baseline - static_cast<float>(g.y_offset + g.bearing_y);
            q.set_position(l, t, l + static_cast<float>(static_cast<double>(g.texture->coords.width) * g.scale),
                           t + static_cast<float>(static_cast<double>(g.texture->coords.height) * g.scale));
            apply(q, resolve_text_color(window, c, inherited));
            q.set_texture(g.texture->texture_coords());
            q.set_has_color(g.has_color ? render::kIsColorEmoji : render::kIsGlyph);
            q.set_hsv(std::nullopt);
          }
          // Outside the texture test, so a glyph with nothing to draw still takes up its advance.
          pen += advance;
        }
        break;
      }
    }
  }
  if (element.kind == ElementContent::Kind::Children) {
    for (const ComputedElement& child : element.children) {
      // Passes the colours chosen above, so children that inherit follow their parent's hover
      // colours. The pointer refers into the tree itself and stays valid through the recursion.
      if (auto ok = record_element(window, child, &c, into); !ok) return ok;
    }
  }
  return {};
}

}  // namespace gui::box_model
