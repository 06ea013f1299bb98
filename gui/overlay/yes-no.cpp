/*
 * Asks a yes/no question on a terminal. The message is laid out once for the current screen size,
 * then a loop draws it, reads one event and lets a function without side effects turn that event
 * into an answer or a new highlight. Drawing and hit testing share the same layout and button
 * constants, so what is seen and what can be clicked stay in step.
 */
#include "gui/overlay/yes-no.h"

#include <vector>

#include "mux/connect-ui/config-error-window.h"
#include "surface/change/change.h"

namespace gui::overlay {

namespace {

// The blanks at both ends belong to the button: they are reversed with it and count as clickable,
// making yes 7 cells wide and no 6.
constexpr std::string_view kYes = " [Y]es ";
constexpr std::string_view kNo = " [N]o ";
constexpr std::size_t kGap = 8;

// Turns the toolkit's error type into the program's own, so callers can pass failures on
// unchanged.
errors::Result<void> toolkit(vantile::ToolkitResult<void> result) {
  if (!result) return std::unexpected(result.error().to_error());
  return {};
}

surface::Change reverse(bool on) {
  return surface::Change::Attribute{
      cell::AttributeChange::of_flag(cell::AttributeChange::Kind::Reverse, on)};
}

// A line of nothing but blanks and tabs becomes empty.
std::string trim_right(std::string_view line) {
  const auto end = line.find_last_not_of(" \t");
  return end == std::string_view::npos ? std::string() : std::string(line.substr(0, end + 1));
}

}  // namespace

YesNoLayout layout_yes_no(std::string_view message, std::size_t rows, std::size_t cols) {
  YesNoLayout layout;
  layout.x = cols * 10 / 100;
  // The lower bound matters for tiny screens: one column gives 80 / 100 = 0, and the wrap would
  // get a width of zero.
  const std::size_t width = std::max<std::size_t>(cols * 80 / 100, 1);
  layout.text = mux::wrap_text(message, width);
  // Starts at one because newlines separate lines: "one\ntwo" has one newline and two lines, and
  // an empty message still takes a row.
  std::size_t lines = 1;
  for (char c : layout.text) lines += c == '\n' ? 1 : 0;
  // Too short for the block: start at the top.
  layout.top = rows >= lines + 2 ? (rows - lines - 2) / 2 : 0;
  // One blank row separates the message from the buttons; that row and the button row are the 2 in
  // the centring above.
  layout.button_row = layout.top + lines + 1;
  return layout;
}

errors::Result<void> draw_yes_no(vantile::TerminalDevice& terminal, const YesNoLayout& layout,
                                 YesNoButton highlight) {
  std::vector<surface::Change> changes;
  changes.emplace_back(surface::Change::ClearScreen{});
  changes.emplace_back(surface::Change::CursorVisibility{surface::CursorVisibility::Hidden});
  std::size_t row = layout.top;
  std::string_view rest = layout.text;
  // Each line gets its own cursor position so that it starts at layout.x. The last piece has no
  // newline and ends the loop after being drawn, so even an empty text passes through once.
  while (true) {
    const auto nl = rest.find('\n');
    changes.emplace_back(surface::Change::CursorPosition{surface::AxisPosition::absolute(layout.x),
                                                         surface::AxisPosition::absolute(row)});
    changes.push_back(surface::Change::text(trim_right(rest.substr(0, nl))));
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
    ++row;
  }
  changes.emplace_back(surface::Change::CursorPosition{
      surface::AxisPosition::absolute(layout.x), surface::AxisPosition::absolute(layout.button_row)});
  if (highlight == YesNoButton::Yes) changes.push_back(reverse(true));
  changes.push_back(surface::Change::text(kYes));
  // Reverse goes off before the gap is written, otherwise the blanks after the button would be
  // highlighted too.
  if (highlight == YesNoButton::Yes) changes.push_back(reverse(false));
  changes.push_back(surface::Change::text(std::string(kGap, ' ')));
  if (highlight == YesNoButton::No) changes.push_back(reverse(true));
  changes.push_back(surface::Change::text(kNo));
  if (highlight == YesNoButton::No) changes.push_back(reverse(false));
  if (auto r = toolkit(terminal.render(changes)); !r) return r;
  return toolkit(terminal.flush());
}

YesNoStep yes_no_step(const YesNoLayout& layout, YesNoButton highlight,
                      const vantile::InputEvent& event) {
  if (const auto* key = event.as_key()) {
    // Modifiers are not looked at, so Ctrl+Y answers yes just as y does. Escape is compared here
    // because it arrives as a character.
    if (auto c = key->key.as_char()) {
      if (*c == U'y' || *c == U'Y') return {true, highlight};
      if (*c == U'n' || *c == U'N' || *c == input_types::KeyCode::kEscape) return {false, highlight};
    }
    return {std::nullopt, highlight};
  }
  if (event.kind() == vantile::InputEvent::Kind::Mouse) {
    const auto& mouse = *event.as_mouse();
    const bool pressed = !mouse.buttons.is_empty();
    const bool on_row = mouse.y == layout.button_row;
    const std::size_t yes_end = layout.x + kYes.size();
    const std::size_t no_start = yes_end + kGap;
    // The end is exclusive: with x = 8, yes_end is 15, so column 14 is still yes and 15 is already
    // the gap.
    if (on_row && mouse.x >= layout.x && mouse.x < yes_end) {
      if (!pressed) return {std::nullopt, YesNoButton::Yes};
      // Compares the whole button set, so the left button held together with another one counts as
      // no.
      return {mouse.buttons == vantile::MouseButtonSet::BUTTON_LEFT, highlight};
    }
    if (on_row && mouse.x >= no_start && mouse.x < no_start + kNo.size()) {
      if (!pressed) return {std::nullopt, YesNoButton::No};
      return {false, highlight};
    }
    if (pressed) return {false, highlight};
    return {std::nullopt, YesNoButton::None};
  }
  // Other events, such as a resize, keep the highlight and give no answer, which makes the caller
  // draw again.
  return {std::nullopt, highlight};
}

errors::Result<bool> ask_yes_no(std::string_view message, vantile::TerminalDevice& terminal) {
  if (auto r = toolkit(terminal.set_raw_mode()); !r) return std::unexpected(std::move(r.error()));
  auto size = terminal.get_screen_size();
  if (!size) return std::unexpected(size.error().to_error());
  const YesNoLayout layout = layout_yes_no(message, size->rows, size->cols);
  YesNoButton highlight = YesNoButton::None;
  if (auto r = draw_yes_no(terminal, layout, highlight); !r) return std::unexpected(std::move(r.error()));
  while (true) {
    auto event = terminal.poll_input(std::nullopt);
    // The pane went away: nobody can answer yes any more.
    if (!event) return false;
    // No event came with this wakeup; there is nothing to judge or redraw.
    if (!*event) continue;
    const YesNoStep step = yes_no_step(layout, highlight, **event);
    if (step.answer) return *step.answer;
    highlight = step.highlight;
    if (auto r = draw_yes_no(terminal, layout, highlight); !r) return std::unexpected(std::move(r.error()));
  }
}

}  // namespace gui::overlay
