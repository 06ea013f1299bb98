#pragma once

// The parser that every consumer of terminal output goes through: bytes in,
// typed Actions out, in stream order, through a callback.
//
//   Parser parser;
//   parser.parse(bytes, [&](Action action) { terminal.perform(std::move(action)); });
//
// State carries over between calls, so a sequence split across calls is
// reported when its last byte arrives. While tmux control mode is on (from a
// DCS 1000 p on), the bytes go to the control-mode reader instead; its first
// failure ends control mode and the rest shows as ordinary output.
//
// A Parser is used by one thread at a time, and its callback must not call
// the same Parser again: that stops the program.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "escape-parser/parser/action-stream.h"
#include "escape-parser/parser/action.h"
#include "escape-parser/parser/collecting-actor.h"
#include "escape-parser/parser/parse-state.h"
#include "escape-parser/parser/parser-actor.h"
#include "escape-parser/vt/vt-parser.h"
#include "utf8/decode.h"

namespace escape_parser {

class Parser {
 public:
  Parser() = default;
  Parser(Parser&&) = default;
  Parser& operator=(Parser&&) = default;
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  // Calls `callback` once per action, in order, passing it by value.
  template <class F>
    requires std::invocable<F&, Action>
  void parse(std::string_view bytes, F&& callback);
  template <class F>
    requires std::invocable<F&, Action>
  void parse(std::span<const std::uint8_t> bytes, F&& callback) {
    parse(as_chars(bytes), std::forward<F>(callback));
  }

  // Collects into `collector`, merging printed text as CollectingActor::push
  // does, without going through one action per character.
  void parse(std::string_view bytes, CollectingActor& collector);

  // Streams into `stream`; the order is that of the other forms.
  void parse(std::string_view bytes, ActionStream& stream);

  // The appending form: every action is appended to `list` as it comes;
  // consecutive printed characters stay separate Print actions.
  void parse_into(std::string_view bytes, std::vector<Action>& list);

  struct FirstAction {
    Action action;
    std::size_t consumed;  // bytes up to and including the one that produced it
  };
  // Parses only until the first action and returns it, or nothing when the
  // bytes produce no action. Later actions of the byte that produced it are
  // lost; bytes after it are not consumed. Control mode is not consulted.
  std::optional<FirstAction> parse_first(std::string_view bytes);

  // Whether tmux control mode is on.
  bool in_control_mode() const;

 private:
  class CallGuard;

  // Runs one call's bytes through the control-mode reader or the state machine.
  void feed(std::string_view bytes, ParserActor& actor);
  // Hands bytes to the control-mode reader: all events of the call in one
  // action, or (`whole_chunk` false) one action per event. Returns the text
  // to show as output when the reader fails.
  std::optional<std::string> feed_control_mode(std::string_view bytes, ParserActor& actor,
                                               bool whole_chunk);
  // Runs the state machine until the bytes are used up or a DCS starts
  // control mode; returns the bytes after that DCS header.
  std::string_view run_state_machine(std::string_view bytes, ParserActor& actor);
  // Ends the DCS the state machine is in, as a string terminator would.
  void end_device_control_string(ParserActor& actor);

  static std::string_view as_chars(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
  }

  VtParser state_machine_;
  ParseState state_;
  bool busy_ = false;
};

namespace parser_detail {

// Hands every action straight to a caller's function, printed text one
// Print per character.
template <class F>
class CallbackStream final : public ActionStream {
 public:
  explicit CallbackStream(F& callback) : callback_(callback) {}

  void text(std::string_view text) override {
    // The run is well-formed UTF-8 without controls; ASCII needs no decoding.
    for (std::size_t pos = 0; pos < text.size();) {
      const auto byte = static_cast<std::uint8_t>(text[pos]);
      if (byte < 0x80) {
        callback_(Action::print(byte));
        ++pos;
      } else {
        callback_(Action::print(utf8::next_lossy(text, pos)));
      }
    }
  }

  void action(Action&& action) override { callback_(std::move(action)); }

 private:
  F& callback_;
};

// Refuses a second use of a Parser while a call runs.
[[noreturn]] void reentered();

}  // namespace parser_detail

class Parser::CallGuard {
 public:
  explicit CallGuard(Parser& parser) : parser_(parser) {
    if (parser_.busy_) parser_detail::reentered();
    parser_.busy_ = true;
  }
  ~CallGuard() { parser_.busy_ = false; }
  CallGuard(const CallGuard&) = delete;
  CallGuard& operator=(const CallGuard&) = delete;

 private:
  Parser& parser_;
};

template <class F>
  requires std::invocable<F&, Action>
void Parser::parse(std::string_view bytes, F&& callback) {
  parser_detail::CallbackStream<std::remove_reference_t<F>> stream(callback);
  parse(bytes, stream);
}

}  // namespace escape_parser
