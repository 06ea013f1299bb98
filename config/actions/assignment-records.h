#pragma once

// The argument records that belong to one key assignment each, and the
// window level of SetWindowLevel. Each record is written as a table under
// its action's name ({CloseCurrentTab = {confirm = true}}); keys it does not
// know are ignored, and a failing key is reported under the action's name.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/actions/clipboard-args.h"
#include "config/actions/spawn-command.h"
#include "dynamic-value/enumeration.h"
#include "dynamic-value/record-schema.h"

namespace config {

enum class WindowLevel : std::uint8_t { AlwaysOnBottom, Normal, AlwaysOnTop };

// The level's number for the window system: -1, 0 or 3.
constexpr std::int8_t window_level_value(WindowLevel level) {
  switch (level) {
    case WindowLevel::AlwaysOnBottom:
      return -1;
    case WindowLevel::Normal:
      return 0;
    case WindowLevel::AlwaysOnTop:
      return 3;
  }
  return 0;
}

struct CopyTextTo {
  std::string text;
  ClipboardCopyDestination destination = ClipboardCopyDestination::Clipboard;

  static constexpr auto schema() {
    using dynamic_value::field;
    return dynamic_value::record("CopyTextTo", field("text", &CopyTextTo::text).required(),
                                 field("destination", &CopyTextTo::destination).required());
  }
  friend bool operator==(const CopyTextTo&, const CopyTextTo&) = default;
};

struct CloseCurrentTab {
  bool confirm = false;

  static constexpr auto schema() {
    using dynamic_value::field;
    return dynamic_value::record("CloseCurrentTab",
                                 field("confirm", &CloseCurrentTab::confirm).required());
  }
  friend bool operator==(const CloseCurrentTab&, const CloseCurrentTab&) = default;
};

struct CloseCurrentPane {
  bool confirm = false;

  static constexpr auto schema() {
    using dynamic_value::field;
    return dynamic_value::record("CloseCurrentPane",
                                 field("confirm", &CloseCurrentPane::confirm).required());
  }
  friend bool operator==(const CloseCurrentPane&, const CloseCurrentPane&) = default;
};

struct SwitchToWorkspace {
  std::optional<std::string> name;
  std::optional<SpawnCommand> spawn;  // run when the workspace is created

  static constexpr auto schema() {
    using dynamic_value::field;
    return dynamic_value::record("SwitchToWorkspace", field("name", &SwitchToWorkspace::name),
                                 field("spawn", &SwitchToWorkspace::spawn));
  }
  friend bool operator==(const SwitchToWorkspace&, const SwitchToWorkspace&) = default;
};

struct ActivateKeyTable {
  std::string name;
  // The activation expires this long after it is pushed; each key found in
  // the table starts the time again.
  std::optional<std::uint64_t> timeout_milliseconds;
  bool replace_current = false;   // pop the top activation first
  bool one_shot = true;           // popped when one of its keys is performed
  bool until_unknown = false;     // popped by a key it does not bind
  bool prevent_fallback = false;  // unbound keys do not reach the tables below

  static constexpr auto schema() {
    using dynamic_value::field;
    using A = ActivateKeyTable;
    return dynamic_value::record(
        "ActivateKeyTable", field("name", &A::name).required(),
        field("timeout_milliseconds", &A::timeout_milliseconds),
        field("replace_current", &A::replace_current), field("one_shot", &A::one_shot),
        field("until_unknown", &A::until_unknown), field("prevent_fallback", &A::prevent_fallback));
  }
  friend bool operator==(const ActivateKeyTable&, const ActivateKeyTable&) = default;
};

}  // namespace config

template <>
struct dynamic_value::EnumNames<config::WindowLevel> {
  static constexpr std::string_view type_name = "WindowLevel";
  static constexpr std::string_view names[] = {"AlwaysOnBottom", "Normal", "AlwaysOnTop"};
};
