#pragma once

// The width settings of a configuration (unicode_version,
// treat_east_asian_ambiguous_width_as_wide, cell_widths) as the one record
// the cell width computation takes.

#include "cell/unicode-width.h"
#include "config/schema/config.h"

namespace config {

// cell_widths becomes a map from code point to width, built anew on every
// call: unset gives no map, an empty list an empty one. Ranges are taken in
// list order, so a later entry wins for a code point that several cover; a
// range whose first is above its last adds nothing. Ranges stop at U+10FFFF,
// the last code point text can hold, so that an entry up to 0xFFFFFFFF does
// not ask for billions of entries.
cell::UnicodeVersion unicode_version_from_config(const Config& config);

}  // namespace config
