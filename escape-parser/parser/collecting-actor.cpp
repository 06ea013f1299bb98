/*
 * Gathers actions into one list while folding neighbouring printed characters into a single text
 * run. Both ways in, for actions and for ready-made text, look only at the last list entry: a text
 * run grows in place, a lone Print becomes a run, and anything else makes them append.
 */
#include "escape-parser/parser/collecting-actor.h"

#include <algorithm>

#include "utf8/decode.h"
#include "utf8/encode.h"

namespace escape_parser {
namespace {

// Room kept for the next list: 192 KiB of actions, what about 64 KiB of
// output that changes colour every cell makes.
constexpr std::size_t kReservedActions = 4096;

}  // namespace

std::vector<Action> CollectingActor::take() {
  std::vector<Action> out = std::exchange(actions_, {});
  // The exchange leaves a list without capacity, so room is reserved anew: 10 actions taken
  // reserve 10, 10000 reserve 4096.
  actions_.reserve(std::min(out.size(), kReservedActions));
  return out;
}

void CollectingActor::push(Action&& action) {
  if (const Action::Print* print = action.as_print(); print && !actions_.empty()) {
    Action& last = actions_.back();
    if (Action::PrintString* run = last.as_print_string()) {
      if (print->c < 0x80) {
        run->text.push_back(static_cast<char>(print->c));
      } else {
        utf8::append(run->text, print->c);
      }
      return;
    }
    if (const Action::Print* previous = last.as_print()) {
      std::string text;
      // The previous character lives inside the last action, so it must be copied out before that
      // action is overwritten.
      utf8::append(text, previous->c);
      utf8::append(text, print->c);
      last = Action::print_string(std::move(text));
      return;
    }
  }
  actions_.push_back(std::move(action));
}

void CollectingActor::push_text(std::string_view text) {
  if (text.empty()) return;
  if (!actions_.empty()) {
    Action& last = actions_.back();
    if (Action::PrintString* run = last.as_print_string()) {
      run->text.append(text);
      return;
    }
    if (const Action::Print* previous = last.as_print()) {
      std::string joined;
      joined.reserve(4 + text.size());
      utf8::append(joined, previous->c);
      joined.append(text);
      last = Action::print_string(std::move(joined));
      return;
    }
  }
  // A lone character stays a Print.
  const utf8::Decoded first = utf8::decode_at(text, 0);
  // The two bytes of "é" decode with length 2, the whole text, and give a Print; "ab" decodes with
  // length 1 and becomes a PrintString.
  if (first.value && first.length == text.size()) {
    actions_.push_back(Action::print(*first.value));
  } else {
    actions_.push_back(Action::print_string(std::string(text)));
  }
}

}  // namespace escape_parser
