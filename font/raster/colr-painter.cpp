// COLR version 1 glyphs: FreeType's paint graph walked into paint operations
// and replayed with cairo. The graph is read without FreeType's root
// transform, in font units, and scaled to pixels once when replaying.

#include "font/raster/colr-painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include <fmt/format.h>

#include "font/log-targets.h"
#include "font/raster/composite-mode.h"
#include "logging/log.h"

namespace font::raster {
namespace {

// One in FreeType's 16.16 fixed-point format: 0x18000 / 65536 is 1.5.
constexpr double kFixed = 65536.0;
// One in the 2.14 format used for alpha values and stop offsets: 0x2000 / 16384 is 0.5.
constexpr double kF2Dot14 = 16384.0;

// Turns the paint graph of one glyph into a flat list of operations. Each node appends to the same
// list, and every push is followed by its pop once the child has been walked. After an error the
// list is left incomplete, so the caller must drop it.
struct Walker {
  Face& face;
  FT_Int32 outline_load_flags;

  errors::Result<Rgba8> resolve(const FT_ColorIndex& index) const {
    const double alpha = index.alpha / kF2Dot14;
    const auto byte = [](double v) {
      // Clamping comes before the cast because converting an out-of-range double to an 8-bit
      // integer is undefined. The cast cuts off the fraction: 0.5 gives 127.5 and then 127.
      return static_cast<std::uint8_t>(std::clamp(v * 255.0, 0.0, 255.0));
    };
    // 0xFFFF is the reserved index for the text colour and has no palette entry. It is resolved to
    // white, which replay() does not count as colour when it is opaque, so it must be handled
    // before the range check below.
    if (index.palette_index == 0xFFFF) return Rgba8{255, 255, 255, byte(alpha)};
    const auto palette = face.selected_palette();
    // The index comes from the font, so it is checked against the selected palette before it is
    // used. With no palette selected entries, any index fails here.
    if (index.palette_index >= palette.size()) {
      return errors::failf("invalid palette entry {}", index.palette_index);
    }
    const FT_Color& c = palette[index.palette_index];
    // The alpha of the palette entry and that of the paint multiply: an opaque entry used at alpha
    // 0.5 gives 127.
    return Rgba8{c.red, c.green, c.blue, byte(c.alpha / 255.0 * alpha)};
  }

  errors::Result<ColorLine> color_line(FT_ColorLine line) const {
    ColorLine result;
    switch (line.extend) {
      case FT_COLR_PAINT_EXTEND_REPEAT:
        result.extend = CAIRO_EXTEND_REPEAT;
        break;
      case FT_COLR_PAINT_EXTEND_REFLECT:
        result.extend = CAIRO_EXTEND_REFLECT;
        break;
      default:
        result.extend = CAIRO_EXTEND_PAD;
        break;
    }
    FT_ColorStop stop;
    // Each call moves the iterator on by one stop. The line was passed by value, so the caller's
    // iterator stays at the start.
    while (FT_Get_Colorline_Stops(face.get(), &stop, &line.color_stop_iterator)) {
      auto color = resolve(stop.color);
      if (!color) return std::unexpected(std::move(color).error());
      // Offsets are kept as the font gives them and may lie outside 0 to 1 or be out of order;
      // normalize_stops() deals with that when painting.
      result.color_stops.push_back({stop.stop_offset / kF2Dot14, *color});
    }
    return result;
  }

  static float fx(FT_Fixed v) { return static_cast<float>(v / kFixed); }

  // The argument order is that of cairo_matrix_init: x' = xx * x + xy * y + x0 and y' = yx * x +
  // yy * y + y0. Swapping yx and xy would mirror rotations and skews.
  static paint::PushTransform transform(double xx, double yx, double xy, double yy, double x0,
                                        double y0) {
    paint::PushTransform t;
    cairo_matrix_init(&t.matrix, xx, yx, xy, yy, x0, y0);
    return t;
  }

  // Around a centre: translate there, apply, translate back.
  errors::Result<void> around(std::vector<PaintOp>& ops, FT_OpaquePaint child, int depth, double cx,
                              double cy, const paint::PushTransform& t) const {
    // cairo applies the transform pushed last to the points first, so the list reads in reverse.
    // Scaling by 2 around x = 100 takes 150 to 50, then to 100, then to 200, while the centre
    // itself stays in place.
    ops.push_back(transform(1, 0, 0, 1, cx, cy));
    ops.push_back(t);
    ops.push_back(transform(1, 0, 0, 1, -cx, -cy));
    auto walked = walk(ops, child, depth + 1);
    if (!walked) return walked;
    // Three transforms were pushed, so three must be popped, or all later operations would be
    // drawn in the wrong place.
    ops.insert(ops.end(), 3, paint::PopTransform{});
    return {};
  }

