#pragma once

// Readable failure messages for the input types in GoogleTest assertions.

#include <ostream>

#include "input-types/key-code.h"
#include "input-types/modifiers.h"
#include "input-types/phys-key-code.h"

namespace input_types {

inline void PrintTo(PhysKeyCode key, std::ostream* os) { *os << key.variant_name(); }
inline void PrintTo(const KeyCode& key, std::ostream* os) {
  *os << kind_name(key.kind()) << " " << key.to_string();
}
inline void PrintTo(Modifiers mods, std::ostream* os) { *os << mods.debug_text(); }

}  // namespace input_types
