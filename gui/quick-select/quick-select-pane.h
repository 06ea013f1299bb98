#pragma once

// Quick select: a pane over another one that labels every match of its
// patterns on and around the screen; typing a label copies the match's
// text to the clipboard and the primary selection (or performs the
// configured action), typing it in upper case also pastes it into the
// pane; the match stays the window's selection of the pane. Mouse events
// go through to the covered pane. The covered pane's lines are decorated by
// `mux::overlay::QuickSelectOverlay`, whose lock guards all of the state.
//
//   auto overlay = QuickSelectPane::create(pane, viewport, host, args, config);

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/actions/overlay-args.h"
#include "config/schema/config.h"
#include "gui/overlay-host/delegating-pane.h"
#include "gui/overlay-host/overlay-host.h"
#include "mux/overlay/quick-select-overlay.h"

namespace gui::quick_select {

struct QuickSelectMode {
  config::QuickSelectArguments args;
  std::string alphabet;
  mux::Pattern pattern;
  std::optional<mux::StableRowIndex> viewport;
  std::vector<mux::SearchResult> results;  // ascending
  std::optional<std::size_t> result_pos;
  std::map<std::string, std::size_t> by_label;
};

class QuickSelectPane final : public overlay_host::DelegatingPane,
                              public overlay_host::OverlayPane,
                              public std::enable_shared_from_this<QuickSelectPane> {
 public:
  static std::shared_ptr<QuickSelectPane> create(std::shared_ptr<mux::Pane> delegate,
                                                 std::optional<mux::StableRowIndex> viewport,
                                                 std::shared_ptr<overlay_host::OverlayHost> host,
                                                 config::QuickSelectArguments args,
                                                 const config::Config& config);

  QuickSelectPane(std::shared_ptr<mux::Pane> delegate, std::shared_ptr<overlay_host::OverlayHost> host);

  void viewport_changed(std::optional<mux::StableRowIndex> top) const override;

  mux::StableCursorPosition get_cursor_position() const override;
  mux::RangeSet get_changed_since(mux::RowRange range, mux::SequenceNo seqno) const override;
  std::pair<mux::StableRowIndex, std::vector<surface::Line>> get_lines(
      mux::RowRange range) const override;
  void with_lines_mut(
      mux::RowRange range,
      const std::function<void(mux::StableRowIndex, std::span<surface::Line*>)>& visit) const override;
  errors::Result<> send_paste(std::string_view) const override { return {}; }
  errors::Result<> write_input(std::string_view) const override { return {}; }
  std::optional<mux::LockedWriter> writer() const override { return std::nullopt; }
  errors::Result<> key_down(const input_types::KeyCode& key,
                            input_types::Modifiers modifiers) const override;
  errors::Result<> key_up(const input_types::KeyCode&, input_types::Modifiers) const override {
    return {};
  }

  // For tests: copies under the lock.
  QuickSelectMode mode_state() const;
  mux::overlay::QuickSelectState line_state() const;

 private:
  using LineState = mux::overlay::QuickSelectState;

  void start_search(LineState& s, bool initial) const;
  void receive_results(std::vector<mux::SearchResult> results, bool initial) const;
  void process_results(LineState& s) const;
  void go_to_match(LineState& s, std::size_t index) const;
  void complete(const mux::SearchResult& chosen, bool paste) const;
  void close() const;

  std::shared_ptr<overlay_host::OverlayHost> host_;
  mux::overlay::QuickSelectOverlay lines_;
  // Guarded by the lock of `lines_`.
  mutable QuickSelectMode mode_;
  // Set while `create` runs the first search.
  mutable bool initial_ = false;
};

}  // namespace gui::quick_select
