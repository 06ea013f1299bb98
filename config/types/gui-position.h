#pragma once

// Where a new GUI window goes: x and y measured from an origin (the screen
// coordinate space, the main or active monitor, or a monitor by name).
// Configured as {x = ..., y = ..., origin = ...}; on the command line as
// "[origin:]x,y", for example "main:10,20" or "HDMI-1:50%,0".

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "config/types/dimension.h"
#include "dynamic-value/debug-text.h"
#include "dynamic-value/error.h"
#include "dynamic-value/record-schema.h"
#include "dynamic-value/value.h"

namespace config {

struct GeometryOrigin {
  enum class Kind : std::uint8_t { ScreenCoordinateSystem, MainScreen, ActiveScreen, Named };

  Kind kind = Kind::ScreenCoordinateSystem;
  std::string name;  // the monitor of Named

  static GeometryOrigin named(std::string monitor) { return {Kind::Named, std::move(monitor)}; }

  // A unit variant by its name, or {Named = "<monitor>"}.
  static std::expected<GeometryOrigin, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  dynamic_value::Value to_dynamic() const;
  void debug(dynamic_value::DebugWriter& writer) const;

  friend bool operator==(const GeometryOrigin&, const GeometryOrigin&) = default;
};

struct GuiPosition {
  Dimension x;
  Dimension y;
  GeometryOrigin origin;

  static constexpr auto schema() {
    using dynamic_value::field;
    return dynamic_value::record("GuiPosition", field("x", &GuiPosition::x).required(),
                                 field("y", &GuiPosition::y).required(),
                                 field("origin", &GuiPosition::origin));
  }

  // "[origin:]x,y": origin "screen", "main", "active" or a monitor name (an
  // empty one included); x and y each a number, a number followed by "px",
  // or a number followed by "%". Fails with a message for the command line.
  static std::expected<GuiPosition, std::string> from_command_line(std::string_view text);

  friend bool operator==(const GuiPosition&, const GuiPosition&) = default;
};

}  // namespace config
