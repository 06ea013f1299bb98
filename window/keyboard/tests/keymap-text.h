#pragma once

// The keymap text a compositor would send for these rule names, compiled
// from the system's xkb-data; empty when the names do not compile.

#include <cstdlib>
#include <string>

#include <xkbcommon/xkbcommon.h>

namespace window::keyboard {

inline std::string keymap_text(const char* layout, const char* variant = "",
                               const char* options = "") {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  const xkb_rule_names names{"evdev", "pc105", layout, variant, options};
  xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  std::string text;
  if (keymap != nullptr) {
    char* s = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    text = s;
    std::free(s);
    xkb_keymap_unref(keymap);
  }
  xkb_context_unref(context);
  return text;
}

}  // namespace window::keyboard
