#pragma once

// What a key does in the line editor.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "vantile/line-editor/edit-buffer.h"

namespace vantile {

struct EditAction {
  enum class Kind : std::uint8_t {
    Accept,         // accept the line
    ClearLine,      // empty the buffer
    Cancel,         // give up the read
    EndOfInput,     // fail the read with an end-of-file error
    InsertChar,     // insert `c`, `count` times
    InsertText,     // insert `text`, `count` times
    Redraw,         // clear the screen; the next render redraws
    Move,           // move the cursor by `move`
    Kill,           // delete towards `move` and go there
    KillAndMove,    // delete towards `move`, put the cursor where `then` goes
    PreviousEntry,  // older history entry, or a backward search step
    NextEntry,      // newer history entry, or a forward search step
    Complete,       // start or advance completion
    Nothing,
    SearchBackward,  // start or advance a backward incremental search
    SearchForward,   // start or advance a forward incremental search
  };

  Kind kind = Kind::Nothing;
  std::size_t count = 1;
  char32_t c = 0;
  std::string text;
  CursorMove move = CursorMove::stay();
  CursorMove then = CursorMove::stay();

  static EditAction of(Kind kind) {
    EditAction a;
    a.kind = kind;
    return a;
  }
  static EditAction insert_char(std::size_t count, char32_t c) {
    EditAction a = of(Kind::InsertChar);
    a.count = count;
    a.c = c;
    return a;
  }
  static EditAction insert_text(std::size_t count, std::string text) {
    EditAction a = of(Kind::InsertText);
    a.count = count;
    a.text = std::move(text);
    return a;
  }
  static EditAction move_by(CursorMove m) {
    EditAction a = of(Kind::Move);
    a.move = m;
    return a;
  }
  static EditAction kill(CursorMove m) {
    EditAction a = of(Kind::Kill);
    a.move = m;
    return a;
  }
  static EditAction kill_and_move(CursorMove kill, CursorMove then) {
    EditAction a = of(Kind::KillAndMove);
    a.move = kill;
    a.then = then;
    return a;
  }
};

}  // namespace vantile
