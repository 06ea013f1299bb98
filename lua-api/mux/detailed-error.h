#pragma once

// The multi-line form in which the spawning, splitting and moving methods
// hand a failure to Lua: a bare message as a quoted text, a failure with
// context as a record naming the context and, as its source, the failure
// beneath it in the same form, indented one step further.
//
//   Error {
//       context: "resolve_spawn_tab_domain",
//       source: "domain id 7 is invalid",
//   }

#include <string>

#include "errors/error.h"

namespace lua_api {

std::string detailed_error_text(const errors::Error& error);

// The error whose text is `error`'s detailed form.
errors::Error detailed_error(const errors::Error& error);

}  // namespace lua_api
