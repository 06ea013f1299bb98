#pragma once

// Pasted text made safe to put between the bracketed-paste markers.

#include <string>
#include <string_view>

namespace term {

inline constexpr std::string_view kPasteStartMarker = "\x1b[200~";
inline constexpr std::string_view kPasteEndMarker = "\x1b[201~";

// Removes the start markers in one pass, then the end markers until none is
// left: an end marker that forms when the text around a removed one joins is
// removed too, so pasted text can never close the bracket early. A start
// marker that forms when an end marker is removed stays.
std::string remove_paste_markers(std::string_view text);

}  // namespace term
