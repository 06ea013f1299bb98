#pragma once

// The standard parser callback: collects actions in arrival order and merges
// consecutive printed characters into one PrintString, so that a screenful
// of text becomes a handful of actions.
//
//   CollectingActor actions;
//   parser.parse(bytes, actions);   // or [&](Action a) { actions.push(std::move(a)); }

#include <string_view>
#include <utility>
#include <vector>

#include "escape-parser/parser/action.h"

namespace escape_parser {

class CollectingActor {
 public:
  // Appends one action. A Print after a Print or PrintString joins it; the
  // merge looks only at the last action, so it spans calls.
  void push(Action&& action);
  void operator()(Action action) { push(std::move(action)); }

  // The same as pushing a Print for each character of valid UTF-8 text.
  void push_text(std::string_view text);

  const std::vector<Action>& actions() const { return actions_; }
  // The list so far; the next one starts with room for as many actions, up
  // to a bound, so that a flood of output fills each list without moving
  // every action as it grows.
  std::vector<Action> take();
  // The list, leaving none and no room behind: for a collector that is done.
  std::vector<Action> release() { return std::exchange(actions_, {}); }
  bool empty() const { return actions_.empty(); }
  std::size_t size() const { return actions_.size(); }

 private:
  std::vector<Action> actions_;
};

}  // namespace escape_parser
