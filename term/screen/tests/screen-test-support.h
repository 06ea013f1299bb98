#pragma once

// Shared pieces of the screen tests: options with a given scrollback, and a
// tiny "terminal" that prints text and feeds lines the way the performer does.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "term/screen/screen.h"

namespace term::testing {

inline ScreenOptions scrollback_options(std::size_t lines) {
  return ScreenOptions{.scrollback_lines = lines};
}

inline TerminalSize size_of(std::size_t rows, std::size_t cols, std::uint32_t dpi = 0) {
  return TerminalSize{.rows = rows, .cols = cols, .pixel_width = 0, .pixel_height = 0, .dpi = dpi};
}

inline constexpr auto kLtr = bidi::ParagraphDirectionHint::LeftToRight;

inline Screen make_screen(std::size_t rows, std::size_t cols, std::size_t scrollback,
                          bool allow_scrollback = true) {
  return Screen(size_of(rows, cols), scrollback_options(scrollback), allow_scrollback, 1, false,
                kLtr);
}

inline std::string text_of(const surface::Line& line) { return std::string(line.as_str().view()); }

inline std::string visible_text(const Screen& screen, VisibleRowIndex row) {
  return text_of(screen.visible_line(row));
}

// Writes ASCII text into a visible row from column x, one cell per byte.
inline void put_text(Screen& screen, VisibleRowIndex row, std::size_t x, std::string_view text,
                     std::uint64_t seqno, const cell::CellAttributes& attrs = {}) {
  surface::Line& line = screen.visible_line_mut(row);
  for (std::size_t i = 0; i < text.size(); ++i) {
    line.write_grapheme(x + i, text.substr(i, 1), 1, attrs, seqno);
  }
}

// A cursor that prints with auto-wrap and feeds lines with full-screen
// scrolls, as the terminal does without margins.
struct Printer {
  Screen& screen;
  std::uint64_t seqno = 2;
  std::size_t x = 0;
  VisibleRowIndex y = 0;
  bool wrap_next = false;

  void line_feed() {
    const auto rows = static_cast<VisibleRowIndex>(screen.physical_rows());
    if (y + 1 == rows) {
      screen.scroll_up({0, rows}, 1, seqno, cell::CellAttributes{}, false, kLtr);
    } else {
      ++y;
    }
  }
  void carriage_return() {
    x = 0;
    wrap_next = false;
  }
  void print(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (wrap_next) {
        screen.visible_line_mut(y).set_last_cell_was_wrapped(true, seqno);
        line_feed();
        x = 0;
        wrap_next = false;
      }
      screen.visible_line_mut(y).write_grapheme(x, text.substr(i, 1), 1, cell::CellAttributes{},
                                                seqno);
      if (x + 1 == screen.physical_cols()) {
        wrap_next = true;
      } else {
        ++x;
      }
    }
  }
  // Text, then CR LF.
  void print_line(std::string_view text) {
    print(text);
    carriage_return();
    line_feed();
  }
  CursorPosition cursor() const { return CursorPosition{.x = x, .y = y}; }
};

}  // namespace term::testing
