#pragma once

// corvane.action: how scripts write actions. Indexing it with a variant name
// gives the name itself (a variant without argument), a table that is
// already an action and can be called to replace its argument (a variant
// whose argument can be empty), or a constructor to call with the argument.
// Calling it, or anything it handed out, validates the action and returns
// its plain Lua form, so an action built here reaches the configuration as
// if it had been written as a table. Every failure is a Lua error.
//
//   local act = corvane.action
//   act.ReloadConfiguration            --> "ReloadConfiguration"
//   act.SpawnTab "CurrentPaneDomain"   --> {SpawnTab = "CurrentPaneDomain"}
//   act.Multiple { act.Nop }           --> {Multiple = {"Nop"}}
//   act { ActivateTab = 1 }            --> {ActivateTab = 1}

#include "lua-support/lua-state.h"

namespace lua_api {

// The Lua type names that tostring and argument errors show.
inline constexpr const char* kActionObjectName = "Enum<KeyAssignment>";
inline constexpr const char* kVariantConstructorName = "EnumVariant<KeyAssignment>";

// Pushes a new action object.
void push_action_object(lua_State* L);

}  // namespace lua_api
