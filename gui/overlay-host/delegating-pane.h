#pragma once

// A pane that stands in for another one: every operation goes to the
// covered pane unchanged, so the stand-in bears its id, title and size. The
// keyboard overlays derive from it and replace what they change.

#include <memory>

#include "mux/pane/pane.h"

namespace gui::overlay_host {

class DelegatingPane : public mux::Pane {
 public:
  explicit DelegatingPane(std::shared_ptr<mux::Pane> delegate) : delegate_(std::move(delegate)) {}

  const std::shared_ptr<mux::Pane>& delegate() const { return delegate_; }

  mux::PaneId pane_id() const override { return delegate_->pane_id(); }
  mux::StableCursorPosition get_cursor_position() const override;
  mux::SequenceNo current_seqno() const override { return delegate_->current_seqno(); }
  dynamic_value::Value get_metadata() const override { return delegate_->get_metadata(); }
  bool password_input() const override { return delegate_->password_input(); }
  mux::RangeSet get_changed_since(mux::RowRange range, mux::SequenceNo seqno) const override;
  std::pair<mux::StableRowIndex, std::vector<surface::Line>> get_lines(
      mux::RowRange range) const override;
  void with_lines_mut(
      mux::RowRange range,
      const std::function<void(mux::StableRowIndex, std::span<surface::Line*>)>& visit) const override;
  void for_each_logical_line_in_range_mut(
      mux::RowRange range,
      const std::function<bool(mux::RowRange, std::span<surface::Line*>)>& visit) const override;
  std::vector<mux::LogicalLine> get_logical_lines(mux::RowRange range) const override;
  void apply_hyperlinks(mux::RowRange range, std::span<const surface::Rule> rules,
                        surface::LinkFreeTexts* link_free = nullptr) const override;
  mux::RenderableDimensions get_dimensions() const override { return delegate_->get_dimensions(); }
  std::string get_title() const override { return delegate_->get_title(); }
  term::Progress get_progress() const override { return delegate_->get_progress(); }
  errors::Result<> send_paste(std::string_view text) const override;
  errors::Result<> write_input(std::string_view bytes) const override;
  // The covered pane's output is read by the registry for that pane.
  errors::Result<std::unique_ptr<pty::PtyReader>> reader() const override {
    return std::unique_ptr<pty::PtyReader>();
  }
  std::optional<mux::LockedWriter> writer() const override { return delegate_->writer(); }
  errors::Result<> resize(const mux::TerminalSize& size) const override;
  void set_zoomed(bool zoomed) const override { delegate_->set_zoomed(zoomed); }
  errors::Result<> key_down(const input_types::KeyCode& key,
                            input_types::Modifiers modifiers) const override;
  errors::Result<> key_up(const input_types::KeyCode& key,
                          input_types::Modifiers modifiers) const override;
  errors::Result<> mouse_event(const term::MouseEvent& event) const override;
  void perform_actions(std::vector<escape_parser::Action> actions) const override;
  bool is_dead() const override { return delegate_->is_dead(); }
  term::ColorPalette palette() const override { return delegate_->palette(); }
  mux::DomainId domain_id() const override { return delegate_->domain_id(); }
  std::uint8_t keyboard_encoding_flags() const override;
  std::map<std::string, std::string> get_user_vars() const override;
  void erase_scrollback(mux::ScrollbackEraseMode mode) const override;
  void focus_changed(bool focused) const override { delegate_->focus_changed(focused); }
  void advise_shown() const override { delegate_->advise_shown(); }
  bool has_unseen_output() const override { return false; }
  bool can_close_without_prompting(mux::CloseReason reason) const override;
  executor::Task<errors::Result<std::vector<mux::SearchResult>>> search(
      mux::Pattern pattern, mux::RowRange range, std::optional<std::uint32_t> limit) const override;
  errors::Result<std::vector<term::SemanticZone>> get_semantic_zones() const override;
  bool is_mouse_grabbed() const override { return false; }
  bool is_alt_screen_active() const override { return false; }
  std::optional<std::string> get_current_working_dir(mux::CachePolicy policy) const override;
  std::optional<std::string> get_foreground_process_name(mux::CachePolicy policy) const override;
  std::optional<process_info::LocalProcessInfo> get_foreground_process_info(
      mux::CachePolicy policy) const override;
  // A reloaded configuration reaches the terminal behind the overlay.
  void set_config(term::SharedTerminalConfiguration config) const override {
    delegate_->set_config(std::move(config));
  }
  term::SharedTerminalConfiguration get_config() const override { return delegate_->get_config(); }
  std::optional<config::ExitBehavior> exit_behavior() const override;
  std::optional<std::string> tty_name() const override { return delegate_->tty_name(); }

 private:
  std::shared_ptr<mux::Pane> delegate_;
};

}  // namespace gui::overlay_host
