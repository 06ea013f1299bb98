#pragma once

// A plain SGR list (numbers and ';' only, as most output writes them) applied
// straight to the pen, without a decoded value per number. What each number
// does is learnt once from the general decoder and apply_sgr_to_pen, so the
// two routes cannot disagree about a meaning.

#include <span>

#include "cell/cell-attributes.h"
#include "escape-parser/vt/csi-param.h"

namespace term::direct_sgr {

// Applies the values at the front of `params` that it knows. Returns where
// the general route is to go on (a step boundary), or nullptr when it
// applied them all.
const escape_parser::CsiParam* apply(std::span<const escape_parser::CsiParam> params,
                                     cell::CellAttributes& pen);

}  // namespace term::direct_sgr
