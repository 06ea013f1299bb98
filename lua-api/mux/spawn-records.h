#pragma once

// The records that carry Lua's spawn and split arguments and the pane
// listing of a tab: the command fragment (`args`, `cwd`,
// `set_environment_variables`, flattened into the tables that hold it), the
// side a split puts its new pane on, the split argument, and one pane of
// `panes_with_info`. Argument tables ignore keys they do not know.
//
//   auto split = from_lua_via_dynamic<SplitPane>(L, 2, kSplitPaneType);
//   auto [command, dir] = split->command.to_command_builder();
//   mux::SplitRequest request = split->split_request();

#include <cstddef>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/actions/spawn-command.h"
#include "config/types/gui-position.h"
#include "dynamic-value/enumeration.h"
#include "dynamic-value/error.h"
#include "dynamic-value/value.h"
#include "mux/tab/split-types.h"
#include "pty/command/command-builder.h"

namespace lua_api {

// The type paths named by conversion errors of the split and spawn arguments.
inline constexpr std::string_view kSplitPaneType = "mux_lua::pane::SplitPane";
inline constexpr std::string_view kSpawnWindowType = "mux_lua::SpawnWindow";
inline constexpr std::string_view kSpawnTabType = "mux_lua::SpawnTab";

struct CommandBuilderFrag {
  std::optional<std::vector<std::string>> args;  // none: the domain's default program
  std::optional<std::string> cwd;
  std::map<std::string, std::string> set_environment_variables;

  static std::expected<CommandBuilderFrag, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);

  // With `args`: a builder carrying the variables and the directory, and no
  // separate directory. Without: no builder, `cwd` as the separate
  // directory, and the variables are dropped.
  std::pair<std::optional<pty::CommandBuilder>, std::optional<std::string>> to_command_builder() &&;
};

// The argument of `spawn_window`: a new window goes to the default domain.
struct SpawnWindow {
  config::SpawnTabDomain domain{config::SpawnTabDomain::Kind::DefaultDomain, {}, 0};
  std::optional<std::size_t> width;
  std::optional<std::size_t> height;
  std::optional<std::string> workspace;
  std::optional<config::GuiPosition> position;
  CommandBuilderFrag command;

  static std::expected<SpawnWindow, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
};

// The argument of `spawn_tab`: a new tab goes to the current pane's domain.
struct SpawnTab {
  config::SpawnTabDomain domain{config::SpawnTabDomain::Kind::CurrentPaneDomain, {}, 0};
  CommandBuilderFrag command;

  static std::expected<SpawnTab, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);
};

enum class HandySplitDirection : std::uint8_t { Left, Right, Top, Bottom };

struct SplitPane {
  CommandBuilderFrag command;
  config::SpawnTabDomain domain{config::SpawnTabDomain::Kind::DefaultDomain, {}, 0};
  HandySplitDirection direction = HandySplitDirection::Right;
  bool top_level = false;
  float size = 0.5f;

  // What `split` uses without an argument: the pane's own domain, half.
  static SplitPane without_argument();

  static std::expected<SplitPane, dynamic_value::Error> from_dynamic(
      const dynamic_value::Value& value, const dynamic_value::ConversionOptions& options);

  mux::SplitRequest split_request() const;
};

// 0 is half; below 1 a share (floor of percent, 0 to 255); 1 or more, or
// not a number, a count of cells (truncated, saturating, NaN as 0).
mux::SplitSize split_size_of(float size);

struct PaneWithInfo {
  std::size_t index = 0;
  bool is_active = false;
  bool is_zoomed = false;
  std::size_t left = 0;
  std::size_t top = 0;
  std::size_t width = 0;
  std::size_t pixel_width = 0;
  std::size_t height = 0;
  std::size_t pixel_height = 0;

  dynamic_value::Value to_dynamic() const;
};

// One tab of `tabs_with_info`.
struct TabWithInfo {
  std::size_t index = 0;
  bool is_active = false;

  dynamic_value::Value to_dynamic() const;
};

}  // namespace lua_api

template <>
struct dynamic_value::EnumNames<lua_api::HandySplitDirection> {
  static constexpr std::string_view type_name = "HandySplitDirection";
  static constexpr std::string_view names[] = {"Left", "Right", "Top", "Bottom"};
};
