// CTRL outermost, ALT innermost: the order binding tables list them in.

#include "lua-api/vantile-funcs/modifier-permutations.h"

namespace lua_api::vantile_funcs {

std::vector<input_types::Modifiers> permute_modifiers(bool include_none) {
  using input_types::Modifiers;
  std::vector<Modifiers> sets;
  for (Modifiers ctrl : {Modifiers::NONE, Modifiers::CTRL}) {
    for (Modifiers shift : {Modifiers::NONE, Modifiers::SHIFT}) {
      for (Modifiers alt : {Modifiers::NONE, Modifiers::ALT}) {
        const Modifiers set = ctrl | shift | alt;
        if (set == Modifiers::NONE && !include_none) continue;
        sets.push_back(set);
      }
    }
  }
  return sets;
}

}  // namespace lua_api::vantile_funcs
