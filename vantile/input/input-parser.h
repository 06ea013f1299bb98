#pragma once

// Turns the bytes a terminal sends to a program (keys, SGR mouse reports,
// bracketed pastes) into input events. Sequences may arrive split across
// calls at any byte; whatever cannot be decoded yet waits in the buffer.

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "vantile/input/input-event.h"
#include "vantile/input/key-map.h"
#include "vantile/input/read-buffer.h"

namespace vantile {

class InputParser {
 public:
  using Callback = std::function<void(InputEvent)>;

  // State Normal, the full key map, an empty buffer. The key map never
  // changes once built, so every parser shares one.
  InputParser();

  // Appends `bytes` and decodes as much as possible, handing each event to
  // `callback` in the order of its bytes. `more_input_may_follow` says that
  // the caller's read filled its buffer, so that an ESC or a sequence prefix
  // at the end is better left waiting for the next call. Never fails.
  void parse(std::string_view bytes, const Callback& callback, bool more_input_may_follow);

  // The same, collecting the events.
  std::vector<InputEvent> parse_as_vec(std::string_view bytes, bool more_input_may_follow);

  // The bytes received and not consumed yet.
  std::size_t pending_bytes() const { return buffer_.size(); }

 private:
  enum class State : std::uint8_t { Normal, PendingEscape, Pasting };

  // Runs the loop until the buffer is empty or the loop decides to wait.
  void process(const Callback& callback, bool more_input_may_follow);
  // Applies the pending-escape and paste-start rules to a key-map or character event.
  void deliver(InputEvent event, const Callback& callback);

  // One pass of the loop; false when the loop is to wait for more input.
  bool step_pasting(const Callback& callback);
  enum class Step : std::uint8_t { Continue, Wait, NotMouse };
  Step step_mouse(const Callback& callback, bool more_input_may_follow);
  bool step_key(const Callback& callback, bool more_input_may_follow);

  State state_ = State::Normal;
  std::size_t paste_search_offset_ = 0;
  std::shared_ptr<const KeyMap<InputEvent>> key_map_;
  ReadBuffer buffer_;
};

}  // namespace vantile
