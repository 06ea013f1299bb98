#pragma once

// One line of editable UTF-8 text with a cursor, and the motions and
// deletions of a line editor: by grapheme cluster for single characters,
// by Unicode white space for words.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "vantile/error/toolkit-error.h"

namespace vantile {

struct CursorMove {
  enum class Kind : std::uint8_t { CharLeft, WordLeft, CharRight, WordRight, LineStart, LineEnd, Stay };

  Kind kind;
  std::size_t count = 1;  // repeats of the counted kinds

  static CursorMove char_left(std::size_t n = 1) { return {Kind::CharLeft, n}; }
  static CursorMove word_left(std::size_t n = 1) { return {Kind::WordLeft, n}; }
  static CursorMove char_right(std::size_t n = 1) { return {Kind::CharRight, n}; }
  static CursorMove word_right(std::size_t n = 1) { return {Kind::WordRight, n}; }
  static CursorMove line_start() { return {Kind::LineStart, 0}; }
  static CursorMove line_end() { return {Kind::LineEnd, 0}; }
  static CursorMove stay() { return {Kind::Stay, 0}; }
};

class EditBuffer {
 public:
  EditBuffer() = default;

  // A buffer holding `line` with the cursor at byte offset `cursor`; fails
  // as set_line_and_cursor does.
  static ToolkitResult<EditBuffer> create(std::string_view line, std::size_t cursor);

  const std::string& get_line() const { return line_; }
  std::size_t get_cursor() const { return cursor_; }

  void clear();

  // Replaces the line and the cursor. The line must be UTF-8 and the cursor
  // a character boundary of it (its end included); otherwise the buffer is
  // left as it was and the error names the problem.
  ToolkitResult<void> set_line_and_cursor(std::string_view line, std::size_t cursor);

  // Inserts `c` at the cursor; the cursor then stands at the first cluster
  // boundary after its old offset (a combining mark joins the cluster before
  // it and the cursor ends after the whole cluster). A value that is not a
  // Unicode scalar value is inserted as U+FFFD.
  void insert_char(char32_t c);

  // Inserts `text` and moves the cursor past it. Bytes that are not UTF-8
  // are inserted as U+FFFD so that the line stays UTF-8.
  void insert_text(std::string_view text);

  // The byte offset that `move` leads to; the buffer does not change.
  std::size_t eval_movement(CursorMove move) const;
  // Moves the cursor by `move` and returns the new offset.
  std::size_t exec_movement(CursorMove move);

  // Deletes the text between the cursor and where `kill` leads, then puts the
  // cursor where `move` led (both evaluated before the deletion), limited to
  // the new line's length. Returns the new cursor.
  std::size_t kill_text(CursorMove kill, CursorMove move);

 private:
  std::size_t char_left(std::size_t n) const;
  std::size_t char_right(std::size_t n) const;
  std::size_t word_left(std::size_t n) const;
  std::size_t word_right(std::size_t n) const;

  std::string line_;
  std::size_t cursor_ = 0;
};

}  // namespace vantile
