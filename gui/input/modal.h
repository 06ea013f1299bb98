#pragma once

// A modal drawn over the whole window (the command palette, the character
// selector, the pane selector): it sees keys and key assignments before
// the panes do. The modals themselves come with the overlay subsystem.

#include "config/actions/key-assignment.h"
#include "errors/error.h"
#include "input-types/key-code.h"
#include "input-types/modifiers.h"

namespace gui::input {

class Modal {
 public:
  virtual ~Modal() = default;
  // True when the modal consumed the key.
  virtual errors::Result<bool> key_down(const input_types::KeyCode& key,
                                        input_types::Modifiers mods) = 0;
  // True when the modal consumed the assignment.
  virtual bool perform_assignment(const config::KeyAssignment& assignment) = 0;
};

}  // namespace gui::input
