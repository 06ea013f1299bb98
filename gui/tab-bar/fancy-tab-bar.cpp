/*
 * Sorts the tab bar's entries into three groups of elements, wraps them in one block element and
 * lays that out with the title font's metrics. title_metrics runs first, because its cell size
 * sets both the width limit of a tab and the size of a cell in the layout. Entries keep their
 * order inside a group. Layout happens at y 0 and the finished tree is then shifted to its edge,
 * because the position at the bottom depends on the computed height.
 */
#include "gui/tab-bar/fancy-tab-bar.h"

#include <cmath>

#include "gui/custom-glyph/ui-polys.h"
#include "gui/render/saturating-cast.h"
#include "gui/tab-bar/fancy-item-element.h"

namespace gui::tab_bar {

namespace {

using box_model::BoxDimension;
using box_model::Element;
using box_model::ElementColors;
using box_model::ElementContent;
using box_model::InheritableColor;
using config::Dimension;
using input_types::IntegratedTitleButtonAlignment;
using input_types::IntegratedTitleButtonStyle;

// Draws a cross half a cell high, with strokes at least 2 pixels wide, floated to the right inside
// the tab. The element carries the tab's index in an item type of its own, which keeps it a
// separate target from the tab around it.
Element close_button(const FancyItemInputs& in, std::size_t tab_idx, bool active) {
  const std::int32_t line_width =
      static_cast<std::int32_t>(std::max<std::int64_t>(in.metrics.underline_height, 2));
  const Dimension size = Dimension::pixels(static_cast<float>(in.metrics.cell_size.height) / 2);
  Element e = Element::make(
      in.font, ElementContent::poly_content(line_width, {size, size, custom_glyph::ui_polys(custom_glyph::UiShape::Cross)}));
  e.display = box_model::DisplayType::Inline;
  e.float_ = box_model::Float::Right;
  e.vertical_align = box_model::VerticalAlign::Middle;
  e.item_type = ui_items::UIItemType::close_tab(tab_idx);
  e.zindex = 1;
  e.padding = BoxDimension::all(Dimension::cells(0.25f));
  e.margin = {Dimension::cells(0.5f), Dimension::cells(0), Dimension::cells(0), Dimension::cells(0)};
  // The hover colours come from another tab state, so the button stands out from its tab: with the
  // built-in colours an active tab on black gets #1f1f1f, and an inactive tab on #333333 gets
  // black.
  const config::TabBarColor& hover = active ? in.colors.inactive_tab_hover : in.colors.active_tab;
  e.hover_colors = ElementColors{{}, InheritableColor::plain(linear(hover.bg_color.color)),
                                 InheritableColor::plain(linear(hover.fg_color.color))};
  return e;
}

}  // namespace

render::RenderMetrics title_metrics(const font::shape::FontMetrics& font) {
  render::RenderMetrics m;
  m.cell_size.width = render::saturating_cast<std::int64_t>(std::ceil(font.cell_width));
  m.cell_size.height = render::saturating_cast<std::int64_t>(std::ceil(font.cell_height));
  m.underline_height = std::max<std::int64_t>(render::saturating_cast<std::int64_t>(std::round(font.underline_thickness)), 1);
  m.descender = font.descender;
  // With a cell 20 high, a descender of -4 and an underline position of -2, this row is 20 - 4 + 2
  // = 18. For a 1 pixel underline the next value is min(2 + 18, 20 - 1) = 19, where the cap keeps
  // the line inside the cell, and the strike row is 9.
  m.descender_row = render::saturating_cast<std::int64_t>(static_cast<double>(m.cell_size.height) + font.descender -
                                                          font.underline_position);
  m.descender_plus_two = std::min(2 * m.underline_height + m.descender_row, m.cell_size.height - m.underline_height);
  m.strike_row = m.descender_row / 2;
  return m;
}

box_model::ElementColors bar_colors(const config::Config& config, bool focused) {
  const config::WindowFrameConfig& f = config.window_frame;
  return {{},
          InheritableColor::plain(linear((focused ? f.active_titlebar_bg : f.inactive_titlebar_bg).color)),
          InheritableColor::plain(linear((focused ? f.active_titlebar_fg : f.inactive_titlebar_fg).color))};
}

render::RenderResult<box_model::ComputedElement> build_fancy_tab_bar(const FancyTabBarInputs& in) {
  const config::Config& config = in.config;
  const render::RenderMetrics metrics = title_metrics(in.title_font->metrics());
  const ResolvedTabBarColors colors =
      ResolvedTabBarColors::from(config.colors ? config.colors->tab_bar : std::nullopt);
  const ElementColors bar = bar_colors(config, in.focused);
  const bool at_top = !config.tab_bar_at_bottom;
  const FancyItemInputs item_inputs{in.title_font, in.palette, colors, config, in.window_state, bar, metrics, at_top};

  float num_tabs = 0;
  for (const TabBarEntry& e : in.state.items) {
    if (e.item.kind == TabBarItem::Kind::Tab || e.item.kind == TabBarItem::Kind::NewTabButton) num_tabs += 1;
  }
  // The new-tab button takes a share like a tab. With 800 pixels, three tabs, the button and cells
  // 10 wide, a tab may take 800 / 4 - 15 = 185 pixels. fmax keeps a narrow window from giving a
  // negative limit. With nothing counted the quotient is not finite, but then no tab reads it.
  const float max_tab_width =
      std::fmax(in.pixel_width / num_tabs - 1.5f * static_cast<float>(metrics.cell_size.width), 0.0f);

  const bool buttons = config.window_decorations.contains(input_types::WindowDecorationFlags::INTEGRATED_BUTTONS);
  const bool full_screen = in.window_state.contains(window::WindowState::FULL_SCREEN);
  std::vector<Element> left_status, left, right;
  if (buttons && config.integrated_title_button_style == IntegratedTitleButtonStyle::MacOsNative && !full_screen) {
    // Empty text whose margin keeps 4 cells free; it makes the left group exist even when there is
    // no left status.
    Element room = Element::make(in.title_font, ElementContent::text_content(""));
    room.margin = {Dimension::cells(4), Dimension::cells(0), Dimension::cells(0), Dimension::cells(0)};
    left_status.push_back(std::move(room));
  }
  for (const TabBarEntry& entry : in.state.items) {
    Element e = fancy_tab_item_element(item_inputs, entry);
    switch (entry.item.kind) {
      case TabBarItem::Kind::LeftStatus:
        left_status.push_back(std::move(e));
        break;
      // The placeholder entry of TabBarState::default_state has kind None and ends up here.
      case TabBarItem::Kind::None:
      case TabBarItem::Kind::RightStatus:
        right.push_back(std::move(e));
        break;
      case TabBarItem::Kind::NewTabButton:
        left.push_back(std::move(e));
        break;
      case TabBarItem::Kind::WindowButton:
        (config.integrated_title_button_alignment == IntegratedTitleButtonAlignment::Left ? left : right)
            .push_back(std::move(e));
        break;
      case TabBarItem::Kind::Tab:
        e.max_width = Dimension::pixels(max_tab_width);
        if (config.show_close_tab_button_in_tabs) {
          e.content.children.push_back(close_button(item_inputs, entry.item.tab_idx, entry.item.active));
        }
        left.push_back(std::move(e));
        break;
    }
  }

  // A bar at the top aligns its content to its lower edge and a bar at the bottom to its upper
  // edge, so the tabs meet the window's content.
  const box_model::VerticalAlign align = at_top ? box_model::VerticalAlign::Bottom : box_model::VerticalAlign::Top;
  std::vector<Element> children;
  if (!left_status.empty()) {
    Element e = Element::make(in.title_font, ElementContent::children_content(std::move(left_status)));
    e.colors = bar;
    children.push_back(std::move(e));
  }
  Element tabs = Element::make(in.title_font, ElementContent::children_content(std::move(left)));
  tabs.colors = bar;
  tabs.vertical_align = align;
  tabs.zindex = 1;
  Dimension pad_left = Dimension::cells(0.5f);
  // Native buttons need 70 pixels of room unless the window is full screen. Integrated buttons on
  // the left are the first elements of this group and start without padding.
  if (buttons) {
    if (config.integrated_title_button_style == IntegratedTitleButtonStyle::MacOsNative) {
      pad_left = full_screen ? Dimension::cells(0.5f) : Dimension::pixels(70);
    } else if (config.integrated_title_button_alignment == IntegratedTitleButtonAlignment::Left) {
      pad_left = Dimension::pixels(0);
    }
  }
  tabs.padding = {pad_left, Dimension::cells(0), Dimension::cells(0), Dimension::cells(0)};
  children.push_back(std::move(tabs));
  Element right_part = Element::make(in.title_font, ElementContent::children_content(std::move(right)));
  right_part.colors = bar;
  right_part.float_ = box_model::Float::Right;
  children.push_back(std::move(right_part));

  Element root = Element::make(in.title_font, ElementContent::children_content(std::move(children)));
  root.display = box_model::DisplayType::Block;
  root.vertical_align = align;
  root.item_type = ui_items::UIItemType::tab_bar_item(TabBarItem::none());
  root.min_width = Dimension::pixels(in.pixel_width);
  root.min_height = Dimension::pixels(in.tab_bar_height);
  root.colors = bar;

  const auto border_left = static_cast<float>(in.border.left);
  const auto border_right = static_cast<float>(in.border.right);
  box_model::LayoutContext ctx{
      {in.dpi, in.pixel_width, static_cast<float>(metrics.cell_size.width)},
      {in.dpi, in.pixel_height, static_cast<float>(metrics.cell_size.height)},
      {border_left, 0, in.pixel_width - (border_left + border_right), in.tab_bar_height},
      metrics,
      in.glyphs,
      10,
      in.fallback_done};
  auto computed = box_model::compute_element(ctx, root);
  if (!computed) return computed;
  // For a window 600 high, a bar 30 high and a bottom border of 2, dy is 600 - (30 + 2) = 568.
  const float dy = config.tab_bar_at_bottom
                       ? in.pixel_height - (computed->bounds.height + static_cast<float>(in.border.bottom))
                       : static_cast<float>(in.border.top);
  computed->translate(0, dy);
  return computed;
}

}  // namespace gui::tab_bar
