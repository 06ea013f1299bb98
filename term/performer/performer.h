#pragma once

// Applies one batch of parsed actions to a terminal: the parser's stream
// ends here. Printable text is gathered and printed only when an action that
// depends on the cursor or the screen arrives, or when the batch ends, so
// that the grapheme clusters of one run of text are segmented together.
//
//   Performer performer(state);
//   parser.parse(bytes, performer);
//
// Printing and the most frequent CSI sequences have shortcuts; with
// Paths::Reference every batch takes the general steps instead, which is
// what the differential tests hold the shortcuts against.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "escape-parser/parser/action-stream.h"
#include "escape-parser/parser/action.h"
#include "term/terminal/terminal-state.h"

namespace term {

class Performer final : public escape_parser::ActionStream {
 public:
  enum class Paths : std::uint8_t { Shortcuts, Reference };

  explicit Performer(TerminalState& state, Paths paths = Paths::Shortcuts);
  Performer(const Performer&) = delete;
  Performer& operator=(const Performer&) = delete;
  // Prints what is still pending, keeping its last cluster at hand for a
  // mark that comes in the next batch.
  ~Performer() override { flush_print_at_batch_end(); }

  // Appends to the tmux title being collected, else to the pending text.
  void text(std::string_view utf8) override;
  // Payloads may be moved out of the action.
  void action(escape_parser::Action&& action) override;
  void csi(escape_parser::csi::CSI&& value) override;
  void sgr(const escape_parser::csi::Sgr& value) override;
  void cursor(const escape_parser::csi::Cursor& value) override;
  void edit(const escape_parser::csi::Edit& value) override;
  // Applies SGR lists and the cursor position functions, the bulk of
  // colourful output, directly and hands the rest to `general`.
  void plain_csi(std::span<const escape_parser::CsiParam> params, std::uint8_t final_byte,
                 escape_parser::PlainCsiDecoder& general) override;
  void control(escape_parser::ControlCode code) override;

  // Prints the pending text, before an action that separates it from
  // text after it.
  void flush_print();

 private:
  void print(char32_t c);
  void apply_csi(const escape_parser::csi::CSI& csi);
  // plain_csi's direct routes, apart so that the dispatch needs no frame of
  // its own. An SGR list is always taken; a position list the rule refuses
  // is handed to `general`.
  [[gnu::noinline]] void plain_sgr(std::span<const escape_parser::CsiParam> params);
  [[gnu::noinline]] void plain_position(std::span<const escape_parser::CsiParam> params,
                                        std::uint8_t final_byte,
                                        escape_parser::PlainCsiDecoder& general);
  // plain_sgr's general route: each value decoded and performed.
  void plain_sgr_values(std::span<const escape_parser::CsiParam> params);
  // Ends a pending tmux title and prints pending text, as a sequence does
  // before it acts.
  void end_text_before_sequence();
  void perform_csi(const escape_parser::csi::CSI& csi);
  // A cursor function, both routes: CUB goes through backspace.
  void apply_cursor(const escape_parser::csi::Cursor& cursor);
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

  // Printing (printing.cpp).
  // Decides whether the print shortcuts apply: ASCII character set, no
  // insert mode, not the reference paths. Called as the performer starts
  // and after every action that may change the character sets or modes.
  void refresh_print_shortcuts();
  // The end of a batch: the pending text printed, its last cluster by the
  // general steps and kept as the printed tail (printed-tail.h).
  void flush_print_at_batch_end();
  // How many bytes at the start of `text` continue the printed tail; they
  // are joined to its cell.
  std::size_t join_printed_tail(std::string_view text);
  // flush_print when a tail is kept, apart so that flush_print stays small.
  [[gnu::noinline]] void flush_print_after_tail();
  // Whether the tail's cell and the cursor after it are as it left them.
  bool printed_tail_at_hand() const;
  void print_last_cluster(std::string_view cluster);
  // Text that starts at a cluster boundary, by the fastest steps that
  // apply; inline in flush_print, which every sequence after text calls.
  // Defined and used in printing.cpp only.
  [[gnu::always_inline]] inline void print_text(std::string_view text);
  // `width` 0 means: compute it.
  void print_cluster(std::string_view cluster, std::size_t width);
  // The cluster as it shows, translated by the character set in force, and
  // its width (`width` when it is not 0 and nothing was translated); 0 when
  // it is dropped. In shown-form.h.
  [[gnu::always_inline]] inline std::size_t shown_form(std::string_view& cluster,
                                                       std::size_t width);
  void print_ascii_run(std::string_view run);
  // The text by the general steps, whose first `ascii_end` bytes are
  // printable ASCII (and the next is not, unless it is 0 for text that
  // starts with a byte of 0x80 or above or when `ascii_is_narrow` is false).
  void print_text_from(std::string_view text, std::size_t ascii_end, bool ascii_is_narrow);
  // print_ascii_run of one printable byte.
  void print_ascii_byte(char byte);
  // The clusters of `text` from `start` up to a long run of ASCII (or the
  // end); returns where it stopped. `default_widths` when no width
  // overrides are configured.
  std::size_t print_segment(std::string_view text, std::size_t start, bool default_widths);
  // The simple characters (surface/line/simple-run.h) from `pos` on that
  // are clusters of their own; returns where it stopped.
  std::size_t print_simple_runs(std::string_view text, std::size_t pos, bool emoji_faces);
  // The cursor, wrap and insert steps of printing one cluster of a known width.
  void place_cluster(std::string_view cluster, std::size_t width);
  // The same from column `x`, the pending wrap taken; returns the column
  // the cluster was written at, nothing when no column holds it.
  std::optional<std::size_t> place_from(std::size_t x, std::string_view cluster, std::size_t width);

  // The placement rule of every writer above, in three steps:
  // `landing_column` is where the next character goes, after a pending wrap
  // and with a cursor left one past the last column on the last column;
  // `begin_placement` takes the pending wrap and returns that column;
  // `end_placement` moves the cursor past `width` columns written from `x`
  // when they end before the right margin, else leaves it on `x` with the
  // wrap pending (under auto-wrap).
  std::size_t landing_column() const;
  std::size_t begin_placement();
  void end_placement(std::size_t x, std::size_t width);
  // The column from which a cluster of `width` columns placed at `x` is
  // written whole: `x` when it fits before the right margin (or the
  // screen's edge, right of the margin); else, under auto-wrap, the start
  // of the next line, wrapped to as a pending wrap is, and without
  // auto-wrap nothing: the cluster is not written.
  std::optional<std::size_t> column_holding(std::size_t x, std::size_t width);
  // Columns a character at `x` may take that move the cursor on: those
  // before the right margin's column.
  std::size_t room_before_margin(std::size_t x) const;
  void wrap_to_next_line();

  TerminalState& state_;
  const bool reference_;
  // Whether the trace records of printing are written; decided once per batch.
  const bool trace_;
  bool print_shortcuts_ = false;
};

}  // namespace term
