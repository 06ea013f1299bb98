#pragma once

// VantileTerminalPane: the multiplexer pane of an in-process terminal. It
// owns a terminal model that its output reader feeds from the render pipe,
// like any pane's, and turns the keys, mouse events, pastes, text and
// resizes that the GUI delivers into input events for the code drawing in
// it. Keys and mouse events that can no longer be delivered (that code has
// finished) mark the pane dead. A kill does too, and lets go of the input
// channel, so that the code waiting there for input sees it fail and ends
// even while something still holds the pane.
//
// The terminal model, the input (with the dead flag) and the writer each
// have a lock of their own; no operation holds two.

#include <memory>
#include <mutex>
#include <optional>

#include "mux/pane/pane.h"
#include "mux/pane/terminal-mutex.h"
#include "mux/term-pane/vantile-terminal.h"
#include "pty/descriptors/file-descriptor.h"
#include "term/terminal/terminal.h"

namespace mux {

class VantileTerminalPane final : public Pane {
 public:
  // A fresh pane id; the terminal model reads `config` (none: a TermConfig
  // that follows the current configuration) and its answers to queries are
  // dropped. Fails only when the model's answer thread cannot start.
  static errors::Result<std::shared_ptr<VantileTerminalPane>> create(
      DomainId domain_id, const TerminalSize& size, InputSender input,
      pty::FileDescriptor render_reader, term::SharedTerminalConfiguration config);

  // Runs `visit` with the terminal model locked; for tests and diagnostics.
  template <class F>
  decltype(auto) with_terminal(F&& visit) const {
    std::lock_guard lock(terminal_mutex_);
    return std::forward<F>(visit)(*terminal_);
  }

  // ---- Pane
  PaneId pane_id() const override { return pane_id_; }
  StableCursorPosition get_cursor_position() const override;
  SequenceNo current_seqno() const override;
  RangeSet get_changed_since(RowRange range, SequenceNo seqno) const override;
  std::pair<StableRowIndex, std::vector<surface::Line>> get_lines(RowRange range) const override;
  void with_lines_mut(
      RowRange range,
      const std::function<void(StableRowIndex, std::span<surface::Line*>)>& visit) const override;
  void for_each_logical_line_in_range_mut(
      RowRange range,
      const std::function<bool(RowRange, std::span<surface::Line*>)>& visit) const override;
  RenderableDimensions get_dimensions() const override;
  std::string get_title() const override;
  errors::Result<> send_paste(std::string_view text) const override;
  errors::Result<> write_input(std::string_view bytes) const override;
  errors::Result<std::unique_ptr<pty::PtyReader>> reader() const override;
  std::optional<LockedWriter> writer() const override;
  // Only when the event is delivered does the model change its size.
  errors::Result<> resize(const TerminalSize& size) const override;
  errors::Result<> key_down(const input_types::KeyCode& key,
                            input_types::Modifiers modifiers) const override;
  errors::Result<> mouse_event(const term::MouseEvent& event) const override;
  void perform_actions(std::vector<escape_parser::Action> actions) const override;
  std::unique_ptr<OutputBatch> begin_output() const override;
  bool is_dead() const override;
  void kill() const override;
  term::ColorPalette palette() const override;
  DomainId domain_id() const override { return domain_id_; }
  std::map<std::string, std::string> get_user_vars() const override { return {}; }
  void erase_scrollback(ScrollbackEraseMode mode) const override;
  bool can_close_without_prompting(CloseReason) const override { return true; }
  bool is_mouse_grabbed() const override;
  bool is_alt_screen_active() const override;
  void set_config(term::SharedTerminalConfiguration config) const override;
  term::SharedTerminalConfiguration get_config() const override;
  std::optional<std::string> get_current_working_dir(CachePolicy policy) const override;

 private:
  VantileTerminalPane(DomainId domain_id, std::unique_ptr<term::Terminal> terminal,
                      InputSender input, pty::FileDescriptor render_reader);

  // Sends `event`; a closed channel marks the pane dead when `fatal`. Fails
  // once the pane was killed.
  errors::Result<> deliver(vantile::InputEvent event, bool fatal) const;

  const PaneId pane_id_;
  const DomainId domain_id_;
  mutable TerminalMutex terminal_mutex_;
  std::unique_ptr<term::Terminal> terminal_;
  mutable std::mutex input_mutex_;
  // None once killed.
  mutable std::optional<InputSender> input_;
  mutable bool dead_ = false;
  mutable std::mutex writer_mutex_;
  std::unique_ptr<pty::PtyWriter> writer_;
  pty::FileDescriptor render_reader_;
};

}  // namespace mux
