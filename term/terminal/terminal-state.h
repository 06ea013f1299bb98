#pragma once

// The model of one pane's terminal: two screens with scrollback, the cursor
// and pen, the modes, tab stops, character sets, titles, an optional palette
// override, and the channel over which the terminal answers its program.
//
// Owners (panes) feed it parsed actions, tell it about focus and size, and
// read the screens; they find what changed by comparing sequence numbers. The
// state is made of parts: the cursor and scrolling part (`CursorScroll`), the
// modes, keyboard and mouse state, titles, images and the answer channel. The
// handler areas of this library (cursor-edit/, modes/, esc-dcs/, osc/,
// reports/, input/, images/, window-ops/...) are free functions given the
// parts they use; the performer calls them. A terminal is used by one thread
// at a time.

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
#include "term/esc-dcs/character-sets.h"
#include "term/images/cell-image-placer.h"
#include "term/images/image-attach.h"
#include "term/images/image-cache.h"
#include "term/input/input.h"
#include "term/input/keyboard-state.h"
#include "term/input/mouse-state.h"
#include "term/kitty/kitty-graphics.h"
#include "term/kitty/kitty-image-state.h"
#include "term/modes/modes.h"
#include "term/performer/printed-tail.h"
#include "term/osc/titles.h"
#include "term/screen/cursor-position.h"
#include "term/screen/row-index.h"
#include "term/screen/saved-cursor.h"
#include "term/screen/screen-pair.h"
#include "term/screen/terminal-size.h"
#include "term/sixel/sixel-color-map.h"
#include "term/terminal/alerts.h"
#include "term/terminal/answer-writer.h"
#include "term/terminal/color-palette.h"
#include "term/terminal/cursor-scroll.h"
#include "term/terminal/mouse-event.h"
#include "term/terminal/tab-stops.h"
#include "term/terminal/terminal-configuration.h"

namespace term {

class TerminalState : public CursorScroll {
 public:
  TerminalState(const TerminalState&) = delete;
  TerminalState& operator=(const TerminalState&) = delete;
  virtual ~TerminalState();

  // ---- operations owners call --------------------------------------------

  // The screens take the configuration's current options, and the answers
  // read on every line or print are kept for the batch; every batch and
  // resize starts with this, so a changed answer is seen without a new handle.
  void refresh_configured_options();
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
  bool is_alt_screen_active() const { return screen.alt_screen_active(); }
  // Marks every line of the active screen changed (scrollback included) and
  // raises PaletteChanged.
  void make_all_lines_dirty_for_palette_change();
  // The semantic zones of the active screen, scrollback included.
  std::vector<SemanticZone> get_semantic_zones() { return screen.active().semantic_zones(); }
  // The text of the active screen's visible rows, one string per row with
  // trailing blanks removed; for tests and diagnostics.
  std::vector<std::string> visible_text() const;

  void raise_alert(const Alert& alert);

  // ---- answers -------------------------------------------------------------

  // ESC [ ? n ; 3 $ y (DEC private) or ESC [ n ; 3 $ y, then a flush.
  void report_mode_permanently_set(std::uint32_t mode, bool dec_private);
  // Writes to the program; query answers drop the error.
  errors::Result<void> write_answer(std::string_view bytes);
  errors::Result<void> flush_answers();

  // ---- images (images/, sixel/) --------------------------------------------

  // What a kitty graphics command may reach of this terminal.
  KittyContext kitty_context();

  // ---- input from the pane: keys, mouse, paste (input/) -------------------

  // What keys, mouse events and pastes from the pane may reach.
  InputContext input_context();
  // Whether any of the mouse tracking modes 1000, 1002, 1003 is on.
  bool mouse_reporting_active() const { return modes.mouse.reporting_active(); }

  // ---- state ---------------------------------------------------------------
  // Read and written by the handler areas; owners use the operations above.

  KeyboardState keyboard;

  MouseState mouse;

  Titles titles;
  // Over-long OSC 8 links are reported once.
  bool warned_of_long_hyperlink = false;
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
  // Lays images over the cells at the cursor for the sixel, iTerm2 and kitty
  // paths; an image evicted for the budget leaves the kitty store too.
  CellImagePlacer images{*this, image_cache, pixel_width, pixel_height,
                         [this](const cell::SharedImageData& image) { kitty.forget_image(image); }};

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

  bool focused = true;
  std::uint64_t lost_focus_seqno = 1;
  // 0, not 1: a focus loss before the first output must still be able to
  // alert (the first batch has seqno 2, the loss is recorded at 1).
  std::uint64_t lost_focus_alerted_seqno = 0;

  // The performer's pending text; kept here so its storage outlives a batch.
  std::string pending_print;
  // The last cluster a batch printed, for a mark in the next batch.
  std::optional<PrintedTail> printed_tail;
  // The configuration's answer as of the last batch (see configured_bidi).
  bool normalize_output_to_nfc = false;

 protected:
  TerminalState(const TerminalSize& size, SharedTerminalConfiguration config,
                std::string term_program, std::string term_version,
                std::unique_ptr<AnswerWriter> writer);

 private:
  // Notes how many rows of the cursor's line a resize put below it.
  void note_rewrapped_line_below();
};

}  // namespace term