  // Appends the operations for one node and, through recursion, for everything below it. Every
  // recursive call passes a greater depth, directly or through around().
  errors::Result<void> walk(std::vector<PaintOp>& ops, FT_OpaquePaint opaque, int depth) const {
    // The check comes before anything is read, so a graph that refers back to itself ends with an
    // error instead of exhausting the stack.
    if (auto bounded = check_paint_depth(depth); !bounded) return bounded;
    FT_COLR_Paint p;
    if (!FT_Get_Paint(face.get(), opaque, &p)) return errors::failf("FT_Get_Paint failed");
    logging::trace(kFreetypeRasterizerLogTarget, "paint format {} at depth {}",
                   static_cast<int>(p.format), depth);
    switch (p.format) {
      case FT_COLR_PAINTFORMAT_COLR_LAYERS: {
        FT_LayerIterator it = p.u.colr_layers.layer_iterator;
        FT_OpaquePaint layer{nullptr, 0};
        while (true) {
          if (!FT_Get_Paint_Layers(face.get(), &it, &layer)) {
            // FT_Get_Paint_Layers returns zero both at the end and on failure. The iterator tells
            // them apart: if layers remain, a read failed.
            if (it.layer < it.num_layers) return errors::failf("FT_Get_Paint_Layers failed");
            break;
          }
          // Layers are walked from the bottom up and later ones paint over earlier ones, so their
          // order in the list must be kept.
          auto walked = walk(ops, layer, depth + 1);
          if (!walked) return walked;
        }
        return {};
      }
      case FT_COLR_PAINTFORMAT_SOLID: {
        auto color = resolve(p.u.solid.color);
        if (!color) return std::unexpected(std::move(color).error());
        ops.push_back(paint::PaintSolid{*color});
        return {};
      }
      case FT_COLR_PAINTFORMAT_LINEAR_GRADIENT: {
        const auto& g = p.u.linear_gradient;
        auto line = color_line(g.colorline);
        if (!line) return std::unexpected(std::move(line).error());
        ops.push_back(paint::PaintLinearGradient{fx(g.p0.x), fx(g.p0.y), fx(g.p1.x), fx(g.p1.y),
                                                 fx(g.p2.x), fx(g.p2.y), std::move(*line)});
        return {};
      }
      case FT_COLR_PAINTFORMAT_RADIAL_GRADIENT: {
        const auto& g = p.u.radial_gradient;
        auto line = color_line(g.colorline);
        if (!line) return std::unexpected(std::move(line).error());
        // Radii come in the centres' 16.16 font units.
        ops.push_back(paint::PaintRadialGradient{fx(g.c0.x), fx(g.c0.y), fx(g.r0), fx(g.c1.x),
                                                 fx(g.c1.y), fx(g.r1), std::move(*line)});
        return {};
      }
      case FT_COLR_PAINTFORMAT_SWEEP_GRADIENT: {
        const auto& g = p.u.sweep_gradient;
        auto line = color_line(g.colorline);
        if (!line) return std::unexpected(std::move(line).error());
        const auto pi = std::numbers::pi_v<float>;
        ops.push_back(paint::PaintSweepGradient{fx(g.center.x), fx(g.center.y),
                                                fx(g.start_angle) * pi, fx(g.end_angle) * pi,
                                                std::move(*line)});
        return {};
      }
      case FT_COLR_PAINTFORMAT_GLYPH: {
        auto outline = face.load_glyph_outline(p.u.glyph.glyphID, outline_load_flags);
        if (!outline) return std::unexpected(std::move(outline).error());
        // Unscaled outlines come in whole font units; undo the 16.16 reading.
        for (DrawOp& op : *outline) {
          std::visit(
              [](auto& o) {
                // ClosePath carries no coordinates, so scaled() has nothing to convert and must
                // not be called for it.
                if constexpr (!std::is_same_v<std::decay_t<decltype(o)>, ClosePath>) {
                  o = scaled(o);
                }
              },
              op);
        }
        // The glyph's outline only limits where its child paints. The clip has to stay in force
        // until the whole child is done, which is why the pop follows the walk.
        ops.push_back(paint::PushClip{std::move(*outline)});
        auto walked = walk(ops, p.u.glyph.paint, depth + 1);
        if (!walked) return walked;
        ops.push_back(paint::PopClip{});
        return {};
      }
      case FT_COLR_PAINTFORMAT_COLR_GLYPH: {
        // The referenced glyph is drawn into a group of its own and then laid over what is already
        // there as one picture, so composite modes inside it do not reach the content below.
        ops.push_back(paint::PushGroup{});
        FT_OpaquePaint child{nullptr, 0};
        // The root transform is left out as for the outer glyph, since pixel scaling is applied
        // once by the replay; including it would scale this part twice.
        if (!FT_Get_Color_Glyph_Paint(face.get(), p.u.colr_glyph.glyphID,
                                      FT_COLOR_NO_ROOT_TRANSFORM, &child)) {
          return errors::failf("FT_Get_Color_Glyph_Paint for glyph {} failed",
                               p.u.colr_glyph.glyphID);
        }
        auto walked = walk(ops, child, depth + 1);
        if (!walked) return walked;
        ops.push_back(paint::PopGroup{CAIRO_OPERATOR_OVER});
        return {};
      }
      case FT_COLR_PAINTFORMAT_TRANSFORM: {
        const auto& a = p.u.transform.affine;
        ops.push_back(transform(a.xx / kFixed, a.yx / kFixed, a.xy / kFixed, a.yy / kFixed,
                                a.dx / kFixed, a.dy / kFixed));
        auto walked = walk(ops, p.u.transform.paint, depth + 1);
        if (!walked) return walked;
        ops.push_back(paint::PopTransform{});
        return {};
      }
      case FT_COLR_PAINTFORMAT_TRANSLATE: {
        const auto& t = p.u.translate;
        ops.push_back(transform(1, 0, 0, 1, t.dx / kFixed, t.dy / kFixed));
        auto walked = walk(ops, t.paint, depth + 1);
        if (!walked) return walked;
        ops.push_back(paint::PopTransform{});
        return {};
      }
      case FT_COLR_PAINTFORMAT_SCALE: {
        const auto& s = p.u.scale;
        return around(ops, s.paint, depth, s.center_x / kFixed, s.center_y / kFixed,
                      transform(s.scale_x / kFixed, 0, 0, s.scale_y / kFixed, 0, 0));
      }
      case FT_COLR_PAINTFORMAT_ROTATE: {
        const auto& r = p.u.rotate;
        paint::PushTransform t;
        // Angles count in half turns as in the sweep gradient, so a value of 0.5 rotates by 90
        // degrees.
        cairo_matrix_init_rotate(&t.matrix, r.angle / kFixed * std::numbers::pi);
        return around(ops, r.paint, depth, r.center_x / kFixed, r.center_y / kFixed, t);
      }
      case FT_COLR_PAINTFORMAT_SKEW: {
        const auto& s = p.u.skew;
        // The x angle is negated because a positive skew is counter-clockwise: with y pointing up,
        // it moves higher points to the left. The y angle needs no change of sign.
        return around(ops, s.paint, depth, s.center_x / kFixed, s.center_y / kFixed,
                      transform(1, std::tan(s.y_skew_angle / kFixed * std::numbers::pi),
                                std::tan(-s.x_skew_angle / kFixed * std::numbers::pi), 1, 0, 0));
      }
      case FT_COLR_PAINTFORMAT_COMPOSITE: {
        const auto& c = p.u.composite;
        // The mode is translated before either side is walked, so an unsupported mode fails early.
        auto op = to_cairo_operator(c.composite_mode);
        if (!op) return std::unexpected(std::move(op).error());
        // The backdrop goes straight to the current target. The source is then collected in a
        // group, and popping that group combines it with the target using the requested operator,
        // so the backdrop must come first.
        auto backdrop = walk(ops, c.backdrop_paint, depth + 1);
        if (!backdrop) return backdrop;
        ops.push_back(paint::PushGroup{});
        auto source = walk(ops, c.source_paint, depth + 1);
        if (!source) return source;
        ops.push_back(paint::PopGroup{*op});
        return {};
      }
      default:
        return errors::failf("(unknown/unhandled FT_PaintFormat_ value {})",
                             static_cast<int>(p.format));
    }
  }

