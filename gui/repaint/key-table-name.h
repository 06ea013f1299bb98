#pragma once

// The name of the key table active now. Activations whose timeout has
// passed are dropped from the top of a stack as it is read (one below a
// live activation stays until it reaches the top); the live top's expiry
// becomes a next-frame deadline, so the window repaints (and the status
// that shows the table updates) when it ends.
//
// Works on any stack of entries with `name` (text) and `expiration` (an
// optional Instant), last entry on top: the pane's stack and the window's.

#include <optional>
#include <string>
#include <vector>

#include "gui/repaint/next-frame.h"

namespace gui::repaint {

// Pops expired entries off the top; the name of the live top, if any.
template <class Entry>
std::optional<std::string> live_top_name(std::vector<Entry>& stack, Instant now) {
  while (!stack.empty()) {
    const Entry& top = stack.back();
    if (top.expiration && now >= *top.expiration) {
      stack.pop_back();
      continue;
    }
    return top.name;
  }
  return std::nullopt;
}

template <class Entry>
void lower_to_top_expiry(const std::vector<Entry>& stack, NextFrameDeadline& deadline) {
  if (!stack.empty()) deadline.lower_to(stack.back().expiration);
}

// `pane_stack` is the active pane's stack (none without an active pane or
// when its state has no stack); the window's own stack is read only when
// the pane's gives no name, and its top expiry is a deadline either way.
template <class Entry>
std::optional<std::string> current_key_table_name(std::vector<Entry>* pane_stack,
                                                  std::vector<Entry>& window_stack,
                                                  NextFrameDeadline& deadline, Instant now) {
  std::optional<std::string> name;
  if (pane_stack) {
    name = live_top_name(*pane_stack, now);
    lower_to_top_expiry(*pane_stack, deadline);
  }
  if (!name) name = live_top_name(window_stack, now);
  lower_to_top_expiry(window_stack, deadline);
  return name;
}

}  // namespace gui::repaint
