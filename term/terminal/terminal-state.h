#pragma once

// The model of one pane's terminal: two screens with scrollback, the cursor
// and pen, the modes, tab stops, character sets, titles, an optional palette
// override, and the channel over which the terminal answers its program.
//
// Owners (panes) feed it parsed actions, tell it about focus and size, and
// read the screens; they find what changed by comparing sequence numbers. The
// state's fields are read and written by the handler areas of this library
// (performer, SGR, cursor, modes, OSC, images...), each of which defines its
// own operations of this class. A terminal is used by one thread at a time.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bidi/paragraph-direction.h"
#include "cell/cell-attributes.h"
#include "cell/unicode-width.h"
#include "errors/error.h"
#include "escape-parser/parser/action.h"
#include "input-types/term-keys/key-encoding.h"
#include "term/images/image-attach.h"
#include "term/images/image-cache.h"
#include "term/kitty/kitty-image-state.h"
#include "term/screen/cursor-position.h"
#include "term/screen/row-index.h"
#include "term/screen/saved-cursor.h"
#include "term/screen/screen-pair.h"
#include "term/screen/terminal-size.h"
#include "term/images/image-attach.h"
#include "term/images/image-cache.h"
#include "term/kitty/kitty-graphics.h"
#include "term/modes/modes.h"
#include "term/osc/titles.h"
#include "term/sixel/sixel-color-map.h"
#include "term/terminal/alerts.h"
#include "term/terminal/answer-writer.h"
#include "term/terminal/color-palette.h"
#include "term/terminal/mouse-event.h"
#include "term/terminal/tab-stops.h"
#include "term/terminal/terminal-configuration.h"

namespace term {

// One axis of a cursor move: an absolute position or a relative offset.
struct CursorMove {
  enum class Kind : std::uint8_t { Absolute, Relative };
  Kind kind = Kind::Relative;
  std::int64_t value = 0;

  static CursorMove absolute(std::int64_t v) { return {Kind::Absolute, v}; }
  static CursorMove relative(std::int64_t v) { return {Kind::Relative, v}; }
};

class TerminalState : public ImagePlacer {
 public:
  TerminalState(const TerminalState&) = delete;
  TerminalState& operator=(const TerminalState&) = delete;
  virtual ~TerminalState();

  // ---- operations owners call --------------------------------------------

  // The screens take the configuration's current options; every batch and
  // resize starts with this, so a changed answer is seen without a new handle.
  void refresh_screen_options();
  // What ends every batch: the alert for output after focus was lost.
  void alert_if_output_since_focus_lost();
  void focus_changed(bool focused);
  void resize(const TerminalSize& size);
  // Keeps the cursor's line and what is below it, moved to the top of an
  // otherwise empty screen; the scrollback goes.
  void erase_scrollback_and_viewport();
  // Erases the active screen's scrollback.
  void erase_scrollback();

  void set_config(SharedTerminalConfiguration config);
  const SharedTerminalConfiguration& get_config() const { return config; }
  void set_clipboard(std::shared_ptr<Clipboard> handle) { clipboard = std::move(handle); }
  void set_download_handler(std::shared_ptr<DownloadHandler> handler) {
    download_handler = std::move(handler);
  }
  void set_alert_handler(std::unique_ptr<AlertHandler> handler) {
    alert_handler = std::move(handler);
  }
  void set_device_control_handler(std::unique_ptr<DeviceControlHandler> handler) {
    device_control_handler = std::move(handler);
  }

  // The override when one is set, else the configuration's palette.
  ColorPalette palette() const;
  // Removes an override that equals the configured palette exactly.
  void drop_redundant_palette_override();

  std::uint64_t current_seqno() const { return seqno; }
  bool is_focused() const { return focused; }
  const std::string& get_title() const { return titles.title; }
  const CursorPosition& cursor_pos() const { return cursor; }
  Screen& active_screen() { return screen.active(); }
  const Screen& active_screen() const { return screen.active(); }
  bool is_alt_screen_active() const { return screen.alt_screen_active(); }
  // Marks every line of the active screen changed (scrollback included) and
  // raises PaletteChanged.
  void make_all_lines_dirty_for_palette_change();
  // The semantic zones of the active screen, scrollback included.
  std::vector<SemanticZone> get_semantic_zones() { return screen.active().semantic_zones(); }
  // The text of the active screen's visible rows, one string per row with
  // trailing blanks removed; for tests and diagnostics.
  std::vector<std::string> visible_text() const;

