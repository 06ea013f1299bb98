#pragma once

// `ClientPane`: the local stand-in for a pane of a remote multiplexer. It
// has no terminal: the renderer is answered from its render cache, and what
// is done to it becomes requests naming the remote pane, sent as detached
// tasks whose outcome nobody waits for (writes through the writer and
// searches are the exceptions). Pushes for the pane arrive through
// `process_unilateral`.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "codec/pdu/pdu.h"
#include "mux-client/pane/renderable.h"
#include "mux/pane/pane.h"

namespace mux_client {

struct ClientDomainLink;

// One pane's mouse events: at most one request in flight; motion with the
// same button and modifiers and wheel steps of the same kind merge while
// they wait.
class MouseState : public std::enable_shared_from_this<MouseState> {
 public:
  MouseState(std::shared_ptr<ClientDomainLink> link, mux::PaneId remote_pane_id)
      : link_(std::move(link)), remote_pane_id_(remote_pane_id) {}
  void append(const term::MouseEvent& event);
  // Starts sending the oldest event; false when one is in flight or none waits.
  bool next();
  std::size_t queued() const;

 private:
  std::shared_ptr<ClientDomainLink> link_;
  mux::PaneId remote_pane_id_;
  mutable std::mutex mutex_;
  std::deque<term::MouseEvent> queue_;
  bool pending_ = false;
};

class ClientPane final : public mux::Pane {
 public:
  ClientPane(std::shared_ptr<ClientDomainLink> link, mux::TabId remote_tab_id,
             mux::PaneId remote_pane_id, const mux::TerminalSize& size, std::string title);

  mux::PaneId remote_pane_id() const { return remote_pane_id_; }
  mux::TabId remote_tab_id() const { return remote_tab_id_; }
  const std::shared_ptr<ClientDomainLink>& link() const { return link_; }

  // Runs `f` under the render lock.
  template <class F>
  auto with_renderable(F&& f) const {
    std::lock_guard lock(render_mutex_);
    return f(renderable_);
  }
  // A push for this pane, on the main thread.
  executor::Task<errors::Result<void>> process_unilateral(codec::Pdu pdu) const;

  mux::PaneId pane_id() const override { return local_pane_id_; }
  mux::StableCursorPosition get_cursor_position() const override;
  mux::SequenceNo current_seqno() const override;
  dynamic_value::Value get_metadata() const override;
  mux::RangeSet get_changed_since(mux::RowRange range, mux::SequenceNo seqno) const override;
  std::pair<mux::StableRowIndex, std::vector<surface::Line>> get_lines(
      mux::RowRange range) const override;
  void with_lines_mut(mux::RowRange range,
                      const std::function<void(mux::StableRowIndex, std::span<surface::Line*>)>&
                          visit) const override;
  void for_each_logical_line_in_range_mut(
      mux::RowRange range,
      const std::function<bool(mux::RowRange, std::span<surface::Line*>)>& visit) const override;
  mux::RenderableDimensions get_dimensions() const override;
  std::string get_title() const override;
  term::Progress get_progress() const override;
  errors::Result<> send_paste(std::string_view text) const override;
  errors::Result<> write_input(std::string_view bytes) const override;
  errors::Result<> resize(const mux::TerminalSize& size) const override;
  void set_zoomed(bool zoomed) const override;
  errors::Result<> key_down(const input_types::KeyCode& key,
                            input_types::Modifiers modifiers) const override;
  errors::Result<> mouse_event(const term::MouseEvent& event) const override;
  void perform_actions(std::vector<escape_parser::Action>) const override;
  bool is_dead() const override;
  void kill() const override;
  term::ColorPalette palette() const override;
  mux::DomainId domain_id() const override;
  std::map<std::string, std::string> get_user_vars() const override;
  void erase_scrollback(mux::ScrollbackEraseMode mode) const override;
  void focus_changed(bool focused) const override;
  void advise_focus() const override;
  void advise_shown() const override;
  bool has_unseen_output() const override;
  bool can_close_without_prompting(mux::CloseReason reason) const override;
  executor::Task<errors::Result<std::vector<mux::SearchResult>>> search(
      mux::Pattern pattern, mux::RowRange range,
      std::optional<std::uint32_t> limit) const override;
  bool is_mouse_grabbed() const override;
  bool is_alt_screen_active() const override;
  std::optional<std::string> get_current_working_dir(mux::CachePolicy) const override;
  void set_clipboard(std::shared_ptr<term::Clipboard> clipboard) const override;
  void set_config(term::SharedTerminalConfiguration config) const override;
  term::SharedTerminalConfiguration get_config() const override;

 private:
  // Under the link's focus lock: this pane is the one the server hears of.
  void tell_focus() const;

  std::shared_ptr<ClientDomainLink> link_;
  std::shared_ptr<MouseState> mouse_;
  mux::PaneId local_pane_id_;
  mux::PaneId remote_pane_id_;
  mux::TabId remote_tab_id_;

  mutable std::mutex render_mutex_;
  mutable Renderable renderable_;

  mutable std::mutex state_mutex_;
  mutable std::shared_ptr<term::Clipboard> clipboard_;
  mutable std::map<std::string, std::string> user_vars_;
  mutable term::SharedTerminalConfiguration config_;
  mutable term::ColorPalette configured_palette_;
  mutable term::ColorPalette palette_;
  mutable bool palette_overridden_ = false;
  mutable bool mouse_grabbed_ = false;
  mutable bool alt_screen_active_ = false;
  mutable bool unseen_output_ = false;
  mutable term::Progress progress_ = term::Progress::none();
  // The size this client last asked the server for, whatever size the
  // server's layout gave the pane since.
  mutable std::optional<mux::TerminalSize> asked_size_;
};

}  // namespace mux_client
