#pragma once

// A value written as the Lua that gives it, on one line: nil, true, 12.0,
// 'text', { 'a', 'b' }, { key = 1, ['odd key'] = 2 }. Object keys come in
// their sorted order.

#include <string>

#include "dynamic-value/value.h"

namespace config::reference {

std::string lua_text(const dynamic_value::Value& value);

}  // namespace config::reference