  // Multiplies each coordinate of an outline operation by 65536 and keeps its type. The last
  // branch takes anything that is not a move, line or quadratic as a cubic, so a new operation
  // type would need its own branch.
  template <class Op>
  static Op scaled(Op op) {
    if constexpr (std::is_same_v<Op, MoveTo> || std::is_same_v<Op, LineTo>) {
      return Op{static_cast<float>(op.x * kFixed), static_cast<float>(op.y * kFixed)};
    } else if constexpr (std::is_same_v<Op, QuadTo>) {
      return Op{static_cast<float>(op.control_x * kFixed),
                static_cast<float>(op.control_y * kFixed), static_cast<float>(op.x * kFixed),
                static_cast<float>(op.y * kFixed)};
    } else {
      return Op{
          static_cast<float>(op.control1_x * kFixed), static_cast<float>(op.control1_y * kFixed),
          static_cast<float>(op.control2_x * kFixed), static_cast<float>(op.control2_y * kFixed),
          static_cast<float>(op.x * kFixed),          static_cast<float>(op.y * kFixed)};
    }
  }
};

errors::Result<void> cairo_status_result(cairo_status_t status) {
  if (status == CAIRO_STATUS_SUCCESS) return {};
  return errors::failf("cairo: {}", cairo_status_to_string(status));
}

// Sorts the stops and spreads their offsets over 0..1; returns the old
// first and last offsets.
std::pair<double, double> normalize_stops(std::vector<ColorStop>& stops) {
  // The sort must be stable: two stops at the same offset form a hard colour edge, and swapping
  // them would exchange its sides.
  std::stable_sort(stops.begin(), stops.end(),
                   [](const ColorStop& a, const ColorStop& b) { return a.offset < b.offset; });
  if (stops.empty()) return {0.0, 1.0};
  const double min = stops.front().offset;
  const double max = stops.back().offset;
  // Stops that all share one offset are left as they are, since spreading them would divide by
  // zero. Otherwise offsets 0.25, 0.5 and 0.75 become 0, 0.5 and 1, with 0.25 and 0.75 returned.
  if (min != max) {
    for (ColorStop& s : stops) s.offset = (s.offset - min) / (max - min);
  }
  return {min, max};
}

// Takes over the pattern and destroys it, so callers must not use it afterwards. Offsets should
// already be normalized, because cairo clamps them to 0..1.
errors::Result<void> paint_pattern(cairo_t* cr, cairo_pattern_t* pattern, const ColorLine& line) {
  cairo_pattern_set_extend(pattern, line.extend);
  for (const ColorStop& s : line.color_stops) {
    cairo_pattern_add_color_stop_rgba(pattern, s.offset, s.color.r / 255.0, s.color.g / 255.0,
                                      s.color.b / 255.0, s.color.a / 255.0);
  }
  cairo_set_source(cr, pattern);
  cairo_paint(cr);
  // The context holds its own reference to its source, so dropping this one is allowed while the
  // pattern is still set.
  cairo_pattern_destroy(pattern);
  return cairo_status_result(cairo_status(cr));
}

// Four colour components in 0..1. mix() works with premultiplied values inside but returns
// straight ones in the same type, so the type name alone does not tell which form a value has.
struct Premul {
  double r, g, b, a;
};

Premul premultiply(const Rgba8& c) {
  const double a = c.a / 255.0;
  return {c.r / 255.0 * a, c.g / 255.0 * a, c.b / 255.0 * a, a};
}

// Straight (r, g, b, a) in 0..1 between two colours, interpolated premultiplied.
Premul mix(const Rgba8& from, const Rgba8& to, double t) {
  const Premul a = premultiply(from), b = premultiply(to);
  // Halfway from opaque red to fully transparent blue, the premultiplied mix is (0.5, 0, 0, 0.5),
  // which becomes straight (1, 0, 0, 0.5). Mixing straight values would have added a blue tint.
  Premul m{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
           a.a + (b.a - a.a) * t};
  // With zero alpha there is no colour to recover, and dividing would give NaN.
  if (m.a != 0) {
    m.r /= m.a;
    m.g /= m.a;
    m.b /= m.a;
  }
  return m;
}

struct AngleStop {
  double angle;
  Rgba8 color;
};

// Wedge patches of at most π/8 from a0 to a1, colours from c0 to c1.
void add_run(cairo_pattern_t* mesh, double cx, double cy, double radius, double a0, const Rgba8& c0,
             double a1, const Rgba8& c1) {
  // A full turn gives 16 wedges, and equal angles give none, so nothing is added. Short wedges
  // keep the cubic close to the true arc.
  const int wedges = static_cast<int>(std::ceil(std::abs(a1 - a0) / (std::numbers::pi / 8)));
  for (int i = 0; i < wedges; ++i) {
    const double t0 = static_cast<double>(i) / wedges, t1 = static_cast<double>(i + 1) / wedges;
    const double s = a0 + (a1 - a0) * t0, e = a0 + (a1 - a0) * t1;
    // The usual cubic for a circular arc: handles of 4/3 tan(θ/4).
    const double k = 4.0 / 3.0 * std::tan((e - s) / 4);
    const double sx = cx + radius * std::cos(s), sy = cy + radius * std::sin(s);
    const double ex = cx + radius * std::cos(e), ey = cy + radius * std::sin(e);
    // Each patch is a triangle with one curved side: centre, start of the arc, end of the arc,
    // centre again. cairo closes the fourth side itself, which has no length here.
    cairo_mesh_pattern_begin_patch(mesh);
    cairo_mesh_pattern_move_to(mesh, cx, cy);
    cairo_mesh_pattern_line_to(mesh, sx, sy);
    cairo_mesh_pattern_curve_to(mesh, sx - k * radius * std::sin(s), sy + k * radius * std::cos(s),
                                ex + k * radius * std::sin(e), ey - k * radius * std::cos(e), ex,
                                ey);
    cairo_mesh_pattern_line_to(mesh, cx, cy);
    const Premul first = mix(c0, c1, t0), last = mix(c0, c1, t1);
    // Corners 0 and 1 are the centre and the start of the arc, 2 and 3 the end of the arc and the
    // centre again. Colour therefore changes with the angle and not along the radius.
    for (unsigned corner : {0u, 1u}) {
      cairo_mesh_pattern_set_corner_color_rgba(mesh, corner, first.r, first.g, first.b, first.a);
    }
    for (unsigned corner : {2u, 3u}) {
      cairo_mesh_pattern_set_corner_color_rgba(mesh, corner, last.r, last.g, last.b, last.a);
    }
    cairo_mesh_pattern_end_patch(mesh);
  }
}

Rgba8 to_rgba8(const Premul& p) {
  const auto byte = [](double v) {
    return static_cast<std::uint8_t>(std::clamp(v * 255.0, 0.0, 255.0));
  };
  return {byte(p.r), byte(p.g), byte(p.b), byte(p.a)};
}

// The colour at `angle` between two stops.
Rgba8 color_at(const AngleStop& a, const AngleStop& b, double angle) {
  // Two stops at one angle have no span to interpolate over; the later colour wins and a division
  // by zero is avoided.
  if (b.angle == a.angle) return b.color;
  return to_rgba8(mix(a.color, b.color, (angle - a.angle) / (b.angle - a.angle)));
}

// The run from stop a to stop b, clipped to the circle's one turn.
void add_clipped_run(cairo_pattern_t* mesh, double cx, double cy, double radius,
                     const AngleStop& a, const AngleStop& b) {
  constexpr double kTau = 2 * std::numbers::pi;
  // Cutting a run at 0 or at a full turn needs the colour at the cut, not that of the stop. A run
  // from -π/2 to π/2 therefore starts at angle 0 with the even mix of its two colours.
  const double from = std::max(a.angle, 0.0), to = std::min(b.angle, kTau);
  if (from >= to) return;
  add_run(mesh, cx, cy, radius, from, color_at(a, b, from), to, color_at(a, b, to));
}

// Beyond this many runs a colour line repeats too finely to show; such a
// graph is malformed and would take long to paint.
constexpr double kMaxSweepRuns = 4096;

// The stops, which span one period in increasing angle, laid around the
// whole turn from the first stop's angle on, both ways: every period
// alike, or every other one mirrored.
errors::Result<void> add_repeated_runs(cairo_pattern_t* mesh, double cx, double cy, double radius,
                                       const std::vector<AngleStop>& stops, bool reflect) {
  constexpr double kTau = 2 * std::numbers::pi;
  const double first = stops.front().angle, last = stops.back().angle;
  const double period = last - first;
  // Written as a negated comparison so that NaN also takes this branch. Without a period nothing
  // can repeat, and the whole circle gets the last colour.
  if (!(period > 0)) {
    add_run(mesh, cx, cy, radius, 0, stops.back().color, kTau, stops.back().color);
    return {};
  }
  // The numbers of the first period and of the one after the last that the circle needs. With
  // stops from π/2 to π the period is π/2, so k runs from -1 to 2 and covers 0 to 2π.
  const double k0 = std::floor(-first / period), k1 = std::ceil((kTau - first) / period);
  const double runs = (k1 - k0) * static_cast<double>(stops.size() - 1);
  // The limit is tested before the loop, and the negated form rejects NaN along with counts that
  // are too large.
  if (!(runs <= kMaxSweepRuns)) {
    return errors::failf("COLR sweep gradient repeats too finely: {} runs around the circle",
                         runs);
  }
  const std::size_t n = stops.size();
  for (double k = k0; k < k1; ++k) {
    const double base = first + k * period;
    // Every odd period is mirrored. The absolute value matters because fmod keeps the sign, so
    // period -1 would otherwise give -1 and not be recognized.
    const bool mirrored = reflect && std::fmod(std::abs(k), 2.0) == 1.0;
    const auto stop = [&](std::size_t i) {
      if (!mirrored) return AngleStop{base + (stops[i].angle - first), stops[i].color};
      // A mirrored period takes the stops from the back and measures their distance from the last
      // one, so angles still increase with i, as add_clipped_run() expects.
      const AngleStop& s = stops[n - 1 - i];
      return AngleStop{base + (last - s.angle), s.color};
    };
    for (std::size_t i = 0; i + 1 < n; ++i) {
      add_clipped_run(mesh, cx, cy, radius, stop(i), stop(i + 1));
    }
  }
  return {};
}

}  // namespace

errors::Result<void> check_paint_depth(int depth) {
  // The root has depth 0 and a depth equal to the limit still passes.
  if (depth > kMaxPaintDepth) return errors::fail("COLR paint graph nested too deeply");
  return {};
}

// Replaces the current path of the context with the outline, in the user space in force at the
// time, and leaves filling, clipping or measuring to the caller.
errors::Result<void> append_draw_ops(cairo_t* cr, const std::vector<DrawOp>& ops) {
  cairo_new_path(cr);
  std::optional<std::pair<double, double>> current;
  for (const DrawOp& op : ops) {
    if (const auto* m = std::get_if<MoveTo>(&op)) {
      cairo_move_to(cr, m->x, m->y);
      current = {{m->x, m->y}};
    } else if (const auto* l = std::get_if<LineTo>(&op)) {
      cairo_line_to(cr, l->x, l->y);
      current = {{l->x, l->y}};
    } else if (const auto* q = std::get_if<QuadTo>(&op)) {
      // A quadratic needs its starting point to be converted, so an outline that begins with one
      // is refused.
      if (!current) return errors::failf("QuadTo has no current position");
      const auto [px, py] = *current;
      // cairo has only cubics, so the quadratic is raised by a degree: each handle lies two thirds
      // of the way from its end point to the control point. From (0, 0) over (3, 3) to (6, 0), the
      // handles are (2, 2) and (4, 2).
      cairo_curve_to(cr, px + 2.0 / 3.0 * (q->control_x - px), py + 2.0 / 3.0 * (q->control_y - py),
                     q->x + 2.0 / 3.0 * (q->control_x - q->x),
                     q->y + 2.0 / 3.0 * (q->control_y - q->y), q->x, q->y);
      current = {{q->x, q->y}};
    } else if (const auto* c = std::get_if<CubicTo>(&op)) {
      cairo_curve_to(cr, c->control1_x, c->control1_y, c->control2_x, c->control2_y, c->x, c->y);
      current = {{c->x, c->y}};
    } else {
      cairo_close_path(cr);
    }
  }
  return cairo_status_result(cairo_status(cr));
}

errors::Result<void> paint_linear_gradient(cairo_t* cr, const paint::PaintLinearGradient& g) {
  double x1 = g.x1, y1 = g.y1;
  const double vx = g.x2 - g.x0, vy = g.y2 - g.y0;
  const double len2 = vx * vx + vy * vy;
  // If the third point nearly coincides with the first, it gives no direction and the end point
  // stays as it is; dividing by such a length would blow up.
  if (len2 >= 1e-6) {
    // Removes the part of the gradient vector that runs along p0 to p2, since colour must be
    // constant in that direction. With p0 (0, 0), p1 (10, 10) and p2 (0, 5), the end point becomes
    // (10, 0).
    const double along = ((x1 - g.x0) * vx + (y1 - g.y0) * vy) / len2;
    x1 -= vx * along;
    y1 -= vy * along;
  }
  ColorLine line = g.color_line;
  const auto [min, max] = normalize_stops(line.color_stops);
  cairo_pattern_t* pattern =
      cairo_pattern_create_linear(g.x0 + min * (x1 - g.x0), g.y0 + min * (y1 - g.y0),
                                  g.x0 + max * (x1 - g.x0), g.y0 + max * (y1 - g.y0));
  return paint_pattern(cr, pattern, line);
}

errors::Result<void> paint_radial_gradient(cairo_t* cr, const paint::PaintRadialGradient& g) {
  ColorLine line = g.color_line;
  const auto [min, max] = normalize_stops(line.color_stops);
  const auto at = [&](double a, double b, double t) { return a + t * (b - a); };
  cairo_pattern_t* pattern =
      cairo_pattern_create_radial(at(g.x0, g.x1, min), at(g.y0, g.y1, min), at(g.r0, g.r1, min),
                                  at(g.x0, g.x1, max), at(g.y0, g.y1, max), at(g.r0, g.r1, max));
  return paint_pattern(cr, pattern, line);
}

errors::Result<void> paint_sweep_gradient(cairo_t* cr, const paint::PaintSweepGradient& g) {
  double x1, y1, x2, y2;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  const double cx = g.x0, cy = g.y0;
  // The distance to the farthest corner of the clip, so that the wedges cover the whole area to be
  // painted wherever the centre lies.
  const double radius = std::sqrt(std::max((x1 - cx) * (x1 - cx), (x2 - cx) * (x2 - cx)) +
                                  std::max((y1 - cy) * (y1 - cy), (y2 - cy) * (y2 - cy)));
  ColorLine line = g.color_line;
  normalize_stops(line.color_stops);
  // Without stops there is nothing to paint, and the code below reads the first and last one.
  if (line.color_stops.empty()) return {};
  constexpr double kTau = 2 * std::numbers::pi;
  double start = g.start_angle, end = g.end_angle;
  cairo_pattern_t* mesh = cairo_pattern_create_mesh();
  if (start != end) {
    if (end < start) {
      // The same angles from the other end, so that they increase.
      std::reverse(line.color_stops.begin(), line.color_stops.end());
      for (ColorStop& s : line.color_stops) s.offset = 1 - s.offset;
      std::swap(start, end);
    }
    std::vector<AngleStop> stops;
    for (const ColorStop& s : line.color_stops) {
      stops.push_back({start + s.offset * (end - start), s.color});
    }
    if (line.extend == CAIRO_EXTEND_PAD) {
      // All stops lie before angle 0, so only the padding after the last one is visible. This case
      // also has to be handled first because the search below relies on some stop not being
      // negative.
      if (stops.back().angle < 0) {
        add_run(mesh, cx, cy, radius, 0, stops.back().color, kTau, stops.back().color);
      } else {
        std::size_t first = 0;
        while (stops[first].angle < 0) ++first;
        const Rgba8 at_zero =
            first == 0 ? stops[0].color : color_at(stops[first - 1], stops[first], 0);
        if (stops[first].angle > 0) {
          // Fills the gap from angle 0 to the first visible stop. If that stop lies past the full
          // turn, the run ends there with the colour interpolated for that angle.
          add_run(mesh, cx, cy, radius, 0, at_zero, std::min(stops[first].angle, kTau),
                  stops[first].angle <= kTau
                      ? stops[first].color
                      : color_at(first == 0 ? stops[0] : stops[first - 1], stops[first], kTau));
        }
        std::size_t i = first;
        for (; i + 1 < stops.size(); ++i) {
          // Runs starting past the full turn would paint over the beginning of the circle again.
          if (stops[i].angle > kTau) break;
          if (stops[i + 1].angle <= kTau) {
            add_run(mesh, cx, cy, radius, stops[i].angle, stops[i].color, stops[i + 1].angle,
                    stops[i + 1].color);
          } else {
            add_run(mesh, cx, cy, radius, stops[i].angle, stops[i].color, kTau,
                    color_at(stops[i], stops[i + 1], kTau));
            break;
          }
        }
        // The padding after the last stop fills what remains of the turn.
        if (stops.back().angle < kTau) {
          add_run(mesh, cx, cy, radius, stops.back().angle, stops.back().color, kTau,
                  stops.back().color);
        }
      }
    } else if (auto repeated = add_repeated_runs(mesh, cx, cy, radius, stops,
                                               line.extend == CAIRO_EXTEND_REFLECT);
               !repeated) {
      // The mesh is not owned by a smart pointer, so the early return has to release it.
      cairo_pattern_destroy(mesh);
      return repeated;
    }
  } else if (line.extend == CAIRO_EXTEND_PAD) {
    if (start > 0) {
      add_run(mesh, cx, cy, radius, 0, line.color_stops.front().color, start,
              line.color_stops.front().color);
    }
    if (end < kTau) {
      add_run(mesh, cx, cy, radius, end, line.color_stops.back().color, kTau,
              line.color_stops.back().color);
    }
  }
  cairo_set_source(cr, mesh);
  cairo_paint(cr);
  cairo_pattern_destroy(mesh);
  return cairo_status_result(cairo_status(cr));
}

namespace {

// One deleter for both cairo types; its overloads pick the matching destroy call, so contexts and
// surfaces are released on every return path.
struct CairoDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Context = std::unique_ptr<cairo_t, CairoDeleter>;
using Surface = std::unique_ptr<cairo_surface_t, CairoDeleter>;

// Runs the operations on a context whose scale the caller has set. has_color is only ever set to
// true here, so the caller has to clear it first.
errors::Result<void> replay(cairo_t* cr, const std::vector<PaintOp>& ops, bool& has_color) {
  for (const PaintOp& op : ops) {
    errors::Result<void> step;
    std::visit(
        [&](const auto& o) {
          using T = std::decay_t<decltype(o)>;
          if constexpr (std::is_same_v<T, paint::PushTransform>) {
            cairo_save(cr);
            // Transforms multiply onto the current matrix, and the save before it lets the
            // matching pop return to exactly the state before the push.
            cairo_transform(cr, &o.matrix);
          } else if constexpr (std::is_same_v<T, paint::PopTransform> ||
                               std::is_same_v<T, paint::PopClip>) {
            // Both pops undo a single save, so a plain restore serves for transforms and clips
            // alike.
            cairo_restore(cr);
          } else if constexpr (std::is_same_v<T, paint::PushClip>) {
            cairo_save(cr);
            step = append_draw_ops(cr, o.path);
            // Intersects with the clip already in force, so nested glyph paints show only where
            // all their outlines overlap, and clears the path as well.
            cairo_clip(cr);
          } else if constexpr (std::is_same_v<T, paint::PaintSolid>) {
            // Opaque white is what a full-strength text colour resolves to. A glyph painted with
            // nothing else reports no colour of its own.
            if (!(o.color == Rgba8{255, 255, 255, 255})) has_color = true;
            cairo_set_source_rgba(cr, o.color.r / 255.0, o.color.g / 255.0, o.color.b / 255.0,
                                  o.color.a / 255.0);
            cairo_paint(cr);
          } else if constexpr (std::is_same_v<T, paint::PaintLinearGradient>) {
            // A gradient counts as colour whatever its stops are.
            has_color = true;
            step = paint_linear_gradient(cr, o);
          } else if constexpr (std::is_same_v<T, paint::PaintRadialGradient>) {
            has_color = true;
            step = paint_radial_gradient(cr, o);
          } else if constexpr (std::is_same_v<T, paint::PaintSweepGradient>) {
            has_color = true;
            step = paint_sweep_gradient(cr, o);
          } else if constexpr (std::is_same_v<T, paint::PushGroup>) {
            cairo_save(cr);
            cairo_push_group(cr);
          } else {
            // The finished group becomes the source and is painted with the requested operator.
            // The restore comes last, so that neither the operator nor the source stays set for
            // later operations.
            cairo_pop_group_to_source(cr);
            cairo_set_operator(cr, o.op);
            cairo_paint(cr);
            cairo_restore(cr);
          }
        },
        op);
    if (!step) return step;
    // An error in cairo sticks to the context and turns later calls into no-ops, so checking after
    // each operation stops at the one that caused it.
    if (auto status = cairo_status_result(cairo_status(cr)); !status) return status;
  }
  return {};
}

}  // namespace

errors::Result<RasterizedGlyph> rasterize_colr_glyph(Face& face, std::uint32_t glyph,
                                                     FT_Int32 outline_load_flags) {
  FT_Face ft = face.get();
  FT_OpaquePaint root{nullptr, 0};
  if (!FT_Get_Color_Glyph_Paint(ft, glyph, FT_COLOR_NO_ROOT_TRANSFORM, &root)) {
    return errors::failf("FT_Get_Color_Glyph_Paint for glyph {} failed", glyph);
  }
  const FT_Size_Metrics& metrics = ft->size->metrics;
  logging::trace(kFreetypeRasterizerLogTarget, "upem={}, metrics: x_ppem={} y_ppem={}",
                 ft->units_per_EM, metrics.x_ppem, metrics.y_ppem);
  // Pixels per font unit: the scales turn font units into 26.6 pixels.
  const double xs = metrics.x_scale / kFixed / 64.0;
  const double ys = metrics.y_scale / kFixed / 64.0;

  auto palettes = face.get_palette_data();
  if (!palettes) return std::unexpected(std::move(palettes).error());
  logging::trace(kFreetypeRasterizerLogTarget, "Palette: {}", palettes->to_string());
  if (palettes->num_palettes > 0) {
    // This must come before the walk, because resolve() looks colours up in the palette selected
    // on the face.
    if (auto selected = face.select_palette(0); !selected)
      return std::unexpected(std::move(selected).error());
  }

  std::vector<PaintOp> ops;
  // Outlines are loaded unscaled so that clips are in the same font units as gradients and
  // transforms; otherwise the scale in the replay would apply to them twice.
  const Walker walker{face, static_cast<FT_Int32>(outline_load_flags | FT_LOAD_NO_SCALE)};
  if (auto walked = walker.walk(ops, root, 0); !walked)
    return std::unexpected(std::move(walked).error());
  logging::trace(kFreetypeRasterizerLogTarget, "ops: {} operations", ops.size());

  return render_paint_ops(ops, xs, ys);
}

namespace {

// The device-space box of every clip path of the operations: where ink can
// be. Groups make a recording's own ink extents unbounded, so the box is
// taken from the outlines. None when no operation clips.
std::optional<std::array<double, 4>> clip_bounds(const std::vector<PaintOp>& ops, double xs,
                                                 double ys) {
  // A recording surface without extents serves only to track the matrix and measure paths; nothing
  // is painted on it.
  Surface scratch(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr));
  Context cr(cairo_create(scratch.get()));
  cairo_scale(cr.get(), xs, -ys);
  std::optional<std::array<double, 4>> box;
  for (const PaintOp& op : ops) {
    if (const auto* t = std::get_if<paint::PushTransform>(&op)) {
      cairo_save(cr.get());
      cairo_transform(cr.get(), &t->matrix);
    } else if (std::holds_alternative<paint::PopTransform>(op)) {
      cairo_restore(cr.get());
    } else if (const auto* clip = std::get_if<paint::PushClip>(&op)) {
      // A path that cannot be built is left out of the box; the replay meets the same path later
      // and reports the error.
      if (!append_draw_ops(cr.get(), clip->path)) continue;
      double x1, y1, x2, y2;
      cairo_fill_extents(cr.get(), &x1, &y1, &x2, &y2);
      cairo_new_path(cr.get());
      // An outline without area holds no ink, and counting it would stretch the box to its
      // position.
      if (x1 >= x2 || y1 >= y2) continue;
      // The extents are in user space, where a rotation may be in force, so all four corners are
      // converted: two opposite ones alone could miss the true extremes. The box is the union over
      // all clips, so it may be larger than the ink but nested clips need no tracking.
      for (auto [x, y] : {std::pair{x1, y1}, {x2, y1}, {x1, y2}, {x2, y2}}) {
        cairo_user_to_device(cr.get(), &x, &y);
        if (!box) box = std::array<double, 4>{x, y, x, y};
        (*box)[0] = std::min((*box)[0], x);
        (*box)[1] = std::min((*box)[1], y);
        (*box)[2] = std::max((*box)[2], x);
        (*box)[3] = std::max((*box)[3], y);
      }
    }
  }
  return box;
}

}  // namespace

