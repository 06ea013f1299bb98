// Cairo over the bitmap's own pixel buffer: Cairo's ARGB32 is premultiplied,
// and since everything is white the byte order of a pixel does not matter.

#include "gui/custom-glyph/glyph-drawing.h"

#include <cairo.h>

#include <cmath>
#include <memory>
#include <numbers>

#include <fmt/format.h>

#include "gui/custom-glyph/log-targets.h"
#include "logging/log.h"

namespace gui::custom_glyph {
namespace {

// A drawing context over an Image; the image outlives it.
class Canvas {
 public:
  explicit Canvas(window::bitmaps::Image& image) {
    const auto [width, height] = image.image_dimensions();
    surface_.reset(cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(image.pixel_data_mut()), CAIRO_FORMAT_ARGB32,
        static_cast<int>(width), static_cast<int>(height), static_cast<int>(width * 4)));
    context_.reset(cairo_create(surface_.get()));
    if (!ok()) {
      logging::error(kCustomGlyphTarget, "cannot draw into a {}x{} bitmap: {}", width, height,
                     cairo_status_to_string(cairo_status(context_.get())));
    }
  }
  ~Canvas() { cairo_surface_flush(surface_.get()); }

  // False for a bitmap Cairo refuses (larger than kMaxDrawingSide); drawing
  // into it does nothing.
  bool ok() const { return cairo_status(context_.get()) == CAIRO_STATUS_SUCCESS; }
  cairo_t* get() const { return context_.get(); }

 private:
  struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
  };
  struct ContextFree {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
  };
  std::unique_ptr<cairo_surface_t, SurfaceFree> surface_;
  std::unique_ptr<cairo_t, ContextFree> context_;
};

