/*
 * Moves a cursor through one line of UTF-8 text and edits the line around it. The motion helpers
 * only compute a byte offset; eval_movement picks one by the kind of move, exec_movement stores
 * its result, and kill_text evaluates two moves and erases up to the first. A replaced line is
 * checked and inserted text is repaired, so the line stays valid UTF-8. Cluster boundaries and
 * character lists are rebuilt on each call, so an edit has no cache to update.
 */
#include "vantile/line-editor/edit-buffer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "utf8/boundary.h"
#include "utf8/decode.h"
#include "utf8/encode.h"
#include "utf8/validate.h"
#include "vantile/line-editor/grapheme.h"

namespace vantile {
namespace {

struct CharAt {
  std::size_t offset;
  char32_t code;
};

// The characters of valid UTF-8 text with their byte offsets.
std::vector<CharAt> chars_of(std::string_view text) {
  std::vector<CharAt> chars;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t offset = i;
    // next_lossy moves i past the character, so the start offset is saved first.
    chars.push_back({offset, utf8::next_lossy(text, i)});
  }
  return chars;
}

// The index of the character that starts at `offset`, or `chars.size()` at the end.
std::size_t char_index_at(const std::vector<CharAt>& chars, std::size_t offset) {
  // Offsets ascend, which the binary search needs. An offset inside a character gives the index of
  // the next one.
  auto it = std::lower_bound(chars.begin(), chars.end(), offset,
                             [](const CharAt& c, std::size_t value) { return c.offset < value; });
  return static_cast<std::size_t>(it - chars.begin());
}

}  // namespace

ToolkitResult<EditBuffer> EditBuffer::create(std::string_view line, std::size_t cursor) {
  EditBuffer buffer;
  if (auto ok = buffer.set_line_and_cursor(line, cursor); !ok) {
    return std::unexpected(std::move(ok.error()));
  }
  return buffer;
}

void EditBuffer::clear() {
  line_.clear();
  cursor_ = 0;
}

ToolkitResult<void> EditBuffer::set_line_and_cursor(std::string_view line, std::size_t cursor) {
  if (!utf8::is_valid(line)) {
    return std::unexpected(ToolkitError::utf8("the new line of the edit buffer is not valid UTF-8"));
  }
  if (!utf8::is_char_boundary(line, cursor)) {
    return std::unexpected(
        ToolkitError(fmt::format("cursor {} is not a char boundary of the new line {}", cursor, line)));
  }
  // Both checks come before the first write, which is what keeps the old line and cursor on
  // failure.
  line_.assign(line);
  cursor_ = cursor;
  return {};
}

void EditBuffer::insert_char(char32_t c) {
  line_.insert(cursor_, utf8::encode(c));
  std::vector<std::size_t> boundaries = grapheme_boundaries(line_);
  // Boundaries are taken after the insertion because the new character can merge with its
  // neighbours. With "e" and the cursor at 1, inserting the two-byte U+0301 leaves boundaries 0
  // and 3, so the cursor goes to 3.
  auto next = std::upper_bound(boundaries.begin(), boundaries.end(), cursor_);
  cursor_ = next == boundaries.end() ? line_.size() : *next;
}

void EditBuffer::insert_text(std::string_view text) {
  std::string valid = utf8::replace_invalid(text);
  line_.insert(cursor_, valid);
  // Counts the repaired text, not the argument: a stray byte 0xff grows to the three bytes of
  // U+FFFD.
  cursor_ += valid.size();
}

std::size_t EditBuffer::char_left(std::size_t n) const {
  std::vector<std::size_t> boundaries = grapheme_boundaries(line_);
  std::size_t position = cursor_;
  for (std::size_t i = 0; i < n && position > 0; ++i) {
    // Finds the first boundary at or after the position and takes the one before it, so a cursor
    // inside a cluster goes to that cluster's start. A position above 0 always has such a
    // boundary, as 0 is one.
    auto it = std::lower_bound(boundaries.begin(), boundaries.end(), position);
    position = *std::prev(it);
  }
  return position;
}

std::size_t EditBuffer::char_right(std::size_t n) const {
  std::vector<std::size_t> boundaries = grapheme_boundaries(line_);
  std::size_t position = cursor_;
  for (std::size_t i = 0; i < n && position < line_.size(); ++i) {
    // Relies on the line's end being in the list: the loop runs only below it, so a later boundary
    // exists.
    position = *std::upper_bound(boundaries.begin(), boundaries.end(), position);
  }
  return position;
}

std::size_t EditBuffer::word_left(std::size_t n) const {
  std::vector<CharAt> chars = chars_of(line_);
  if (chars.empty()) return cursor_;
  std::size_t p = char_index_at(chars, cursor_);
  if (p == chars.size()) p = chars.size() - 1;
  // The character just before p is not examined, so a cursor at the start of a word gets past the
  // space in front of it. In "ab cd ef" with p at 6, the space at 5 is passed over, the one at 2
  // is found and p becomes 3. The next round finds none and ends at 0.
  for (std::size_t round = 0; round < n && p > 0; ++round) {
    std::size_t next = 0;
    // Look left of the character before p for white space.
    for (std::size_t w = p - 1; w-- > 0;) {
      if (is_unicode_white_space(chars[w].code)) {
        next = w + 1;
        break;
      }
    }
    p = next;
  }
  return chars[p].offset;
}

std::size_t EditBuffer::word_right(std::size_t n) const {
  std::vector<CharAt> chars = chars_of(line_);
  if (chars.empty()) return cursor_;
  std::size_t p = char_index_at(chars, cursor_);
  // Each round passes the rest of the word and then the white space after it. In "ab cd" the first
  // round goes from 0 to 3, the second to the end, where further rounds change nothing.
  for (std::size_t round = 0; round < n; ++round) {
    while (p < chars.size() && !is_unicode_white_space(chars[p].code)) ++p;
    while (p < chars.size() && is_unicode_white_space(chars[p].code)) ++p;
  }
  return p < chars.size() ? chars[p].offset : line_.size();
}

std::size_t EditBuffer::eval_movement(CursorMove move) const {
  switch (move.kind) {
    case CursorMove::Kind::CharLeft: return char_left(move.count);
    case CursorMove::Kind::CharRight: return char_right(move.count);
    case CursorMove::Kind::WordLeft: return word_left(move.count);
    case CursorMove::Kind::WordRight: return word_right(move.count);
    case CursorMove::Kind::LineStart: return 0;
    case CursorMove::Kind::LineEnd: return line_.size();
    case CursorMove::Kind::Stay: return cursor_;
  }
  // Reached only by a kind outside the enumerators; the cursor then stays where it is.
  return cursor_;
}

std::size_t EditBuffer::exec_movement(CursorMove move) {
  cursor_ = eval_movement(move);
  return cursor_;
}

std::size_t EditBuffer::kill_text(CursorMove kill, CursorMove move) {
  std::size_t kill_to = eval_movement(kill);
  std::size_t move_to = eval_movement(move);
  // The kill may lead either way from the cursor, so the two ends are put in order first.
  std::size_t from = std::min(kill_to, cursor_);
  std::size_t to = std::max(kill_to, cursor_);
  line_.erase(from, to - from);
  // With "ab cd" and the cursor at 3, killing to the line start with a move one character right
  // gives an offset of 4, but only "cd" is left, so the cursor becomes 2. The step back below ends
  // at 0 at the latest, which is a boundary.
  cursor_ = std::min(move_to, line_.size());
  // An offset taken before the deletion can fall inside a character after it.
  while (!utf8::is_char_boundary(line_, cursor_)) --cursor_;
  return cursor_;
}

}  // namespace vantile
