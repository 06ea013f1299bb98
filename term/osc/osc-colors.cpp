// Palette changes, queries and resets through the terminal's palette
// override. Queries are answered in the form xterm gives, always ended by ST.

#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "logging/log.h"
#include "term/log-targets.h"
#include "term/osc/osc-handlers.h"

namespace term {

namespace {

using escape_parser::osc::ChangeColorPair;
using escape_parser::osc::DynamicColorNumber;
using escape_parser::osc::OperatingSystemCommand;
using escape_parser::osc::OscColorValue;

// Builds the bracketed list for the trace lines; the caller's function turns each item into text,
// and an empty list gives "[]".
template <class T, class F>
std::string list_debug(const std::vector<T>& items, F&& one) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    out += one(items[i]);
  }
  return out + "]";
}

// Creates the override on first use as a full copy of the configured palette, so colours the
// program never set keep their configured values. The reference points into the state and ends
// when the override is reset.
ColorPalette& override_palette(TerminalState& state) {
  if (!state.palette_override) state.palette_override = state.config->color_palette();
  return *state.palette_override;
}

void answer(TerminalState& state, const OperatingSystemCommand& command) {
  // Best effort: a program that stopped reading must not fail the output.
  (void)state.write_answer(command.to_string());
  (void)state.flush_answers();
}

// Redraw everything with the new colours and tell the owner.
void palette_follow_up(TerminalState& state) {
  // The override is settled before the lines are marked, so the redraw works from its final form.
  state.drop_redundant_palette_override();
  state.make_all_lines_dirty_for_palette_change();
}

// The palette fields a dynamic colour number sets; empty for the numbers the
// terminal has no colour for.
std::vector<color::SrgbaTuple ColorPalette::*> set_fields(DynamicColorNumber number) {
  switch (number) {
    case DynamicColorNumber::TextForegroundColor:
      return {&ColorPalette::foreground};
    case DynamicColorNumber::TextBackgroundColor:
      return {&ColorPalette::background};
    case DynamicColorNumber::TextCursorColor:
      // One number drives both the cursor's fill and its border; the order matters, because a
      // query reports the first field.
      return {&ColorPalette::cursor_bg, &ColorPalette::cursor_border};
    case DynamicColorNumber::HighlightBackgroundColor:
      return {&ColorPalette::selection_bg};
    case DynamicColorNumber::HighlightForegroundColor:
      return {&ColorPalette::selection_fg};
    case DynamicColorNumber::MouseForegroundColor:
    case DynamicColorNumber::MouseBackgroundColor:
    case DynamicColorNumber::TektronixForegroundColor:
    case DynamicColorNumber::TektronixBackgroundColor:
    case DynamicColorNumber::TektronixCursorColor:
      // These numbers are valid but have no palette field, so callers get an empty list and must
      // check it before calling front().
      break;
  }
  return {};
}

}  // namespace

// Works through the pairs in order, each either a colour to set or a query. A query therefore
// reports a change made earlier in the same list.
void change_color_number(TerminalState& state, const std::vector<ChangeColorPair>& pairs) {
  logging::trace(kPerformerLogTarget, "ChangeColorNumber: {}",
                 list_debug(pairs, [](const ChangeColorPair& p) { return p.debug_string(); }));
  for (const ChangeColorPair& pair : pairs) {
    if (const auto* c = std::get_if<color::SrgbaTuple>(&pair.color.value)) {
      override_palette(state).colors[pair.palette_index] = *c;
    } else {
      // The colour is read without override_palette, because a mere query must not create an
      // override.
      const color::SrgbaTuple current =
          state.palette_override ? state.palette_override->colors[pair.palette_index]
                                 : state.config->color_palette().colors[pair.palette_index];
      answer(state, OperatingSystemCommand::ChangeColorNumber{{{pair.palette_index, current}}});
    }
  }
  // Run once after the whole list, so many changes lead to a single follow-up.
  palette_follow_up(state);
}

// An empty list resets the whole palette, dynamic colours included, by dropping the override;
// otherwise only the listed entries return to their configured values.
void reset_colors(TerminalState& state, const std::vector<std::uint8_t>& indices) {
  logging::trace(kPerformerLogTarget, "ResetColors: {}",
                 list_debug(indices, [](std::uint8_t i) { return std::to_string(i); }));
  if (indices.empty()) {
    // Without an override the configured palette applies again, so nothing needs to be copied.
    state.palette_override.reset();
  } else if (state.palette_override) {
    const ColorPalette configured = state.config->color_palette();
    for (std::uint8_t i : indices) state.palette_override->colors[i] = configured.colors[i];
  }
  palette_follow_up(state);
}

// Applies each item to its own colour number, counting up from the first. Starting at 10, three
// items address 10, 11 and 12: text foreground, text background and cursor.
void change_dynamic_colors(TerminalState& state, DynamicColorNumber first,
                           const std::vector<OscColorValue>& items) {
  logging::trace(kPerformerLogTarget, "ChangeDynamicColors: {} {}",
                 escape_parser::osc::name_of(first),
                 list_debug(items, [](const OscColorValue& v) { return v.debug_string(); }));
  unsigned n = static_cast<unsigned>(first);
  for (const OscColorValue& item : items) {
    // The number advances before any check, so a skipped item still uses up its place and later
    // items keep their meaning.
    const unsigned this_number = n++;
    // Dynamic colours are numbered 10 to 19; a long list can run past the end, and the check keeps
    // the cast below within the enumerators.
    if (this_number < 10 || this_number > 19) continue;
    const auto number = static_cast<DynamicColorNumber>(this_number);
    logging::trace(kPerformerLogTarget, "ChangeDynamicColors item: {}",
                   escape_parser::osc::name_of(number));
    const auto fields = set_fields(number);
    // A number without a palette field is neither set nor answered.
    if (fields.empty()) continue;
    if (const auto* c = std::get_if<color::SrgbaTuple>(&item.value)) {
      ColorPalette& palette = override_palette(state);
      for (auto field : fields) palette.*field = *c;
    } else {
      // The first field is the one a query reports (the cursor's background).
      const color::SrgbaTuple current = state.palette_override
                                            ? (*state.palette_override).*fields.front()
                                            : state.config->color_palette().*fields.front();
      // The answer names the number of this item, not the first one of the sequence, so a program
      // that queries several colours can tell the answers apart.
      const OperatingSystemCommand response =
          OperatingSystemCommand::ChangeDynamicColors{number, {OscColorValue(current)}};
      logging::trace(kPerformerLogTarget, "Color Query response {}", response.debug_string());
      answer(state, response);
    }
  }
  palette_follow_up(state);
}

// Puts the fields of one dynamic colour back to the configured values and leaves the rest of the
// override as it is.
void reset_dynamic_color(TerminalState& state, DynamicColorNumber number) {
  logging::trace(kPerformerLogTarget, "ResetDynamicColor: {}", escape_parser::osc::name_of(number));
  // Without an override the configured colour is already in use, so there is nothing to copy back.
  if (state.palette_override) {
    const ColorPalette configured = state.config->color_palette();
    // For a number without fields the loop has no passes and the palette stays unchanged.
    for (auto field : set_fields(number)) (*state.palette_override).*field = configured.*field;
  }
  palette_follow_up(state);
}

}  // namespace term
