#pragma once

// The registered names of the physical keys, for listings and completion.
// Letters are registered in both cases, the digit row only as "0" to "9",
// and F21 to F24 not at all.

#include <optional>
#include <string_view>
#include <unordered_map>

#include "input-types/phys-key-code.h"

namespace input_types {

// Every registered name (142 of them) with its key.
const std::unordered_map<std::string_view, PhysKeyCode>& phys_key_names();

// The one name PhysKeyCode::to_string prints for `key` (upper case for
// letters); none for F21 to F24.
std::optional<std::string_view> phys_key_name_by_code(PhysKeyCode key);

}  // namespace input_types
