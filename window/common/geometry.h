#pragma once

// The screens of a display and the resolution of a requested window geometry
// (sizes and an optional position in points, pixels, percent or cells,
// relative to a screen) into pixels and a screen position. Each back end
// calls resolve_geometry with its own screen list and DPI (X11: the
// connection's default DPI; Wayland: 96).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

#include "errors/error.h"

namespace window {

struct ScreenRect {
  std::int64_t x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

struct ScreenInfo {
  std::string name;
  ScreenRect rect;
  double scale = 1.0;
  std::optional<std::uint32_t> max_fps;
  double effective_dpi = 96.0;
};

struct Screens {
  ScreenInfo main;
  ScreenInfo active;
  std::map<std::string, ScreenInfo> by_name;
  ScreenRect virtual_rect;  // spans every screen

  std::string debug_text() const;
};

// The area the two rectangles share; 0 when they do not overlap.
std::int64_t intersection_area(const ScreenRect& a, const ScreenRect& b);
// The smallest rectangle that holds both.
ScreenRect union_rect(const ScreenRect& a, const ScreenRect& b);
// The screen whose origin lies nearest the desktop origin, by the distance
// in 32-bit floats truncated to a whole number; among equals the first by
// name. None for an empty map.
const ScreenInfo* screen_nearest_origin(const std::map<std::string, ScreenInfo>& by_name);
// The screen that holds the largest part of `rect`; none when no screen
// overlaps it.
const ScreenInfo* screen_holding_most_of(const std::map<std::string, ScreenInfo>& by_name,
                                         const ScreenRect& rect);

// A length as the configuration gives it. Percent is held as a fraction
// (50% is 0.5).
struct Dimension {
  enum class Unit { Points, Pixels, Percent, Cells };
  Unit unit = Unit::Pixels;
  float value = 0;

  static Dimension points(float v) { return make(Unit::Points, v); }
  static Dimension pixels(float v) { return make(Unit::Pixels, v); }
  static Dimension percent(float fraction) { return make(Unit::Percent, fraction); }
  static Dimension make(Unit unit, float value) {
    Dimension d;
    d.unit = unit;
    d.value = value;
    return d;
  }
  static Dimension cells(float v) { return make(Unit::Cells, v); }
};

struct GeometryOrigin {
  enum class Kind { ScreenCoordinateSystem, MainScreen, ActiveScreen, Named };
  Kind kind = Kind::ScreenCoordinateSystem;
  std::string name;  // Named only

  static GeometryOrigin named(std::string screen) {
    GeometryOrigin o;
    o.kind = Kind::Named;
    o.name = std::move(screen);
    return o;
  }
};

struct RequestedWindowGeometry {
  Dimension width;
  Dimension height;
  std::optional<Dimension> x;
  std::optional<Dimension> y;
  GeometryOrigin origin;
};

struct ResolvedGeometry {
  std::optional<std::int32_t> x;
  std::optional<std::int32_t> y;
  std::size_t width = 0;
  std::size_t height = 0;
  friend bool operator==(const ResolvedGeometry&, const ResolvedGeometry&) = default;
};

// Never fails: without screens the bounding rectangle is (0, 0) 65535 ×
// 65535, and an unknown screen name falls back to the main screen (logged).
// Cells have no cell size here and scale the extent as Percent does.
ResolvedGeometry resolve_geometry(const RequestedWindowGeometry& request,
                                  const errors::Result<Screens>& screens, double dpi);

}  // namespace window