  // ---- answers -------------------------------------------------------------

  // ESC [ ? n ; 3 $ y (DEC private) or ESC [ n ; 3 $ y, then a flush.
  void report_mode_permanently_set(std::uint32_t mode, bool dec_private);
  // Writes to the program; query answers drop the error.
  errors::Result<void> write_answer(std::string_view bytes);
  errors::Result<void> flush_answers();

  // ---- cursor and scrolling helpers shared by the handlers ----------------

  // Absolute or relative positioning with origin mode and clamping; absolute
  // columns may land one past the last column.
  void set_cursor_pos(CursorMove x, CursorMove y);
  // The position functions (CUP, HVP): both absolute, one-based.
  void set_cursor_position(escape_parser::csi::OneBased line, escape_parser::csi::OneBased col);
  // The active screen's region between the margins scrolls by n, with blank
  // cells carrying the pen's SGR attributes.
  void scroll_up(std::size_t n);
  void scroll_down(std::size_t n);
  // Like scroll_up, but the new cells carry a copy of the whole pen (the
  // print and line-feed paths).
  void scroll_up_with_pen(std::size_t n);
  // IND: within the margins, scroll at the bottom margin or move down.
  void index();
  // NEL: to the left margin of the next line, scrolling at the bottom margin.
  void next_line();
  // RI: within the margins, scroll down at the top margin or move up.
  void reverse_index();
  // HTS: a stop at the cursor column (nothing beyond the table).
  void set_tab_stop_at_cursor();
  // Resets the left and right margins to the full width when left/right
  // margin mode is on (CSI s with that mode on).
  void reset_left_and_right_margins(std::size_t n);
  // Whether the cursor column lies within the left and right margins.
  bool cursor_within_horizontal_margins() const;
  // The bidi pair in force: the terminal's overrides, else the configuration's.
  std::pair<bool, bidi::ParagraphDirectionHint> effective_bidi() const;
  // A row change resets the pen's semantic type when so asked. Inline: every
  // cursor motion runs it, and it rarely does anything.
  void note_row_change(VisibleRowIndex old_row, VisibleRowIndex new_row) {
    if (old_row != new_row && clear_semantic_attribute_on_newline) {
      clear_semantic_attribute_if_requested();
    }
  }
  // Resets the pen's semantic type to Output when a prompt asked for it.
  void clear_semantic_attribute_if_requested();
  void raise_alert(const Alert& alert);

  // ---- cursor saving, erasing and screen switching (cursor-edit/, modes/) --

  // DECSC: the cursor, pen, pending wrap, origin mode and character sets go
  // into the active screen's saved cursor.
  void save_cursor();
  // DECRC: back to the active screen's saved cursor (the home position with
  // a default pen when none was saved); the cursor's visibility stays.
  void restore_cursor();
  // ED on the active screen; blanks carry the pen's SGR attributes and the
  // cursor does not move.
  void erase_in_display(escape_parser::csi::EraseInDisplay mode);
  // The cursor position report (CSI 6 n); defined by the device-query area.
  void report_cursor_position();

  // ---- handlers of the action kinds ---------------------------------------
  // Each is defined by the area that implements its kind; the performer
  // calls them after printing pending text where that matters.

  void apply_sgr(const escape_parser::csi::Sgr& sgr);
  void perform_csi_cursor(const escape_parser::csi::Cursor& cursor);
  void perform_csi_edit(const escape_parser::csi::Edit& edit);
  void perform_csi_mode(const escape_parser::csi::Mode& mode);
  void perform_csi_device(const escape_parser::csi::Device& device);
  void perform_csi_window(const escape_parser::csi::Window& window);
  void perform_csi_keyboard(const escape_parser::csi::Keyboard& keyboard);
  void perform_select_character_path(const escape_parser::csi::CSI::SelectCharacterPath& path);
  void perform_esc(const escape_parser::Esc& esc);
  void perform_device_control(escape_parser::DeviceControlMode mode);
  void perform_osc(const escape_parser::osc::OperatingSystemCommand& osc);
  void perform_xt_get_tcap(const std::vector<std::string>& names);

