#pragma once

// Configuration records taken from Lua values and handed back to Lua, always
// through the dynamic value tree. A value that does not fit is reported as
// "error converting Lua {kind} to {label} ({message})", with the record's
// type path as label; unknown keys are warnings.
//
//   auto palette = lua_api::palette_from_lua(L, 1);
//   lua_api::push_record(L, *palette);
//   lua_api::config_to_lua(L, *config);  // the effective configuration

#include <string_view>

#include "config/actions/key-assignment.h"
#include "config/appearance/color-scheme-file.h"
#include "config/appearance/palette.h"
#include "config/background/gradient.h"
#include "config/schema/config.h"
#include "errors/error.h"
#include "lua-support/lua-convert.h"

namespace lua_api {

inline constexpr std::string_view kConfigLabel = "config::config::Config";
inline constexpr std::string_view kKeyAssignmentLabel = "config::keyassignment::KeyAssignment";
inline constexpr std::string_view kPaletteLabel = "config::color::Palette";
inline constexpr std::string_view kColorSchemeMetaDataLabel = "config::color::ColorSchemeMetaData";
inline constexpr std::string_view kGradientLabel = "config::background::Gradient";

inline errors::Result<config::Config> config_from_lua(lua_State* L, int index) {
  return lua_support::from_lua_via_dynamic<config::Config>(L, index, kConfigLabel);
}

inline errors::Result<config::KeyAssignment> key_assignment_from_lua(lua_State* L, int index) {
  return lua_support::from_lua_via_dynamic<config::KeyAssignment>(L, index, kKeyAssignmentLabel);
}

inline errors::Result<config::Palette> palette_from_lua(lua_State* L, int index) {
  return lua_support::from_lua_via_dynamic<config::Palette>(L, index, kPaletteLabel);
}

inline errors::Result<config::ColorSchemeMetaData> color_scheme_metadata_from_lua(lua_State* L,
                                                                                  int index) {
  return lua_support::from_lua_via_dynamic<config::ColorSchemeMetaData>(L, index,
                                                                        kColorSchemeMetaDataLabel);
}

inline errors::Result<config::Gradient> gradient_from_lua(lua_State* L, int index) {
  return lua_support::from_lua_via_dynamic<config::Gradient>(L, index, kGradientLabel);
}

// Pushes the effective configuration as a Lua table: one field per option
// under its name, with no field for an absent optional option. Read back
// with config_from_lua it gives the same configuration, but for colours,
// which come back on the grid of their text form, and keys named "phys:",
// which are written as their bare names.
errors::Result<void> config_to_lua(lua_State* L, const config::Config& config);

// The action `name` with the Lua value at `argument_index` as its argument,
// validated (unknown fields rejected) and pushed in its Lua form: a table
// whose one key is the name. A failure is the error to raise as it stands.
errors::Result<void> action_with_argument(lua_State* L, std::string_view name, int argument_index);

// Pushes the Lua form of a record (its tree as Lua tables); pushes nothing
// on failure.
template <class T>
errors::Result<void> push_record(lua_State* L, const T& record) {
  return lua_support::dynamic_to_lua_value(L, dynamic_value::to_dynamic(record));
}

}  // namespace lua_api
