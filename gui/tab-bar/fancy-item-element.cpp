/*
 * Builds the box-model element for one tab bar entry, with the entry's kind choosing the branch.
 * Titles become a parent element with one child per run of equal colours; runs without a colour of
 * their own inherit from the parent, whose colours the branch sets afterwards. Window buttons and
 * the new-tab button are drawn as polygons instead. Colours are converted to linear light before
 * they reach an element, and the item type stored on it says which entry it stands for.
 */
#include "gui/tab-bar/fancy-item-element.h"

#include <algorithm>

#include "gui/cell-colors/linear-color.h"
#include "gui/custom-glyph/ui-polys.h"

namespace gui::tab_bar {

namespace {

using box_model::BorderColor;
using box_model::BoxDimension;
using box_model::Corners;
using box_model::Element;
using box_model::ElementColors;
using box_model::ElementContent;
using box_model::InheritableColor;
using box_model::SizedPoly;
using config::Dimension;
using custom_glyph::UiShape;
using custom_glyph::ui_polys;
using input_types::IntegratedTitleButton;
using input_types::IntegratedTitleButtonStyle;

// No value means the default colour, which leaves the choice to the caller. A palette index is
// resolved here, so the element must be rebuilt when the palette changes.
std::optional<color::LinearRgba> cell_color(const cell::ColorAttribute& c, const term::ColorPalette& palette) {
  switch (c.kind) {
    case cell::ColorAttribute::Kind::Default:
      return std::nullopt;
    case cell::ColorAttribute::Kind::PaletteIndex:
      return linear(palette.colors[c.index]);
    default:
      return linear(c.color);
  }
}

InheritableColor run_color(const cell::ColorAttribute& c, const term::ColorPalette& palette) {
  auto linear_color = cell_color(c, palette);
  return linear_color ? InheritableColor::plain(*linear_color) : InheritableColor::inherited();
}

Element title_element(const FancyItemInputs& in, const surface::Line& title) {
  std::vector<Element> runs;
  std::optional<cell::CellAttributes> last;
  for (const surface::CellCluster& cluster : title.cluster()) {
    // Only the colours are compared. Red "a", bold red "b" and blue "c" give two runs, "ab" and
    // "c", so a change in another attribute alone does not split the text.
    const bool same = last && last->background() == cluster.attrs.background() &&
                      last->foreground() == cluster.attrs.foreground() && !runs.empty() &&
                      runs.back().content.kind == ElementContent::Kind::Text;
    if (same) {
      runs.back().content.text += cluster.text;
    } else {
      Element run = Element::make(in.font, ElementContent::text_content(cluster.text));
      run.colors.bg = run_color(cluster.attrs.background(), in.palette);
      run.colors.text = run_color(cluster.attrs.foreground(), in.palette);
      runs.push_back(std::move(run));
    }
    last = cluster.attrs;
  }
  return Element::make(in.font, ElementContent::children_content(std::move(runs)));
}

// Scales the alpha instead of replacing it, so a translucent custom colour stays in proportion:
// 0.5 with factor 0.1 gives 0.05. The argument is a copy and the caller's colour is unchanged.
color::LinearRgba with_alpha(color::LinearRgba c, float factor) {
  c.a *= factor;
  return c;
}

SizedPoly rounded(UiShape shape, Dimension w, Dimension h) { return {w, h, ui_polys(shape)}; }
// A corner that has a size but no polygon to draw.
SizedPoly empty_corner(Dimension w, Dimension h) { return {w, h, {}}; }

Element window_button(const FancyItemInputs& in, IntegratedTitleButton kind) {
  const IntegratedTitleButtonStyle style = in.config.integrated_title_button_style;
  // Leaves before a glyph, an item type or colours are set.
  if (style == IntegratedTitleButtonStyle::MacOsNative) {
    return Element::make(in.font, ElementContent::text_content(""));
  }
  const bool gnome = style == IntegratedTitleButtonStyle::Gnome;
  UiShape shape;
  switch (kind) {
    case IntegratedTitleButton::Hide:
      shape = gnome ? UiShape::GnomeMinimise : UiShape::WindowsMinimise;
      break;
    case IntegratedTitleButton::Maximize:
      shape = custom_glyph::maximise_button(gnome, in.window_state.contains(window::WindowState::MAXIMIZED));
      break;
    case IntegratedTitleButton::Close:
    // Shares the Close case, so that shape is assigned whatever value kind holds.
    default:
      shape = gnome ? UiShape::GnomeClose : UiShape::WindowsClose;
      break;
  }
  // Follows the title font's underline but is never thinner than 2: a height of 1 gives 2, a
  // height of 3 stays 3.
  const std::int32_t line_width = static_cast<std::int32_t>(std::max<std::int64_t>(in.metrics.underline_height, 2));
  const Dimension size = gnome ? Dimension::pixels(8) : Dimension::points(7.5f);
  Element e = Element::make(in.font, ElementContent::poly_content(line_width, {size, size, ui_polys(shape)}));
  e.display = box_model::DisplayType::Inline;
  e.vertical_align = box_model::VerticalAlign::Middle;
  e.zindex = 1;
  e.item_type = ui_items::UIItemType::tab_bar_item(TabBarItem::window_button(kind));
  const color::LinearRgba g = window_button_glyph_color(in.config);
  if (gnome) {
    e.padding = BoxDimension::all(Dimension::pixels(7));
    e.margin = BoxDimension::all(Dimension::pixels(7));
    e.border = BoxDimension::all(Dimension::pixels(1));
    // The 8 pixel glyph with 7 of padding and 1 of border on both sides is 24 pixels across, so
    // corners of 12 meet and make a circle.
    const Dimension r = Dimension::pixels(12);
    e.border_corners = Corners{rounded(UiShape::TopLeftCorner, r, r), rounded(UiShape::TopRightCorner, r, r),
                               rounded(UiShape::BottomLeftCorner, r, r), rounded(UiShape::BottomRightCorner, r, r)};
    e.colors = {BorderColor::all(with_alpha(g, 0.1f)), InheritableColor::plain(with_alpha(g, 0.1f)),
                InheritableColor::plain(g)};
    // Hovering raises the alpha factor of border and background from 0.1 to 0.15; the glyph keeps
    // its colour.
    e.hover_colors = ElementColors{BorderColor::all(with_alpha(g, 0.15f)),
                                   InheritableColor::plain(with_alpha(g, 0.15f)), InheritableColor::plain(g)};
  } else {
    e.padding = {Dimension::points(kind == IntegratedTitleButton::Hide ? 12.75f : 13.5f), Dimension::points(7.5f),
                 Dimension::points(13.5f), Dimension::points(7.5f)};
    // Zero alpha keeps the button's background invisible until it is hovered.
    e.colors = {{}, InheritableColor::plain({0, 0, 0, 0}), InheritableColor::plain(g)};
    if (kind == IntegratedTitleButton::Close) {
      // Close turns opaque red with a white glyph, whatever glyph colour is configured; the other
      // buttons get a faint tint of theirs.
      e.hover_colors = ElementColors{{}, InheritableColor::plain({1, 0, 0, 1}), InheritableColor::plain({1, 1, 1, 1})};
    } else {
      e.hover_colors = ElementColors{{}, InheritableColor::plain(with_alpha(g, 0.1f)), InheritableColor::plain(g)};
    }
  }
  return e;
}

}  // namespace

color::LinearRgba linear(const color::SrgbaTuple& c) { return cell_colors::to_linear(c); }

// A custom colour wins. Otherwise the active title bar's background decides, also for a window
// that is not focused.
color::LinearRgba window_button_glyph_color(const config::Config& config) {
  if (const config::RgbaColor* custom = config.integrated_title_button_color.custom_color()) {
    return linear(custom->color);
  }
  const color::SrgbaTuple& bg = config.window_frame.active_titlebar_bg.color;
  // The midpoint of the largest and smallest channel, taken on the sRGB values before any
  // conversion. Channels 0.2, 0.4 and 0.9 give 0.55 and a black glyph; exactly 0.5 gives white.
  const float lightness = (std::max({bg.r, bg.g, bg.b}) + std::min({bg.r, bg.g, bg.b})) / 2;
  return lightness > 0.5f ? color::LinearRgba{0, 0, 0, 1} : color::LinearRgba{1, 1, 1, 1};
}

Element fancy_tab_item_element(const FancyItemInputs& in, const TabBarEntry& entry) {
  const Dimension zero_cells = Dimension::cells(0);
  // Both stay unset when the title is empty or its first cluster has default colours, and a tab
  // then falls back to the configured ones. When set, they colour the whole tab, and later runs
  // with default colours inherit them.
  std::optional<color::LinearRgba> first_bg, first_fg;
  const auto clusters = entry.title.cluster();
  if (!clusters.empty()) {
    first_bg = cell_color(clusters.front().attrs.background(), in.palette);
    first_fg = cell_color(clusters.front().attrs.foreground(), in.palette);
  }
  const auto linear_of = [](const config::RgbaColor& c) { return linear(c.color); };

  switch (entry.item.kind) {
    case TabBarItem::Kind::None:
    case TabBarItem::Kind::LeftStatus:
    case TabBarItem::Kind::RightStatus: {
      Element e = title_element(in, entry.title);
      e.line_height = 1.75;
      e.padding = {Dimension::cells(0.5f), zero_cells, zero_cells, zero_cells};
      e.margin = BoxDimension::all(zero_cells);
      e.border = BoxDimension::all(Dimension::pixels(0));
      // Status text and entries of no kind are marked as none, so they do not stand for a tab or a
      // button.
      e.item_type = ui_items::UIItemType::tab_bar_item(TabBarItem::none());
      // Set on the parent after the runs were built; runs with default colours take the bar's.
      e.colors = in.bar_colors;
      return e;
    }
    case TabBarItem::Kind::Tab: {
      Element e = title_element(in, entry.title);
      e.padding = {Dimension::cells(0.5f), Dimension::cells(0.25f), Dimension::cells(0.5f), Dimension::cells(0.25f)};
      e.margin = in.at_top ? BoxDimension{zero_cells, Dimension::cells(0.2f), zero_cells, zero_cells}
                           : BoxDimension{zero_cells, zero_cells, zero_cells, Dimension::cells(0.2f)};
      e.border = BoxDimension::all(Dimension::pixels(1));
      const Dimension half = Dimension::cells(0.5f);
      const SizedPoly tl = rounded(UiShape::TopLeftCorner, half, half);
      const SizedPoly tr = rounded(UiShape::TopRightCorner, half, half);
      const SizedPoly bl = rounded(UiShape::BottomLeftCorner, half, half);
      const SizedPoly br = rounded(UiShape::BottomRightCorner, half, half);
      // Only the corners on the bar's outer side are rounded: the top pair for a bar at the top,
      // the bottom pair otherwise. The other two are empty, with no size on an active tab and 0.33
      // cells of height on an inactive one.
      if (entry.item.active) {
        const SizedPoly none = empty_corner(Dimension::pixels(0), Dimension::pixels(0));
        e.border_corners = in.at_top ? Corners{tl, tr, none, none} : Corners{none, none, bl, br};
      } else {
        const SizedPoly flat = empty_corner(Dimension::cells(0), Dimension::cells(0.33f));
        e.border_corners = in.at_top ? Corners{tl, tr, flat, flat} : Corners{flat, flat, bl, br};
      }
      // Puts the tab against the bar's inner edge, with its rounded corners facing outwards.
      e.vertical_align = in.at_top ? box_model::VerticalAlign::Bottom : box_model::VerticalAlign::Top;
      e.item_type = ui_items::UIItemType::tab_bar_item(entry.item);
      if (entry.item.active) {
        // Border and background share one colour, so an active tab shows no outline.
        const color::LinearRgba bg = first_bg.value_or(linear_of(in.colors.active_tab.bg_color));
        const color::LinearRgba fg = first_fg.value_or(linear_of(in.colors.active_tab.fg_color));
        e.colors = {BorderColor::all(bg), InheritableColor::plain(bg), InheritableColor::plain(fg)};
      } else {
        const color::LinearRgba bg = first_bg.value_or(linear_of(in.colors.inactive_tab.bg_color));
        const color::LinearRgba fg = first_fg.value_or(linear_of(in.colors.inactive_tab.fg_color));
        // One side takes the edge colour, which sets neighbouring inactive tabs apart; on hover
        // the whole border takes the hover background and the edge disappears.
        e.colors = {{bg, bg, linear(in.colors.inactive_tab_edge), bg}, InheritableColor::plain(bg),
                    InheritableColor::plain(fg)};
        // The title's own colours also win on hover. A title that starts with an explicit
        // foreground and a default background changes its background under the pointer but keeps
        // its text colour.
        const color::LinearRgba hbg = first_bg.value_or(linear_of(in.colors.inactive_tab_hover.bg_color));
        const color::LinearRgba hfg = first_fg.value_or(linear_of(in.colors.inactive_tab_hover.fg_color));
        e.hover_colors = ElementColors{BorderColor::all(hbg), InheritableColor::plain(hbg), InheritableColor::plain(hfg)};
      }
      return e;
    }
    case TabBarItem::Kind::NewTabButton: {
      const std::int32_t line_width =
          static_cast<std::int32_t>(std::max<std::int64_t>(in.metrics.underline_height, 2));
      // The plus sign is a square half as high as a title font cell: a 20 pixel cell gives 10 by
      // 10.
      const Dimension size = Dimension::pixels(static_cast<float>(in.metrics.cell_size.height) * 0.5f);
      Element e = Element::make(in.font, ElementContent::poly_content(line_width, {size, size, ui_polys(UiShape::Plus)}));
      e.padding = {Dimension::cells(0.5f), Dimension::cells(0.2f), Dimension::cells(0.5f), Dimension::cells(0.25f)};
      e.margin = {Dimension::cells(0.5f), Dimension::cells(0.2f), zero_cells, zero_cells};
      e.border = BoxDimension::all(Dimension::pixels(1));
      e.vertical_align = box_model::VerticalAlign::Middle;
      e.item_type = ui_items::UIItemType::tab_bar_item(TabBarItem::new_tab_button());
      e.colors = {{}, InheritableColor::plain(linear_of(in.colors.new_tab.bg_color)),
                  InheritableColor::plain(linear_of(in.colors.new_tab.fg_color))};
      e.hover_colors = ElementColors{{}, InheritableColor::plain(linear_of(in.colors.new_tab_hover.bg_color)),
                                     InheritableColor::plain(linear_of(in.colors.new_tab_hover.fg_color))};
      return e;
    }
    case TabBarItem::Kind::WindowButton:
      return window_button(in, entry.item.button);
  }
  // Reached only by a kind without a case above: the plain title, with no padding, colours or item
  // type added.
  return title_element(in, entry.title);
}

}  // namespace gui::tab_bar
