/*
 * Paints the title bar in layers into the caller's pixels: background, border line, buttons, then
 * the title in the room left of them. Cairo is scaled and shifted first, so the drawing helpers
 * work in content coordinates with negative y, the same ones the layout returns. Pango is reached
 * through a table of functions loaded on demand; when that fails the font map stays null and the
 * title is skipped, while the rest is still painted.
 */
#include "window/wayland-frame/frame-paint.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "logging/log.h"
#include "window/log-targets.h"
#include "window/wayland-frame/pango-library.h"

namespace window::wayland_frame {

namespace {

void set_color(cairo_t* cr, const FrameColor& c) {
  cairo_set_source_rgba(cr, c[0], c[1], c[2], c[3]);
}

void fill(cairo_t* cr, const FrameRect& r, const FrameColor& c) {
  set_color(cr, c);
  cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  cairo_fill(cr);
}

// The glyph of a button: 10 units square, strokes 1 unit wide.
void draw_glyph(cairo_t* cr, FrameButton button, const FrameRect& r, bool maximized) {
  const double size = 10;
  // The half unit centres a stroke on a pixel, so at scale 1 a straight line fills one pixel row
  // instead of blurring over two. A button at 255 that is 45 wide starts its glyph at 255 + 17 +
  // 0.5 = 272.5.
  const double x = r.x + std::floor((r.width - size) / 2) + 0.5;
  const double y = r.y + std::floor((r.height - size) / 2) + 0.5;
  cairo_set_line_width(cr, 1.0);
  switch (button) {
    case FrameButton::Minimize:
      cairo_move_to(cr, x, y + size - 2);
      cairo_line_to(cr, x + size, y + size - 2);
      break;
    case FrameButton::Maximize:
      if (maximized) {
        // Restore: a window behind a window.
        cairo_rectangle(cr, x, y + 2, size - 2, size - 2);
        // Only the part of the rear window that sticks out behind the front one is traced, so no
        // line crosses the front square.
        cairo_move_to(cr, x + 2, y + 2);
        cairo_line_to(cr, x + 2, y);
        cairo_line_to(cr, x + size, y);
        cairo_line_to(cr, x + size, y + size - 2);
        cairo_line_to(cr, x + size - 2, y + size - 2);
      } else {
        cairo_rectangle(cr, x, y, size, size);
      }
      break;
    case FrameButton::Close:
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x + size, y + size);
      cairo_move_to(cr, x + size, y);
      cairo_line_to(cr, x, y + size);
      break;
  }
  cairo_stroke(cr);
}

void draw_title(cairo_t* cr, const FrameLayout& layout, const WindowFrameStyle& style,
                std::string_view title, const FrameColor& color, std::int32_t right_edge,
                const TitleFonts& fonts) {
  const std::int32_t height = layout.metrics().title_height;
  const std::int32_t padding = 10;
  // The padding is kept at the bar's left end and before the first button: a right edge of 165
  // leaves 145.
  const std::int32_t room = right_edge - 2 * padding;
  if (room <= 0 || title.empty() || fonts.font_map() == nullptr) return;
  // The font map was made through the table, so it is there.
  const PangoFunctions& pango = **pango_functions();
  PangoContext* context =
      pango.pango_font_map_create_context(static_cast<PangoFontMap*>(fonts.font_map()));
  // Brings the cairo scale and font options into the context before the layout measures with it.
  pango.pango_cairo_update_context(cr, context);
  PangoLayout* text = pango.pango_layout_new(context);
  // The layout holds its own reference to the context, so this one can go.
  pango.g_object_unref(context);
  std::string families;
  for (const auto& f : style.font_families) {
    if (!families.empty()) families += ',';
    families += f;
  }
  PangoFontDescription* font = pango.pango_font_description_new();
  // Pango takes the comma-separated names as a list in order of preference.
  pango.pango_font_description_set_family(font, families.empty() ? "sans-serif" : families.c_str());
  pango.pango_font_description_set_weight(
      font, static_cast<PangoWeight>(std::clamp<int>(style.font_weight, 100, 1000)));
  pango.pango_font_description_set_style(font,
                                   style.font_italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  const double pixels = std::clamp(style.font_size_points, 1.0, 200.0) * 96.0 / 72.0;
  // An absolute size, because the 96 DPI conversion is already done; 12 points become 16 pixels,
  // or 16384 Pango units.
  pango.pango_font_description_set_absolute_size(font, pixels * PANGO_SCALE);
  pango.pango_layout_set_font_description(text, font);
  // The layout keeps a copy of the description.
  pango.pango_font_description_free(font);
  // Keeps a line break in the title from starting a second line.
  pango.pango_layout_set_single_paragraph_mode(text, TRUE);
  pango.pango_layout_set_ellipsize(text, PANGO_ELLIPSIZE_END);
  pango.pango_layout_set_width(text, room * PANGO_SCALE);
  // The length is passed because a string view need not end in a null byte.
  pango.pango_layout_set_text(text, title.data(), static_cast<int>(title.size()));
  int w = 0, h = 0;
  pango.pango_layout_get_pixel_size(text, &w, &h);
  // Centred on the whole bar when that leaves the buttons clear.
  double x = (layout.content_width() - w) / 2.0;
  // With content 300 wide, a right edge of 165 and text 100 wide, the centred x of 100 would end
  // at 200, past 155; the text is centred in the room instead, at 10 + 22.5 = 32.5.
  if (x + w > right_edge - padding) x = padding + (room - w) / 2.0;
  x = std::max<double>(x, padding);
  set_color(cr, color);
  cairo_move_to(cr, std::round(x), -height + std::round((height - h) / 2.0));
  pango.pango_cairo_show_layout(cr, text);
  pango.g_object_unref(text);
}

}  // namespace

// Not the library's default font map: that one lives in per-thread storage
// for the life of the thread.
TitleFonts::TitleFonts() : font_map_(nullptr) {
  auto pango = pango_functions();
  if (!pango) {
    // The bar is drawn without its title.
    logging::error(kWaylandWindowLogTarget, "{}", pango.error().to_string());
    return;
  }
  font_map_ = (*pango)->pango_cairo_font_map_new();
}

TitleFonts::~TitleFonts() {
  // A map that is not null came from the table, so the table can be dereferenced here without a
  // check.
  if (font_map_ != nullptr) (*pango_functions())->g_object_unref(font_map_);
}

std::shared_ptr<TitleFonts> TitleFonts::shared() {
  // GUI thread only, like the frames.
  static std::weak_ptr<TitleFonts> current;
  // The weak pointer does not keep the fonts alive: once the last holder lets go, the next call
  // builds a new set.
  auto fonts = current.lock();
  if (!fonts) {
    fonts = std::make_shared<TitleFonts>();
    current = fonts;
  }
  return fonts;
}

void paint_title_bar(std::uint8_t* pixels, std::int32_t stride, const FrameLayout& layout,
                     std::int32_t scale, const WindowFrameStyle& style, const TitleBarLook& look,
                     const TitleFonts& fonts) {
  const FrameRect bar = layout.part(FramePart::Title);
  const std::int32_t s = std::max(scale, 1);
  // Cairo draws straight into the caller's memory, which must stay valid until the surface is
  // destroyed below.
  cairo_surface_t* target = cairo_image_surface_create_for_data(
      pixels, CAIRO_FORMAT_ARGB32, bar.width * s, bar.height * s, stride);
  cairo_t* cr = cairo_create(target);
  cairo_scale(cr, s, s);
  // Content coordinates: the bar spans y from -height to 0.
  cairo_translate(cr, -bar.x, -bar.y);
  // Replaces what the buffer held, alpha included, so that old pixels don't show through a
  // translucent background. The later layers blend over it.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  fill(cr, bar, look.active ? style.active_titlebar_bg : style.inactive_titlebar_bg);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  fill(cr, {bar.x, -1, bar.width, 1},
       look.active ? style.active_titlebar_border_bottom : style.inactive_titlebar_border_bottom);

  // Ends as the left edge of the leftmost button shown, which bounds the title.
  std::int32_t right_edge = bar.width;
  for (FrameButton b : {FrameButton::Minimize, FrameButton::Maximize, FrameButton::Close}) {
    FrameRect r = layout.button(b);
    if (r.empty()) continue;
    right_edge = std::min(right_edge, r.x);
    r.height -= 1;  // the border line stays
    const bool lit = look.hovered == b;
    fill(cr, r, lit ? style.button_hover_bg : style.button_bg);
    set_color(cr, lit ? style.button_hover_fg : style.button_fg);
    draw_glyph(cr, b, r, look.maximized);
  }
  draw_title(cr, layout, style, look.title,
             look.active ? style.active_titlebar_fg : style.inactive_titlebar_fg, right_edge,
             fonts);
  cairo_destroy(cr);
  // Makes sure pending drawing has reached the pixels before the caller uses them.
  cairo_surface_flush(target);
  cairo_surface_destroy(target);
}

}  // namespace window::wayland_frame