  // ---- images (images/, sixel/) --------------------------------------------

  errors::Result<cell::SharedImageData> raw_image_to_image_data(
      cell::ImageDataType data) override;
  errors::Result<PlacementInfo> assign_image_to_cells(const ImageAttachParams& params) override;
  // What a kitty graphics command may reach of this terminal.
  KittyContext kitty_context();
  // OSC 1337 File: an inline image, or a download handed to the download
  // handler (whose result is returned). Image failures are logged.
  errors::Result<void> set_image(escape_parser::osc::ITermFileData file);
  // Encodes a mouse event for the program when it asked for reports.
  errors::Result<void> mouse_event(MouseEvent event);

  // ---- input from the pane: keys, mouse, paste (input/) -------------------

  // The top of the active screen's kitty keyboard stack, else
  // `keyboard_encoding`; the configuration is not consulted.
  input_types::term_keys::KeyEncoding current_key_encoding() const;
  // Encodes the key for the program and writes it; writer failures return.
  errors::Result<void> key_down(input_types::term_keys::KeyCode key,
                                input_types::Modifiers modifiers);
  errors::Result<void> key_up(input_types::term_keys::KeyCode key,
                              input_types::Modifiers modifiers);
  // Whether any of the mouse tracking modes 1000, 1002, 1003 is on.
  bool mouse_reporting_active() const { return modes.mouse.reporting_active(); }
  // Writes pasted text for the program, bracketed when it asked for that.
  errors::Result<void> send_paste(std::string_view text);

  // ---- state ---------------------------------------------------------------
  // Read and written by the handler areas; owners use the operations above.

  SharedTerminalConfiguration config;
  ScreenPair screen;
  CursorPosition cursor;
  cell::CellAttributes pen;
  bool wrap_next = false;
  bool clear_semantic_attribute_on_newline = false;
  VisibleRowRange top_and_bottom_margins;
  ColumnRange left_and_right_margins;
  TabStop tabs;

  Modes modes;
  input_types::term_keys::KeyEncoding keyboard_encoding =
      input_types::term_keys::KeyEncoding::xterm();
  std::optional<std::int64_t> modify_other_keys;

  CharSet g0_charset = CharSet::Ascii;
  CharSet g1_charset = CharSet::Ascii;
  bool shift_out = false;

  std::optional<bool> bidi_enabled;
  std::optional<bidi::ParagraphDirectionHint> bidi_hint;

  std::vector<MouseButton> current_mouse_buttons;
  std::optional<MouseEvent> last_mouse_move;

  Titles titles;
  // The URL text reported by OSC 7.
  std::optional<std::string> current_dir;
  std::optional<ColorPalette> palette_override;

  std::size_t pixel_width = 0;
  std::size_t pixel_height = 0;
  std::uint32_t dpi = 0;

  cell::UnicodeVersion unicode_version;
  std::vector<std::pair<std::optional<std::string>, cell::UnicodeVersion>> unicode_version_stack;

  Progress progress;

  // Images: the cache of shared image data and the shared sixel colour
  // registers (a full reset puts the default registers back).
  ImageCache image_cache;

  // Kitty graphics: stored images, placements, chunks in progress.
  KittyGraphics kitty;
  SixelColorMap sixel_color_map = default_sixel_color_map();

  std::string term_program;
  std::string term_version;

  std::unique_ptr<AnswerWriter> writer;
  std::shared_ptr<Clipboard> clipboard;
  std::shared_ptr<DownloadHandler> download_handler;
  std::unique_ptr<AlertHandler> alert_handler;
  std::unique_ptr<DeviceControlHandler> device_control_handler;

  std::uint64_t seqno = 1;
  bool focused = true;
  std::uint64_t lost_focus_seqno = 1;
  // 0, not 1: a focus loss before the first output must still be able to
  // alert (the first batch has seqno 2, the loss is recorded at 1).
  std::uint64_t lost_focus_alerted_seqno = 0;

  // The performer's pending text; kept here so its storage outlives a batch.
  std::string pending_print;

 protected:
  TerminalState(const TerminalSize& size, SharedTerminalConfiguration config,
                std::string term_program, std::string term_version,
                std::unique_ptr<AnswerWriter> writer);
};

}  // namespace term
