#pragma once

// Lua text for the show-keys listing: string literals and the expression of
// an action given as its dynamic value (act.Nop, act.ActivateTab(0),
// act.EmitEvent 'name', act.SplitPane{ ... }).

#include <string>
#include <string_view>

#include "dynamic-value/value.h"

namespace gui::listings {

// Single-quoted; letters and digits of any script and ASCII punctuation
// stay, the usual escapes for control characters and quotes, \u{...} for
// everything else (the space too).
std::string lua_string_literal(std::string_view text);

// `top_level`: the value is a whole action (a name, or one entry naming the
// variant and holding its argument).
std::string lua_action_expression(const dynamic_value::Value& value, bool top_level);

}  // namespace gui::listings
