#pragma once

// The box model of the window chrome (the fancy tab bar, the palette and
// selector overlays): a tree of elements, each text, children or a polygon
// with padding, border, margin, colours, hover colours and layout flags,
// laid out by compute_element (compute-element.h) into a tree of computed
// elements in window pixels, which render_element (render-element.h)
// draws on every frame.
//
//   Element tab = Element::make(font, ElementContent::text_content("1: zsh"));
//   tab.padding = BoxDimension::all(Dimension::cells(0.5));
//   tab.colors.bg = InheritableColor::plain(black);

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cell/attribute-enums.h"
#include "color/linear-rgba.h"
#include "config/types/dimension.h"
#include "font/loaded/loaded-font.h"
#include "gui/custom-glyph/block-key.h"
#include "gui/glyph-cache/cached-glyph.h"
#include "gui/color-ease/color-ease.h"
#include "gui/ui-items/ui-item.h"
#include "window/bitmaps/atlas.h"

namespace gui::box_model {

using color::LinearRgba;
using config::Dimension;
using config::DimensionContext;

struct BoxDimension {
  Dimension left, top, right, bottom;
  static BoxDimension all(Dimension d) { return {d, d, d, d}; }
};

struct PixelDimension {
  float left = 0, top = 0, right = 0, bottom = 0;
};

struct RectF {
  float x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const RectF&, const RectF&) = default;
};

struct SizedPoly {
  Dimension width, height;
  std::span<const custom_glyph::Poly> poly;
};

struct PixelSizedPoly {
  std::span<const custom_glyph::Poly> poly;
  float width = 0, height = 0;
};

struct Corners {
  SizedPoly top_left, top_right, bottom_left, bottom_right;
};

struct PixelCorners {
  PixelSizedPoly top_left, top_right, bottom_left, bottom_right;
};

// An all-zero colour leaves its edge undrawn.
struct BorderColor {
  LinearRgba left, top, right, bottom;
  static BorderColor all(LinearRgba c) { return {c, c, c, c}; }
};

struct InheritableColor {
  enum class Kind : std::uint8_t { Inherited, Color, Animated };
  Kind kind = Kind::Inherited;
  LinearRgba color;
  LinearRgba alt_color;                        // Animated
  std::shared_ptr<color_ease::ColorEase> ease;  // Animated: shared by every copy
  bool one_shot = false;                       // Animated

  static InheritableColor inherited() { return {}; }
  static InheritableColor plain(LinearRgba c) { return {Kind::Color, c, {}, nullptr, false}; }
  static InheritableColor animated(LinearRgba c, LinearRgba alt,
                                   std::shared_ptr<color_ease::ColorEase> ease, bool one_shot) {
    return {Kind::Animated, c, alt, std::move(ease), one_shot};
  }
};

struct ElementColors {
  BorderColor border;
  InheritableColor bg;
  InheritableColor text;
};

enum class DisplayType : std::uint8_t { Inline, Block };
enum class Float : std::uint8_t { None, Right };
enum class VerticalAlign : std::uint8_t { Top, Bottom, Middle };

struct Element;

struct ElementContent {
  enum class Kind : std::uint8_t { Text, Children, Poly };
  Kind kind = Kind::Text;
  std::string text;               // Text
  std::vector<Element> children;  // Children
  std::int32_t line_width = 0;    // Poly: stroke width in pixels
  SizedPoly poly;                 // Poly

  static ElementContent text_content(std::string text);
  static ElementContent children_content(std::vector<Element> children);
  static ElementContent poly_content(std::int32_t line_width, SizedPoly poly);
};

struct Element {
  ElementContent content;
  std::shared_ptr<font::loaded::LoadedFont> font;
  ElementColors colors;
  // Used instead of `colors` while the pointer is over the element.
  std::optional<ElementColors> hover_colors;
  BoxDimension padding, margin, border;
  std::optional<Corners> border_corners;
  std::optional<Dimension> max_width, min_width, min_height;
  // A multiplier of the cell height for the element and its subtree.
  std::optional<double> line_height;
  DisplayType display = DisplayType::Inline;
  Float float_ = Float::None;
  VerticalAlign vertical_align = VerticalAlign::Top;
  std::optional<cell::Presentation> presentation;
  // An element with one becomes a clickable UI item.
  std::optional<ui_items::UIItemType> item_type;
  std::int8_t zindex = 0;

  // Every side 0 pixels, no corners, limits or line height, inherited
  // colours, inline, not floated, top-aligned, z-index 0.
  static Element make(std::shared_ptr<font::loaded::LoadedFont> font, ElementContent content);
};

// One cell of laid-out text: a built-in block glyph or a font glyph.
struct ElementCell {
  std::optional<window::bitmaps::Sprite> sprite;
  std::shared_ptr<const glyph_cache::CachedGlyph> glyph;
};

struct ComputedElement {
  ElementContent::Kind kind = ElementContent::Kind::Text;
  std::vector<ElementCell> cells;           // Text
  std::vector<ComputedElement> children;    // Children, in drawing order
  std::int32_t line_width = 0;              // Poly
  PixelSizedPoly poly;                      // Poly
  ElementColors colors;
  std::optional<ElementColors> hover_colors;
  std::optional<ui_items::UIItemType> item_type;
  RectF bounds;        // the margin box
  RectF border_rect;   // the border box
  PixelDimension border;
  std::optional<PixelCorners> border_corners;
  RectF padding;       // the padding box
  RectF content_rect;  // the content box
  float baseline = 0;  // from the top of a text line
  std::int8_t zindex = 0;

  void translate(float dx, float dy);
  // A UI item for every element with an item type, parents before children.
  std::vector<ui_items::UIItem> ui_items() const;
};

// Each side evaluated in its axis' context and floored.
PixelDimension compute_box_dimension(const BoxDimension& box, const DimensionContext& horizontal,
                                     const DimensionContext& vertical);

// Evaluated and floored, as every length the box model stores.
float evaluate_floor(const Dimension& d, const DimensionContext& context);

}  // namespace gui::box_model
