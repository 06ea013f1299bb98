// The pass-through operations of a stand-in pane.

#include "gui/overlay-host/delegating-pane.h"
#include "escape-parser/parser/action.h"

namespace gui::overlay_host {

mux::StableCursorPosition DelegatingPane::get_cursor_position() const {
  return delegate_->get_cursor_position();
}

mux::RangeSet DelegatingPane::get_changed_since(mux::RowRange range, mux::SequenceNo seqno) const {
  return delegate_->get_changed_since(range, seqno);
}

std::pair<mux::StableRowIndex, std::vector<surface::Line>> DelegatingPane::get_lines(
    mux::RowRange range) const {
  return delegate_->get_lines(range);
}

void DelegatingPane::with_lines_mut(
    mux::RowRange range,
    const std::function<void(mux::StableRowIndex, std::span<surface::Line*>)>& visit) const {
  delegate_->with_lines_mut(range, visit);
}

void DelegatingPane::for_each_logical_line_in_range_mut(
    mux::RowRange range,
    const std::function<bool(mux::RowRange, std::span<surface::Line*>)>& visit) const {
  delegate_->for_each_logical_line_in_range_mut(range, visit);
}

std::vector<mux::LogicalLine> DelegatingPane::get_logical_lines(mux::RowRange range) const {
  return delegate_->get_logical_lines(range);
}

void DelegatingPane::apply_hyperlinks(mux::RowRange range, std::span<const surface::Rule> rules,
                                      surface::LinkFreeTexts* link_free) const {
  delegate_->apply_hyperlinks(range, rules, link_free);
}

errors::Result<> DelegatingPane::send_paste(std::string_view text) const {
  return delegate_->send_paste(text);
}

errors::Result<> DelegatingPane::write_input(std::string_view bytes) const {
  return delegate_->write_input(bytes);
}

errors::Result<> DelegatingPane::resize(const mux::TerminalSize& size) const {
  return delegate_->resize(size);
}

errors::Result<> DelegatingPane::key_down(const input_types::KeyCode& key,
                                          input_types::Modifiers modifiers) const {
  return delegate_->key_down(key, modifiers);
}

errors::Result<> DelegatingPane::key_up(const input_types::KeyCode& key,
                                        input_types::Modifiers modifiers) const {
  return delegate_->key_up(key, modifiers);
}

errors::Result<> DelegatingPane::mouse_event(const term::MouseEvent& event) const {
  return delegate_->mouse_event(event);
}

void DelegatingPane::perform_actions(std::vector<escape_parser::Action> actions) const {
  delegate_->perform_actions(std::move(actions));
}

std::uint8_t DelegatingPane::keyboard_encoding_flags() const {
  return delegate_->keyboard_encoding_flags();
}

std::map<std::string, std::string> DelegatingPane::get_user_vars() const {
  return delegate_->get_user_vars();
}

void DelegatingPane::erase_scrollback(mux::ScrollbackEraseMode mode) const {
  delegate_->erase_scrollback(mode);
}

bool DelegatingPane::can_close_without_prompting(mux::CloseReason reason) const {
  return delegate_->can_close_without_prompting(reason);
}

executor::Task<errors::Result<std::vector<mux::SearchResult>>> DelegatingPane::search(
    mux::Pattern pattern, mux::RowRange range, std::optional<std::uint32_t> limit) const {
  return delegate_->search(std::move(pattern), range, limit);
}

errors::Result<std::vector<term::SemanticZone>> DelegatingPane::get_semantic_zones() const {
  return delegate_->get_semantic_zones();
}

std::optional<std::string> DelegatingPane::get_current_working_dir(mux::CachePolicy policy) const {
  return delegate_->get_current_working_dir(policy);
}

std::optional<std::string> DelegatingPane::get_foreground_process_name(
    mux::CachePolicy policy) const {
  return delegate_->get_foreground_process_name(policy);
}

std::optional<process_info::LocalProcessInfo> DelegatingPane::get_foreground_process_info(
    mux::CachePolicy policy) const {
  return delegate_->get_foreground_process_info(policy);
}

std::optional<config::ExitBehavior> DelegatingPane::exit_behavior() const {
  return delegate_->exit_behavior();
}

}  // namespace gui::overlay_host
