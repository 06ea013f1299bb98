#pragma once

// The yes/no question of the confirmations: the message, wrapped to four
// fifths of the width and centred vertically, above a " [Y]es " / " [N]o "
// row. Y answers yes; N, Escape, any click or wheel step other than a
// left click on yes, and the end of input answer no; hovering a button
// highlights it. The layout is computed once, when the question starts.
//
//   auto yes = ask_yes_no("🛑 Really kill this pane?", terminal);

#include <cstddef>
#include <string>
#include <string_view>

#include "errors/error.h"
#include "vantile/input/input-event.h"
#include "vantile/tty/terminal-device.h"

namespace gui::overlay {

enum class YesNoButton : std::uint8_t { None, Yes, No };

struct YesNoLayout {
  std::string text;  // the wrapped message, lines separated by "\n"
  std::size_t x = 0;
  std::size_t top = 0;
  std::size_t button_row = 0;
};

YesNoLayout layout_yes_no(std::string_view message, std::size_t rows, std::size_t cols);

errors::Result<void> draw_yes_no(vantile::TerminalDevice& terminal, const YesNoLayout& layout,
                                 YesNoButton highlight);

// What one input event does to the question: an answer, or the highlight
// to redraw with.
struct YesNoStep {
  std::optional<bool> answer;
  YesNoButton highlight = YesNoButton::None;
};
YesNoStep yes_no_step(const YesNoLayout& layout, YesNoButton highlight,
                      const vantile::InputEvent& event);

// True for yes, false for no; an error when the terminal cannot be
// prepared or drawn on.
errors::Result<bool> ask_yes_no(std::string_view message, vantile::TerminalDevice& terminal);

}  // namespace gui::overlay
