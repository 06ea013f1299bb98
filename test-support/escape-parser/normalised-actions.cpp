/*
 * Replays a list of parser actions into a fresh collector, taking apart what chunking may have
 * grouped and rejoining what it may have split.
 */
#include "test-support/escape-parser/normalised-actions.h"

#include "escape-parser/parser/collecting-actor.h"

namespace escape_parser::testing {

std::vector<Action> normalised(std::vector<Action> actions) {
  CollectingActor out;
  for (Action& action : actions) {
    if (const auto* print = action.as_print_string()) {
      out.push_text(print->text);
      continue;
    }
    if (DeviceControlMode* mode = action.as_device_control()) {
      if (auto* events = mode->as_tmux_events()) {
        for (TmuxEvent& event : *events) {
          // A list of three events becomes three actions with one event each, in the same order;
          // an empty list leaves no action.
          DeviceControlMode::TmuxEventList one;
          one.push_back(std::move(event));
          out.push(Action::device_control(DeviceControlMode::tmux_events(std::move(one))));
        }
        continue;
      }
    }
    out.push(std::move(action));
  }
  return out.take();
}

}  // namespace escape_parser::testing