void set_paint(cairo_t* cr, float alpha, bool anti_alias, BlendMode mode) {
  cairo_set_source_rgba(cr, 1, 1, 1, alpha);
  cairo_set_antialias(cr, anti_alias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  cairo_set_operator(cr, mode == BlendMode::Clear ? CAIRO_OPERATOR_CLEAR : CAIRO_OPERATOR_OVER);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

std::string command_text(const PathCommand& command) {
  const auto coord = [](const CellCoord& c) {
    return fmt::format("{}:{}/{}{}{}", static_cast<int>(c.kind), c.num, c.den,
                       c.adjust.kind == WidthAdjust::Kind::Mul ? "*" : "/", c.adjust.k);
  };
  return fmt::format("Oval {{ center: ({}, {}), radiuses: ({}, {}) }}", coord(command.coords[0]),
                     coord(command.coords[1]), coord(command.coords[2]), coord(command.coords[3]));
}

// Adds the path to the context's current path.
void build_path(cairo_t* cr, std::span<const PathCommand> path, float width, float height,
                float underline) {
  const auto x = [&](const CellCoord& c) { return resolve_coord(c, width, height, underline); };
  const auto y = [&](const CellCoord& c) { return resolve_coord(c, height, width, underline); };
  // A path that begins with a line starts at the top-left corner.
  const auto ensure_start = [&] {
    if (!cairo_has_current_point(cr)) cairo_move_to(cr, 0, 0);
  };
  for (const PathCommand& command : path) {
    const auto& c = command.coords;
    switch (command.kind) {
      case PathCommand::Kind::MoveTo:
        cairo_move_to(cr, x(c[0]), y(c[1]));
        break;
      case PathCommand::Kind::LineTo:
        ensure_start();
        cairo_line_to(cr, x(c[0]), y(c[1]));
        break;
      case PathCommand::Kind::QuadTo: {
        ensure_start();
        double x0 = 0, y0 = 0;
        cairo_get_current_point(cr, &x0, &y0);
        const double cx = x(c[0]), cy = y(c[1]), x1 = x(c[2]), y1 = y(c[3]);
        // The cubic with the same curve: control points two thirds of the
        // way from each end to the quadratic's control point.
        cairo_curve_to(cr, x0 + 2.0 / 3.0 * (cx - x0), y0 + 2.0 / 3.0 * (cy - y0),
                       x1 + 2.0 / 3.0 * (cx - x1), y1 + 2.0 / 3.0 * (cy - y1), x1, y1);
        break;
      }
      case PathCommand::Kind::Circle:
        cairo_new_sub_path(cr);
        cairo_arc(cr, x(c[0]), y(c[1]), x(c[2]), 0, 2 * std::numbers::pi);
        cairo_close_path(cr);
        break;
      case PathCommand::Kind::Oval: {
        const double cx = x(c[0]), cy = y(c[1]), rx = x(c[2]), ry = y(c[3]);
        if (!(rx > 0 && ry > 0 && std::isfinite(cx) && std::isfinite(cy) && std::isfinite(rx) &&
              std::isfinite(ry))) {
          logging::error(kCustomGlyphTarget, "Can't push oval, values: {}", command_text(command));
          break;
        }
        cairo_new_sub_path(cr);
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
        cairo_restore(cr);
        cairo_close_path(cr);
        break;
      }
      case PathCommand::Kind::Close:
        cairo_close_path(cr);
        break;
    }
  }
}

}  // namespace

float resolve_coord(const CellCoord& coord, float length, float other, float underline) {
  const float side = std::min(length, other);
  const float square_start = (length - side) / 2;
  float value = 0;
  switch (coord.kind) {
    case CellCoord::Kind::Zero:
      return 0;
    case CellCoord::Kind::One:
      return length;
    case CellCoord::Kind::SquareZero:
      return square_start;
    case CellCoord::Kind::SquareOne:
      return length - square_start;
    case CellCoord::Kind::Frac:
      value = static_cast<float>(coord.num) * length / static_cast<float>(coord.den);
      break;
    case CellCoord::Kind::FracWithOffset:
      value = static_cast<float>(coord.num) * length / static_cast<float>(coord.den);
      value += coord.adjust.kind == WidthAdjust::Kind::Mul
                   ? static_cast<float>(coord.adjust.k) * underline
                   : underline / static_cast<float>(coord.adjust.k);
      break;
    case CellCoord::Kind::SquareFrac:
      value = static_cast<float>(coord.num) * side / static_cast<float>(coord.den) + square_start;
      break;
  }
  if (value == std::trunc(value)) value -= 0.5f;
  return value;
}

float stroke_width(PaintStyle style, float underline) {
  switch (style) {
    case PaintStyle::Fill:
      return 0;
    case PaintStyle::OutlineAlpha:
      return 0.25f;
    case PaintStyle::OutlineThin:
      return 1.2f;
    case PaintStyle::Outline:
      return underline;
    // A little over three, so that a heavy line never rounds to the same
    // pixels as three light ones.
    case PaintStyle::OutlineHeavy:
      return 3.01f * underline;
  }
  return underline;
}

void draw_custom_glyph(std::int64_t underline_height, std::span<const Poly> polys,
                       window::bitmaps::Image& target, bool anti_alias, BlendMode mode) {
  const auto [width, height] = target.image_dimensions();
  if (width == 0 || height == 0) return;
  Canvas canvas(target);
  if (!canvas.ok()) return;
  cairo_t* cr = canvas.get();
  const auto underline = static_cast<float>(underline_height);
  for (const Poly& poly : polys) {
    set_paint(cr, opacity(poly.intensity), anti_alias, mode);
    cairo_new_path(cr);
    build_path(cr, poly.path, static_cast<float>(width), static_cast<float>(height), underline);
    if (poly.style == PaintStyle::Fill) {
      cairo_fill(cr);
    } else {
      cairo_set_line_width(cr, stroke_width(poly.style, underline));
      cairo_set_miter_limit(cr, 4);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
      cairo_set_dash(cr, nullptr, 0, 0);
      cairo_stroke(cr);
    }
  }
}

void fill_rect_with_alpha(window::bitmaps::Image& target, ShadeLevel shade, float left, float right,
                          float top, float bottom) {
  const auto [width, height] = target.image_dimensions();
  if (width == 0 || height == 0 || !(right > left && bottom > top)) return;
  Canvas canvas(target);
  if (!canvas.ok()) return;
  cairo_t* cr = canvas.get();
  set_paint(cr, opacity(shade), false, BlendMode::SourceOver);
  cairo_rectangle(cr, left, top, right - left, bottom - top);
  cairo_fill(cr);
}

void fill_square(window::bitmaps::Image& target, float left, float top, float side) {
  const auto [width, height] = target.image_dimensions();
  if (width == 0 || height == 0 || !(side > 0)) return;
  Canvas canvas(target);
  if (!canvas.ok()) return;
  cairo_t* cr = canvas.get();
  set_paint(cr, 1.0f, true, BlendMode::SourceOver);
  cairo_rectangle(cr, left, top, side, side);
  cairo_fill(cr);
}

}  // namespace gui::custom_glyph
