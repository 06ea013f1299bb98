#pragma once

// How to split a pane and what to run in the new half, the directions among
// panes and the rotation of panes. Configured as
//   {direction = "Right", size = {Percent = 30}, command = {...}, top_level = false}
// where only `direction` is required.

#include <cstddef>
#include <cstdint>
#include <expected>

#include "config/actions/spawn-command.h"
#include "dynamic-value/debug-text.h"
#include "dynamic-value/enumeration.h"
#include "dynamic-value/error.h"
#include "dynamic-value/value.h"

namespace config {

enum class PaneDirection : std::uint8_t { Up, Down, Left, Right, Next, Prev };
enum class RotationDirection : std::uint8_t { Clockwise, CounterClockwise };

// The size of a new pane along the split axis.
struct SplitSize {
  enum class Kind : std::uint8_t { Cells, Percent };

  Kind kind = Kind::Percent;
  std::size_t amount = 50;  // cells, or a percentage of at most 255

  static SplitSize cells(std::size_t n) { return {Kind::Cells, n}; }
  static SplitSize percent(std::uint8_t p) { return {Kind::Percent, p}; }

  static std::expected<SplitSize, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  dynamic_value::Value to_dynamic() const;
  // Cells(10), Percent(50)
  void debug(dynamic_value::DebugWriter& writer) const;

  friend bool operator==(const SplitSize&, const SplitSize&) = default;
};

struct SplitPane {
  PaneDirection direction = PaneDirection::Right;
  SplitSize size;
  SpawnCommand command;
  bool top_level = false;

  static constexpr auto fields() {
    using dynamic_value::field;
    return dynamic_value::record("SplitPane", field("direction", &SplitPane::direction).required(),
                                 field("size", &SplitPane::size),
                                 field("command", &SplitPane::command),
                                 field("top_level", &SplitPane::top_level));
  }

  // By the field table; environment values of the command are redacted in
  // a failure's dump of the input.
  static std::expected<SplitPane, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
  dynamic_value::Value to_dynamic() const;
  void debug(dynamic_value::DebugWriter& writer) const;

  friend bool operator==(const SplitPane&, const SplitPane&) = default;
};

}  // namespace config

template <>
struct dynamic_value::EnumNames<config::PaneDirection> {
  static constexpr std::string_view type_name = "PaneDirection";
  static constexpr std::string_view names[] = {"Up", "Down", "Left", "Right", "Next", "Prev"};
};
template <>
struct dynamic_value::EnumNames<config::RotationDirection> {
  static constexpr std::string_view type_name = "RotationDirection";
  static constexpr std::string_view names[] = {"Clockwise", "CounterClockwise"};
};
