#pragma once

// The modifier combinations that a binding is multiplied over by
// permute_any_mods and permute_any_or_no_mods: every set of CTRL, SHIFT and
// ALT, in the order "NONE", "ALT", "SHIFT", "SHIFT|ALT", "CTRL", "ALT|CTRL",
// "SHIFT|CTRL", "SHIFT|ALT|CTRL".

#include <vector>

#include "input-types/modifiers.h"

namespace lua_api::vantile_funcs {

// Eight sets with the empty one first, or the seven others.
std::vector<input_types::Modifiers> permute_modifiers(bool include_none);

}  // namespace lua_api::vantile_funcs
