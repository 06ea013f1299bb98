#pragma once

// The key sequences the input parser recognises: the xterm, VT and rxvt key
// sequences, the CSI u and modifyOtherKeys forms and the bracketed-paste
// markers.

#include "vantile/input/input-event.h"
#include "vantile/input/key-map.h"

namespace vantile {

// A fresh map with every entry (some 2,800 sequences).
KeyMap<InputEvent> build_input_key_map();

}  // namespace vantile
