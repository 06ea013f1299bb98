/*
 * Supplies the parts of the box model that need no layout: factories for content and default
 * elements, the evaluation of lengths to whole pixels, and two recursive walks over a computed
 * tree, one moving it and one gathering its UI items. Items are copied from the bounds at the time
 * of the call, so a tree is translated before they are asked for.
 */
#include "gui/box-model/element.h"

#include <cmath>

#include "gui/render/saturating-cast.h"

namespace gui::box_model {

ElementContent ElementContent::text_content(std::string text) {
  ElementContent c;
  c.kind = Kind::Text;
  c.text = std::move(text);
  return c;
}

ElementContent ElementContent::children_content(std::vector<Element> children) {
  ElementContent c;
  c.kind = Kind::Children;
  c.children = std::move(children);
  return c;
}

ElementContent ElementContent::poly_content(std::int32_t line_width, SizedPoly poly) {
  ElementContent c;
  c.kind = Kind::Poly;
  c.line_width = line_width;
  c.poly = poly;
  return c;
}

Element Element::make(std::shared_ptr<font::loaded::LoadedFont> font, ElementContent content) {
  Element e;
  e.content = std::move(content);
  e.font = std::move(font);
  const BoxDimension zero = BoxDimension::all(Dimension::pixels(0));
  e.padding = zero;
  e.margin = zero;
  e.border = zero;
  return e;
}

namespace {
void move_rect(RectF& r, float dx, float dy) {
  r.x += dx;
  r.y += dy;
}
}  // namespace

// Only positions move; sizes, border widths and the baseline are lengths and stay as they are.
void ComputedElement::translate(float dx, float dy) {
  move_rect(bounds, dx, dy);
  move_rect(border_rect, dx, dy);
  move_rect(padding, dx, dy);
  move_rect(content_rect, dx, dy);
  for (ComputedElement& child : children) child.translate(dx, dy);
}

namespace {
void collect(const ComputedElement& e, std::vector<ui_items::UIItem>& out) {
  if (e.item_type) {
    // The item's fields are unsigned while bounds are floats, hence the saturation: an x of -5 is
    // reported as 0.
    out.push_back({render::saturating_cast<std::uint32_t>(e.bounds.x),
                   render::saturating_cast<std::uint32_t>(e.bounds.y),
                   render::saturating_cast<std::uint32_t>(e.bounds.width),
                   render::saturating_cast<std::uint32_t>(e.bounds.height), *e.item_type});
  }
  for (const ComputedElement& child : e.children) collect(child, out);
}
}  // namespace

std::vector<ui_items::UIItem> ComputedElement::ui_items() const {
  std::vector<ui_items::UIItem> out;
  collect(*this, out);
  return out;
}

float evaluate_floor(const Dimension& d, const DimensionContext& context) {
  return std::floor(d.evaluate_as_pixels(context));
}

// A percentage depends on the axis: with contexts of 200 by 100 pixels, 0.25 gives 50 on the left
// and 25 at the top.
PixelDimension compute_box_dimension(const BoxDimension& box, const DimensionContext& horizontal,
                                     const DimensionContext& vertical) {
  return {evaluate_floor(box.left, horizontal), evaluate_floor(box.top, vertical),
          evaluate_floor(box.right, horizontal), evaluate_floor(box.bottom, vertical)};
}

}  // namespace gui::box_model
