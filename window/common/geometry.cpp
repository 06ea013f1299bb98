/*
 * Resolves a requested window geometry against a list of screens and provides the rectangle
 * arithmetic for choosing among them. A request first picks a bounding rectangle, then each length
 * becomes pixels in double precision, and last it is floored and clamped to its integer type.
 * Positions are also shifted by the bounding rectangle's origin, which makes them desktop
 * coordinates.
 */
#include "window/common/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "logging/log.h"
#include "window/log-targets.h"

namespace window {
namespace {

// Only Points use `dpi` and only Percent and Cells use `extent`: 36 points at 96 dpi give 48
// pixels, and a fraction of 0.5 on an extent of 1920 gives 960.
double to_pixels(const Dimension& d, double extent, double dpi) {
  const double v = d.value;
  switch (d.unit) {
    case Dimension::Unit::Points:
      return v * dpi / 72.0;
    case Dimension::Unit::Pixels:
      return v;
    case Dimension::Unit::Percent:
    case Dimension::Unit::Cells:
      return v * extent;
  }
  return v;
}

std::size_t to_size(double v) {
  v = std::floor(v);
  if (!(v > 0)) return 0;  // below 0 and not-a-number
  // The limit may round up when converted to double, so >= is needed: converting a double outside
  // the integer's range is undefined.
  if (v >= static_cast<double>(std::numeric_limits<std::size_t>::max())) {
    return std::numeric_limits<std::size_t>::max();
  }
  return static_cast<std::size_t>(v);
}

std::int32_t to_i32(double v) {
  // Not-a-number fails both range tests below and would reach the cast, so it is caught first.
  if (std::isnan(v)) return 0;
  // Floors toward negative infinity, so -0.5 becomes -1, where a plain cast would give 0.
  v = std::floor(v);
  if (v <= std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  if (v >= std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

// Adds in 64 bits so that the sum can be compared with the 32-bit limits before narrowing:
// 2147483647 plus 10 stays 2147483647.
std::int32_t add_saturating(std::int32_t a, std::int64_t b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum < std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  if (sum > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(sum);
}

std::string rect_text(const ScreenRect& r) {
  return fmt::format("{}x{}+{}+{}", r.width, r.height, r.x, r.y);
}

std::string names_text(const std::map<std::string, ScreenInfo>& by_name) {
  std::string out = "{";
  for (const auto& [name, info] : by_name) {
    if (out.size() > 1) out += ", ";
    out += fmt::format("\"{}\": {}", name, rect_text(info.rect));
  }
  return out + "}";
}

}  // namespace

std::int64_t intersection_area(const ScreenRect& a, const ScreenRect& b) {
  const std::int64_t left = std::max(a.x, b.x);
  const std::int64_t top = std::max(a.y, b.y);
  const std::int64_t right = std::min(a.x + a.width, b.x + b.width);
  const std::int64_t bottom = std::min(a.y + a.height, b.y + b.height);
  // Both sides must be positive, as two negative differences would multiply to a positive area.
  // Rectangles that only touch share 0.
  return right > left && bottom > top ? (right - left) * (bottom - top) : 0;
}

// An empty rectangle still counts by its position: {0, 0, 0, 0} joined with {100, 0, 50, 50} gives
// {0, 0, 150, 50}.
ScreenRect union_rect(const ScreenRect& a, const ScreenRect& b) {
  const std::int64_t left = std::min(a.x, b.x);
  const std::int64_t top = std::min(a.y, b.y);
  const std::int64_t right = std::max(a.x + a.width, b.x + b.width);
  const std::int64_t bottom = std::max(a.y + a.height, b.y + b.height);
  return {left, top, right - left, bottom - top};
}

// The result points into `by_name` and is valid only while that entry exists.
const ScreenInfo* screen_nearest_origin(const std::map<std::string, ScreenInfo>& by_name) {
  const ScreenInfo* best = nullptr;
  std::uint64_t best_key = 0;
  for (const auto& [name, info] : by_name) {
    const auto x = static_cast<float>(info.rect.x);
    const auto y = static_cast<float>(info.rect.y);
    const float distance = std::sqrt(x * x + y * y);
    // Saturating; a distance that is not a number counts as 0.
    std::uint64_t key = 0;
    // Distances from here up do not fit the key, and casting them would be undefined.
    if (distance >= 18446744073709551615.0f) {
      key = std::numeric_limits<std::uint64_t>::max();
    } else if (distance > 0) {
      key = static_cast<std::uint64_t>(distance);
    }
    // Strictly less, so a tie keeps the earlier name: origins (3, 4) and (0, 5) both have key 5.
    if (best == nullptr || key < best_key) {
      best = &info;
      best_key = key;
    }
  }
  return best;
}

const ScreenInfo* screen_holding_most_of(const std::map<std::string, ScreenInfo>& by_name,
                                         const ScreenRect& rect) {
  const ScreenInfo* best = nullptr;
  std::int64_t best_area = 0;
  for (const auto& [name, info] : by_name) {
    const std::int64_t area = intersection_area(rect, info.rect);
    // Starting from 0 with a strict comparison leaves out screens without overlap and gives ties
    // to the first name. The result points into the map.
    if (area > best_area) {
      best_area = area;
      best = &info;
    }
  }
  return best;
}

std::string Screens::debug_text() const {
  return fmt::format("Screens {{ main: {} {}, active: {} {}, by_name: {}, virtual_rect: {} }}",
                     main.name, rect_text(main.rect), active.name, rect_text(active.rect),
                     names_text(by_name), rect_text(virtual_rect));
}

ResolvedGeometry resolve_geometry(const RequestedWindowGeometry& request,
                                  const errors::Result<Screens>& screens, double dpi) {
  // Stands when the screen list is an error: a width of 0.5 Percent then resolves to 32767 pixels,
  // and positions are not shifted.
  ScreenRect bounds{0, 0, 65535, 65535};
  if (screens) {
    logging::trace(kConnectionLogTarget, "{}", screens->debug_text());
    switch (request.origin.kind) {
      case GeometryOrigin::Kind::ScreenCoordinateSystem:
        bounds = screens->virtual_rect;
        break;
      case GeometryOrigin::Kind::MainScreen:
        bounds = screens->main.rect;
        break;
      case GeometryOrigin::Kind::ActiveScreen:
        bounds = screens->active.rect;
        break;
      case GeometryOrigin::Kind::Named: {
        auto it = screens->by_name.find(request.origin.name);
        if (it != screens->by_name.end()) {
          bounds = it->second.rect;
        } else {
          logging::error(kConnectionLogTarget,
                         "Requested display {} was not found; available displays are: {}. Using "
                         "primary display instead",
                         request.origin.name, names_text(screens->by_name));
          bounds = screens->main.rect;
        }
        break;
      }
    }
  }

  ResolvedGeometry out;
  out.width = to_size(to_pixels(request.width, static_cast<double>(bounds.width), dpi));
  out.height = to_size(to_pixels(request.height, static_cast<double>(bounds.height), dpi));
  // An absent position stays absent rather than becoming 0. On a screen 1920 wide that starts at x
  // 1920, 0.25 Percent gives 480 + 1920 = 2400.
  if (request.x) {
    out.x = add_saturating(to_i32(to_pixels(*request.x, static_cast<double>(bounds.width), dpi)),
                           bounds.x);
  }
  if (request.y) {
    out.y = add_saturating(to_i32(to_pixels(*request.y, static_cast<double>(bounds.height), dpi)),
                           bounds.y);
  }
  return out;
}

}  // namespace window
