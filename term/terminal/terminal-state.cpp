/*
 * Keeps one terminal's state consistent when its owner changes the configuration, focus or size,
 * or erases history. Options are read through the configuration handle, and a few answers are
 * copied into members by refresh_configured_options. Operations that alter lines advance seqno
 * first and stamp the lines with it, which is how owners find what changed. Answers to the program
 * go through the writer, where short writes can stay buffered until a flush, so the reports here
 * end with one.
 */
#include "term/terminal/terminal-state.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "logging/log.h"
#include "term/input/input.h"
#include "term/log-targets.h"

namespace term {

namespace {

constexpr std::string_view kLogTarget = kTerminalStateLogTarget;

ScreenOptions screen_options_of(const TerminalConfiguration& config) {
  return ScreenOptions{.scrollback_lines = config.scrollback_lines()};
}

}  // namespace

// The handle must not be null. It moves into the base class, which is initialised before the
// members, so the initialisers below can already read the options through config.
TerminalState::TerminalState(const TerminalSize& size, SharedTerminalConfiguration config_handle,
                             std::string program, std::string version,
                             std::unique_ptr<AnswerWriter> answer_writer)
    : CursorScroll(size, std::move(config_handle)),
      pixel_width(size.pixel_width),
      pixel_height(size.pixel_height),
      dpi(size.dpi),
      unicode_version(config->unicode_version()),
      term_program(std::move(program)),
      term_version(std::move(version)),
      writer(std::move(answer_writer)),
      normalize_output_to_nfc(config->normalize_output_to_unicode_nfc()) {}

TerminalState::~TerminalState() = default;

// The handle must not be null, since the refresh dereferences it at once. unicode_version is not
// read again here and keeps its present value.
void TerminalState::set_config(SharedTerminalConfiguration handle) {
  config = std::move(handle);
  refresh_configured_options();
}

void TerminalState::refresh_configured_options() {
  screen.set_options(screen_options_of(*config));
  configured_bidi = config->bidi_mode();
  normalize_output_to_nfc = config->normalize_output_to_unicode_nfc();
}

ColorPalette TerminalState::palette() const {
  if (palette_override) return *palette_override;
  return config->color_palette();
}

// Once the override is gone, palette() follows the configuration again, later changes included; an
// equal override left in place would hide them.
void TerminalState::drop_redundant_palette_override() {
  if (palette_override && *palette_override == config->color_palette()) palette_override.reset();
}

InputContext TerminalState::input_context() {
  return InputContext{.config = *config,
                      .modes = modes,
                      .keyboard = keyboard,
                      .screen = screen.active(),
                      .alt_screen_active = screen.alt_screen_active(),
                      .pixel_width = pixel_width,
                      .pixel_height = pixel_height,
                      .mouse = mouse,
                      .answers = *writer};
}

// The enabled flag and the temporary directory are asked for on each call, so a changed
// configuration shows in the next context.
KittyContext TerminalState::kitty_context() {
  return KittyContext{.enabled = config->enable_kitty_graphics(),
                      .screen = screen.active(),
                      .seqno = seqno,
                      .image_cache = image_cache,
                      .images = images,
                      .answers = *writer,
                      .temporary_files = {config->temporary_directory()}};
}

// Without a handler the alert is dropped, not kept for a later one.
void TerminalState::raise_alert(const Alert& alert) {
  if (alert_handler) alert_handler->alert(alert);
}

errors::Result<void> TerminalState::write_answer(std::string_view bytes) {
  return writer->write(bytes);
}

errors::Result<void> TerminalState::flush_answers() { return writer->flush(); }

void TerminalState::report_mode_permanently_set(std::uint32_t mode, bool dec_private) {
  const std::string answer =
      dec_private ? fmt::format("\x1b[?{};3$y", mode) : fmt::format("\x1b[{};3$y", mode);
  (void)write_answer(answer);
  (void)flush_answers();
}

void TerminalState::focus_changed(bool now_focused) {
  // A repeated notice does nothing, so the program gets one report per change.
  if (now_focused == focused) return;
  if (now_focused) {
    if (modes.focus_tracking) {
      (void)write_answer("\x1b[I");
      (void)flush_answers();
    }
    focused = true;
    return;
  }
  // The loop walks a copy, so handling a release may change mouse.buttons without disturbing the
  // iteration. The releases go out before the focus report and while focused is still true, so the
  // program sees no button held across the loss.
  const std::vector<MouseButton> held = mouse.buttons;
  for (const MouseButton& button : held) {
    MouseEvent release;
    release.kind = MouseEventKind::Release;
    release.button = button;
    (void)mouse_event(input_context(), release);
  }
  if (modes.focus_tracking) {
    (void)write_answer("\x1b[O");
    (void)flush_answers();
  }
  focused = false;
  // A batch advances seqno before it applies anything, so output after this point carries a larger
  // number than the one recorded here.
  lost_focus_seqno = seqno;
}

// Re-wraps both screens at the new size, then places the live cursor and the other screen's saved
// cursor where their text went. The cursor facts are gathered first, because the re-wrap moves the
// lines they refer to.
void TerminalState::resize(const TerminalSize& size) {
  refresh_configured_options();
  seqno += 1;
  // Lines may move: a mark that comes next starts a cluster of its own.
  printed_tail.reset();
  const bool alt_active = screen.alt_screen_active();
  const std::optional<SavedCursor>& inactive_saved = screen.inactive().saved_cursor();
  // The inactive screen has no live cursor, so its saved one is tracked through the re-wrap, or
  // the default position when none is saved.
  const CursorPosition inactive_cursor = inactive_saved ? inactive_saved->position : CursorPosition{};
  // A cursor whose wrap is pending goes into the re-wrap past the cell it
  // last wrote, so that the next character follows that cell at the new
  // width instead of overwriting it.
  CursorPosition active_cursor = cursor;
  // On an 80-column screen a pending wrap has the cursor at x = 79; it is passed on as 80.
  if (wrap_next) active_cursor.x += 1;
  // At the start of the last row of its line, as a carriage return leaves
  // it, or where the last resize left such a cursor.
  const bool after_carriage_return =
      !alt_active && ((rewrapped_line_below && cursor_stands_before(*rewrapped_line_below)) ||
                      (cursor.x == 0 && !wrap_next &&
                       !screen.primary().visible_line(cursor.y).last_cell_was_wrapped()));
  // Cleared only after the test above has used it. It is noted afresh below if the cursor still
  // starts a wrapped line.
  rewrapped_line_below.reset();
  const CursorPosition primary_cursor = alt_active ? inactive_cursor : active_cursor;
  const CursorPosition alternate_cursor = alt_active ? active_cursor : inactive_cursor;

  const CursorPosition adjusted_primary = screen.primary().resize(size, primary_cursor, seqno);
  const CursorPosition adjusted_alternate =
      screen.alternate().resize(size, alternate_cursor, seqno);
  const CursorPosition& adjusted_active = alt_active ? adjusted_alternate : adjusted_primary;
  const CursorPosition& adjusted_inactive = alt_active ? adjusted_primary : adjusted_alternate;

  const Screen& active = screen.active();
  // The margins go back to the whole screen, since the old ones may not fit the new size.
  top_and_bottom_margins = {0, static_cast<VisibleRowIndex>(active.physical_rows())};
  left_and_right_margins = {0, active.physical_cols()};
  pixel_width = size.pixel_width;
  pixel_height = size.pixel_height;
  dpi = size.dpi;
  tabs.grow_to(size.cols);

  set_cursor_pos(CursorMove::absolute(static_cast<std::int64_t>(adjusted_active.x)),
                 CursorMove::absolute(adjusted_active.y));
  // Past the end of a full row: on its last cell, the wrap pending again.
  if (cursor.x >= active.physical_cols()) {
    // With 80 columns, x = 80 becomes 79. The wrap is pending again only while auto-wrap is on;
    // otherwise the next character overwrites the last cell.
    cursor.x = active.physical_cols() - 1;
    wrap_next = modes.dec_auto_wrap;
  }
  if (after_carriage_return && cursor.x == 0) note_rewrapped_line_below();

  std::optional<SavedCursor>& saved = screen.inactive().saved_cursor();
  if (saved) {
    const Screen& inactive = screen.inactive();
    const auto last_row = static_cast<VisibleRowIndex>(inactive.physical_rows()) - 1;
    saved->position.x = std::min(adjusted_inactive.x, inactive.physical_cols());
    // The row is kept inside the screen, so a later restore cannot land outside it.
    saved->position.y = std::clamp<VisibleRowIndex>(adjusted_inactive.y, 0, last_row);
    saved->position.seqno = seqno;
    saved->wrap_next = false;
  }
}

// Counts the rows that continue the cursor's row. With the cursor on row 3 and rows 3 and 4
// wrapped, the walk stops at 5 and rows_below is 2. Nothing is noted when the row does not wrap or
// is the last. The cursor must belong to the primary screen; resize calls this only then.
void TerminalState::note_rewrapped_line_below() {
  const Screen& primary = screen.primary();
  const auto last_row = static_cast<VisibleRowIndex>(primary.physical_rows()) - 1;
  VisibleRowIndex row = cursor.y;
  while (row < last_row && primary.visible_line(row).last_cell_was_wrapped()) ++row;
  if (row == cursor.y) return;
  rewrapped_line_below = RewrappedLineBelow{.row = cursor.y,
                                            .rows_below = row - cursor.y,
                                            .cursor_seqno = cursor.seqno,
                                            .row_seqno = primary.visible_line(cursor.y).seqno()};
}

void TerminalState::erase_scrollback() {
  seqno += 1;
  screen.active().erase_scrollback();
}

void TerminalState::erase_scrollback_and_viewport() {
  // Called between batches: the blank lines take the bidi pair in force now.
  refresh_configured_options();
  seqno += 1;
  Screen& active = screen.active();
  active.erase_scrollback();

  const auto rows = static_cast<VisibleRowIndex>(active.physical_rows());
  const VisibleRowIndex from = std::clamp<VisibleRowIndex>(cursor.y, 0, rows - 1);
  std::vector<surface::Line> kept;
  // Copied before the clearing below, which covers every row. With 24 rows and the cursor on row
  // 20, rows 20 to 23 are kept and end up on 0 to 3, leaving 4 to 23 blank.
  for (VisibleRowIndex row = from; row < rows; ++row) kept.push_back(active.visible_line(row));

  // Blank rows take the pen's SGR attributes.
  const cell::CellAttributes blank = pen.clone_sgr_only();
  const auto [enabled, hint] = effective_bidi();
  for (VisibleRowIndex row = 0; row < rows; ++row) {
    active.clear_line(row, {0, active.physical_cols()}, blank, seqno, enabled, hint);
    surface::Line& line = active.visible_line_mut(row);
    surface::LineBits bits = line.bits();
    // Without this, a row that held double-width or double-height text would keep that setting for
    // whatever is written there next.
    bits.clear(surface::LineBits::DOUBLE_WIDTH_HEIGHT_MASK);
    line.set_bits(bits);
    line.update_seqno(seqno);
  }

  VisibleRowIndex row = 0;
  for (surface::Line& line : kept) {
    if (row >= rows) break;
    // The text is unchanged but its row is not, so the line needs a new number for owners to
    // notice it.
    line.update_seqno(seqno);
    active.visible_line_mut(row) = std::move(line);
    ++row;
  }
  // Only the row changes; the cursor keeps its column.
  cursor.y = 0;
}

void TerminalState::make_all_lines_dirty_for_palette_change() {
  screen.active().mark_all_lines_dirty(seqno);
  raise_alert(Alert::PaletteChanged{});
}

// The result has one entry per physical row, so an index is a row number; a blank row gives an
// empty string.
std::vector<std::string> TerminalState::visible_text() const {
  const Screen& active = screen.active();
  std::vector<std::string> rows;
  const auto count = static_cast<VisibleRowIndex>(active.physical_rows());
  for (VisibleRowIndex row = 0; row < count; ++row) {
    std::string text = active.visible_line(row).columns_as_str(0, active.physical_cols());
    while (!text.empty() && text.back() == ' ') text.pop_back();
    rows.push_back(std::move(text));
  }
  return rows;
}

}  // namespace term
