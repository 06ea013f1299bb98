/*
 * Holds the bell settings as plain values, together with the compile-time tables that describe
 * them to dynamic_value: a name list for each enum and a field list for the record. The EnumNames
 * specialisations sit outside namespace config, after the enums they name and before VisualBell,
 * whose schema has a field of one of those enum types.
 */
#pragma once

// How a bell shows: the visual flash (`visual_bell`: fade-in and fade-out
// with their easing, on the background or the cursor colour) and whether
// the system bell sounds (`audible_bell`).

#include <cstdint>

#include "config/types/easing.h"
#include "dynamic-value/enumeration.h"
#include "dynamic-value/record-schema.h"

namespace config {

enum class VisualBellTarget : std::uint8_t { BackgroundColor, CursorColor };
enum class AudibleBell : std::uint8_t { SystemBeep, Disabled };

}  // namespace config

template <>
struct dynamic_value::EnumNames<config::VisualBellTarget> {
  static constexpr std::string_view type_name = "VisualBellTarget";
  // Position alone ties a name to its enumerator: CursorColor has the value 1 and its name is
  // names[1]. Reordering or extending the enum means changing this list in step.
  static constexpr std::string_view names[] = {"BackgroundColor", "CursorColor"};
};

template <>
struct dynamic_value::EnumNames<config::AudibleBell> {
  static constexpr std::string_view type_name = "AudibleBell";
  static constexpr std::string_view names[] = {"SystemBeep", "Disabled"};
};

namespace config {

struct VisualBell {
  std::uint64_t fade_in_duration_ms = 0;
  EasingFunction fade_in_function = EasingFunction::of(EasingFunction::Kind::Ease);
  std::uint64_t fade_out_duration_ms = 0;
  EasingFunction fade_out_function = EasingFunction::of(EasingFunction::Kind::Ease);
  VisualBellTarget target = VisualBellTarget::BackgroundColor;

  // A new member must be added here by hand, while the defaulted comparison below picks it up by
  // itself. None of these fields is marked required(), unlike those of CellWidth.
  static constexpr auto schema() {
    using dynamic_value::field;
    return dynamic_value::record("VisualBell",
                                 field("fade_in_duration_ms", &VisualBell::fade_in_duration_ms),
                                 field("fade_in_function", &VisualBell::fade_in_function),
                                 field("fade_out_duration_ms", &VisualBell::fade_out_duration_ms),
                                 field("fade_out_function", &VisualBell::fade_out_function),
                                 field("target", &VisualBell::target));
  }

  friend bool operator==(const VisualBell&, const VisualBell&) = default;
};

}  // namespace config
