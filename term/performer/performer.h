#pragma once

// Applies one batch of parsed actions to a terminal. Printable text is
// gathered and printed only when an action that depends on the cursor or the
// screen arrives, or when the batch ends, so that the grapheme clusters of
// one run of text are segmented together.

#include <span>
#include <string_view>

#include "escape-parser/parser/action.h"
#include "escape-parser/parser/parser.h"
#include "term/terminal/terminal-state.h"

namespace term {

class Performer {
 public:
  explicit Performer(TerminalState& state) : state_(state) {}
  Performer(const Performer&) = delete;
  Performer& operator=(const Performer&) = delete;
  // Prints what is still pending.
  ~Performer() { flush_print(); }

  // Payloads may be moved out of the action.
  void perform(escape_parser::Action&& action);
  // The same as performing the CSI action with this value.
  void perform_csi_value(const escape_parser::csi::CSI& csi);
  void perform_sgr(const escape_parser::csi::Sgr& sgr);
  // A whole CSI sequence of numbers and ';' only, before the parser decodes
  // it: the same as performing its values in turn. Applies SGR lists and
  // the cursor position functions, the bulk of colourful output, directly
  // and hands the rest to `general`.
  void perform_plain_csi(std::span<const escape_parser::CsiParam> params, std::uint8_t final_byte,
                         escape_parser::PlainCsiDecoder& general);
  // The same as performing the CSI action with this cursor or editing value.
  void perform_cursor(const escape_parser::csi::Cursor& cursor);
  void perform_edit(const escape_parser::csi::Edit& edit);
  // A control code, as perform does with it.
  void perform_control(escape_parser::ControlCode code);

  // Appends to the tmux title being collected, else to the pending text.
  void print(char32_t c);
  void print_text(std::string_view utf8);
  // Prints the pending text.
  void flush_print();
  void control(escape_parser::ControlCode code);

 private:
  void apply_csi(const escape_parser::csi::CSI& csi);
  // perform_plain_csi's direct routes, each handing on what it does not
  // take: apart, so that the dispatch needs no frame of its own.
  [[gnu::noinline]] void perform_plain_sgr(std::span<const escape_parser::CsiParam> params,
                                           escape_parser::PlainCsiDecoder& general);
  [[gnu::noinline]] void perform_plain_position(std::span<const escape_parser::CsiParam> params,
                                                std::uint8_t final_byte,
                                                escape_parser::PlainCsiDecoder& general);
  // perform_plain_sgr's general route: each value decoded and performed.
  void perform_plain_sgr_values(std::span<const escape_parser::CsiParam> params);
  // Ends a pending tmux title and prints pending text, as a sequence does
  // before it acts.
  void end_text_before_sequence();
  void perform_csi(const escape_parser::csi::CSI& csi);
  // A cursor function, both routes: CUB goes through backspace.
  void apply_cursor(const escape_parser::csi::Cursor& cursor);
  // Whether each action is logged, which only the Action form does.
  static bool logging_actions();
  // A control in its Action form, out of line so that the direct route
  // stays small.
  [[gnu::noinline]] void perform_logged_control(escape_parser::ControlCode code);
  // Drops a tmux title whose string terminator never came.
  void end_pending_tmux_title();
  void append_to_tmux_title(std::string_view utf8);

  void backspace();
  // `count` backspaces; a count beyond what can still move the cursor is
  // reduced to the same end position.
  void backspaces(std::uint64_t count);
  void horizontal_tab();
  void line_feed();
  void carriage_return();
  // The controls other than line ends, after pending text is printed.
  void other_control(escape_parser::ControlCode code);

  // Printing, one cluster at a time (printing.cpp).
  // `width` 0 means: compute it.
  void print_cluster(std::string_view cluster, std::size_t width, bool trace);
  void print_ascii_run(std::string_view run, bool trace);
  // The pending text by the general steps, whose first `ascii_end` bytes
  // are printable ASCII (and the next is not, unless it is 0 for text that
  // starts with a byte of 0x80 or above or when `ascii_is_narrow` is false);
  // it stays pending for the caller to clear.
  void print_text_from(std::size_t ascii_end, bool ascii_is_narrow, bool trace);
  // print_ascii_run of one printable byte.
  void print_ascii_byte(char byte, bool trace);
  // The clusters of `text` from `start` up to a long run of ASCII (or the
  // end); returns where it stopped. `default_widths` when no width
  // overrides are configured.
  std::size_t print_segment(std::string_view text, std::size_t start, bool default_widths,
                            bool trace);
  // The simple characters (surface/line/simple-run.h) from `pos` on that
  // are clusters of their own; returns where it stopped.
  std::size_t print_simple_runs(std::string_view text, std::size_t pos, bool emoji_faces);
  // The cursor, wrap and insert steps of printing one cluster of a known width.
  void place_cluster(std::string_view cluster, std::size_t width, bool trace);
  void wrap_to_next_line();

  TerminalState& state_;
};

}  // namespace term
