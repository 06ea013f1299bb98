#pragma once

// Copy mode: a pane that covers another one, with a cursor of its own that
// moves over the screen and the scrollback, a selection from an anchor to
// that cursor (cell, line, block or semantic-zone wise) and an incremental
// search whose matches are highlighted. The covered pane's lines are
// decorated by `mux::overlay::CopyOverlay`; everything copy mode adds is
// kept under that decoration's lock, so one lock guards the whole state.
//
//   auto overlay = CopyOverlayPane::create(pane, tab_id, viewport, host, params);
//   overlay->perform_assignment(assignment);   // the CopyMode operations
//   overlay->key_down(key, mods);              // pattern editing, jumps
//
// Searches run as tasks of the host and come back in batches of 1000 rows,
// from the bottom of the scrollback upwards; pattern edits start one search
// 350 ms after the last of them. Effects on the window go through the host.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/actions/copy-mode-assignment.h"
#include "config/actions/key-assignment.h"
#include "gui/overlay-host/delegating-pane.h"
#include "gui/overlay-host/overlay-host.h"
#include "mux/overlay/copy-overlay.h"

namespace gui::copy_mode {

struct CopyModeParams {
  mux::Pattern pattern;
  bool editing_search = false;
};

// Rows searched by one task, and the pause after the last pattern edit.
inline constexpr std::size_t kSearchBatchRows = 1000;
inline constexpr std::chrono::milliseconds kTypingDelay{350};

struct PendingJump {
  bool forward = true;
  bool prev_char = false;
};

struct LastJump {
  char32_t target = 0;
  bool forward = true;
  bool prev_char = false;
};

// What copy mode keeps besides the decoration's state.
struct CopyModeState {
  mux::StableCursorPosition cursor;
  std::optional<selection::SelectionCoordinate> start;
  config::SelectionMode selection_mode = config::SelectionMode::Cell;
  // From the bottom of the pane upwards; index 0 is the bottom-most match.
  std::vector<mux::SearchResult> results;
  // The edit position in the pattern, in bytes at a character boundary.
  std::size_t edit_pos = 0;
  // Raised by every restart of the search: batches of older runs fall away.
  std::uint64_t generation = 0;
  std::uint64_t typing_cookie = 0;
  std::optional<PendingJump> pending_jump;
  std::optional<LastJump> last_jump;
  std::optional<overlay_host::OverlaySelection> selection;
  mux::TabId tab_id = 0;
};

class CopyOverlayPane final : public overlay_host::DelegatingPane,
                              public overlay_host::OverlayPane,
                              public std::enable_shared_from_this<CopyOverlayPane> {
 public:
  // `tab` is the tab holding the pane ("no tab contains the current pane"
  // without one); `viewport` the window's viewport of it.
  static errors::Result<std::shared_ptr<CopyOverlayPane>> create(
      std::shared_ptr<mux::Pane> delegate, std::optional<mux::TabId> tab,
      std::optional<mux::StableRowIndex> viewport, std::shared_ptr<overlay_host::OverlayHost> host,
      CopyModeParams params);

  CopyOverlayPane(std::shared_ptr<mux::Pane> delegate,
                  std::shared_ptr<overlay_host::OverlayHost> host);

  CopyModeParams get_params() const;
  // A changed pattern restarts the search after the typing delay.
  void apply_params(const CopyModeParams& params) const;
  mux::PerformAssignmentResult perform_assignment(const config::KeyAssignment& assignment) const;
  // The selected text of the covered pane; empty without a selection.
  std::string selection_text() const;

  // OverlayPane
  void viewport_changed(std::optional<mux::StableRowIndex> top) const override;
  std::optional<overlay_host::OverlaySelection> overlay_selection() const override;

  // Pane slots copy mode changes.
  mux::StableCursorPosition get_cursor_position() const override;
  mux::RangeSet get_changed_since(mux::RowRange range, mux::SequenceNo seqno) const override;
  std::pair<mux::StableRowIndex, std::vector<surface::Line>> get_lines(
      mux::RowRange range) const override;
  void with_lines_mut(
      mux::RowRange range,
      const std::function<void(mux::StableRowIndex, std::span<surface::Line*>)>& visit) const override;
  std::string get_title() const override { return lines_.get_title(); }
  // Pasted text goes into the pattern.
  errors::Result<> send_paste(std::string_view text) const override;
  // Typed text goes into the pattern while it is edited; "invalid UTF-8: "
  // for bytes that are not.
  errors::Result<> write_input(std::string_view bytes) const override;
  std::optional<mux::LockedWriter> writer() const override { return std::nullopt; }
  errors::Result<> key_down(const input_types::KeyCode& key,
                            input_types::Modifiers modifiers) const override;
  errors::Result<> key_up(const input_types::KeyCode&, input_types::Modifiers) const override {
    return {};
  }
  errors::Result<> mouse_event(const term::MouseEvent& event) const override;

  // For tests and the benchmark: a copy of the state under the lock.
  CopyModeState mode_state() const;
  mux::overlay::CopyOverlayState line_state() const;

 private:
  using LineState = mux::overlay::CopyOverlayState;
  friend struct CopyOps;

  // copy-search.cpp; the caller holds the lock.
  void start_search(LineState& s) const;
  void restart_search(LineState& s) const;
  void schedule_search_after_typing(LineState& s) const;
  void search_batch(const LineState& s, mux::RowRange rows) const;
  void receive_results(std::uint64_t generation, const mux::Pattern& pattern, mux::RowRange rows,
                       std::vector<mux::SearchResult> results) const;
  void typing_delay_done(std::uint64_t cookie) const;
  void insert_into_pattern(LineState& s, std::string_view text) const;

  // copy-mode-ops.cpp; the caller holds the lock.
  void perform_op(LineState& s, const config::CopyModeAssignment& op) const;
  void select_to_cursor(LineState& s) const;
  void keep_cursor_visible(const LineState& s) const;
  void activate_match(LineState& s, std::size_t index) const;
  void post_selection(const overlay_host::OverlaySelection& selection) const;
  void clear_selection() const;
  void perform_jump(LineState& s, char32_t target, bool forward, bool prev_char,
                    bool repeat) const;
  mux::Pattern current_pattern(const LineState& s) const;

  // copy-mode-words.cpp
  void move_forward_word(LineState& s) const;
  void move_backward_word(LineState& s) const;
  void move_forward_word_end(LineState& s) const;

  // copy-mode-keys.cpp
  void edit_pattern_key(LineState& s, const input_types::KeyCode& key,
                        input_types::Modifiers mods) const;

  std::shared_ptr<overlay_host::OverlayHost> host_;
  mux::overlay::CopyOverlay lines_;
  // Guarded by the lock of `lines_`.
  mutable CopyModeState mode_;
};

// The decoration's options from the current configuration.
mux::overlay::OverlayLineOptions current_overlay_line_options();

}  // namespace gui::copy_mode
