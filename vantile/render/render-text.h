#pragma once

// Texts that the renderer puts inside escape strings (window titles, link
// targets) lose the control characters that could end the string early and
// let the rest be read as further escape sequences.

#include <string>
#include <string_view>

#include "cell/hyperlink.h"

namespace vantile {

// `text` without C0 controls, DEL and the UTF-8 forms of the C1 controls.
std::string without_control_characters(std::string_view text);

// A copy of the link with its URI and parameters so cleaned.
cell::Hyperlink safe_hyperlink(const cell::Hyperlink& link);

}  // namespace vantile
