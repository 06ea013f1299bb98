/*
 * Joins the debug texts of key and modifiers; redaction rests with the key's.
 */
#include "input-types/term-keys/key-event.h"

namespace input_types::term_keys {

std::string KeyEvent::debug_text() const {
  return fmt::format("KeyEvent {{ key: {}, modifiers: {} }}", key.debug_text(),
                     modifiers.debug_text());
}

}  // namespace input_types::term_keys