// Draws the operations at the given pixels per unit and returns the bitmap cropped to its ink. The
// y scale is negated throughout because fonts count upwards and cairo downwards. Without ink the
// result has no data and no size, which is not an error.
errors::Result<RasterizedGlyph> render_paint_ops(const std::vector<PaintOp>& ops, double xs,
                                                 double ys) {
  RasterizedGlyph result;
  result.is_scaled = true;
  bool has_color = false;
  double left, top, right, bottom;
  if (auto box = clip_bounds(ops, xs, ys)) {
    left = (*box)[0], top = (*box)[1], right = (*box)[2], bottom = (*box)[3];
  } else {
    // Without clips there are no outlines to measure, so the operations are replayed once into a
    // recording and its ink extents are used.
    Surface recording(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr));
    Context cr(cairo_create(recording.get()));
    cairo_scale(cr.get(), xs, -ys);
    if (auto replayed = replay(cr.get(), ops, has_color); !replayed) {
      return std::unexpected(std::move(replayed).error());
    }
    cr.reset();
    double width, height;
    cairo_recording_surface_ink_extents(recording.get(), &left, &top, &width, &height);
    right = left + width;
    bottom = top + height;
  }
  logging::trace(kFreetypeRasterizerLogTarget, "extents: left={} top={} right={} bottom={}", left,
                 top, right, bottom);
  // Whole pixels that hold all the ink.
  const double x0 = std::floor(left), y0 = std::floor(top);
  const auto side = [](double v) {
    // The upper limit is the largest side a cairo image surface supports, and clamping before the
    // cast keeps huge extents from overflowing the integer.
    return static_cast<int>(std::clamp(std::ceil(v), 0.0, 32767.0));
  };
  // Measured from the rounded-down left edge, so that partly covered pixels fit: with ink from
  // -0.4 to 10.2, x0 is -1 and the width is 12.
  const int width = right > left ? side(right - x0) : 0;
  const int height = bottom > top ? side(bottom - y0) : 0;
  if (width == 0 || height == 0) return result;

  Surface image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  Context cr(cairo_create(image.get()));
  // The translation comes before the scale and is therefore in whole pixels; it moves the top-left
  // corner of the box to pixel (0, 0).
  cairo_translate(cr.get(), -x0, -y0);
  cairo_scale(cr.get(), xs, -ys);
  cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_BEST);
  has_color = false;
  // If the image could not be created, its context starts in an error state, which the status
  // check after the first operation turns into an error result.
  if (auto replayed = replay(cr.get(), ops, has_color); !replayed) {
    return std::unexpected(std::move(replayed).error());
  }
  cr.reset();
  // Pending drawing has to reach the memory before the pixels are read directly.
  cairo_surface_flush(image.get());
  // Rows may be padded, so offsets down the image must use the stride and not width * 4.
  const int stride = cairo_image_surface_get_stride(image.get());
  const std::uint8_t* pixels = cairo_image_surface_get_data(image.get());
  const auto alpha = [&](int x, int y) { return pixels[std::size_t(y) * stride + x * 4 + 3]; };
  // Cropped to the ink, so that the bitmap holds no empty border.
  int min_x = width, max_x = -1, min_y = height, max_y = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (alpha(x, y) == 0) continue;
      min_x = std::min(min_x, x);
      max_x = std::max(max_x, x);
      min_y = std::min(min_y, y);
      max_y = std::max(max_y, y);
    }
  }
  if (max_x < 0) return result;
  // Both limits are inclusive, hence the added one: ink in columns 2 to 5 is 4 pixels wide.
  result.width = static_cast<std::size_t>(max_x - min_x + 1);
  result.height = static_cast<std::size_t>(max_y - min_y + 1);
  result.data.reserve(result.width * result.height * 4);
  for (int y = min_y; y <= max_y; ++y) {
    const std::uint8_t* row = pixels + std::size_t(y) * stride;
    for (int x = min_x; x <= max_x; ++x) {
      // cairo's premultiplied ARGB32 is B, G, R, A in memory here.
      const std::uint8_t* p = row + x * 4;
      // Swaps blue and red to give R, G, B, A; the values stay premultiplied.
      result.data.insert(result.data.end(), {p[2], p[1], p[0], p[3]});
    }
  }
  // The crop offset is added to the box origin to give the position relative to the glyph origin.
  // The vertical one changes sign because bearings count upwards: with y0 = -15 and min_y = 1, the
  // top row is 14 above the baseline.
  result.bearing_x = x0 + min_x;
  result.bearing_y = -(y0 + min_y);
  result.has_color = has_color;
  return result;
}

}  // namespace font::raster
