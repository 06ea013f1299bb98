/*
 * Stands in for a terminal pane by overriding the Pane interface: input calls append to one of two
 * vectors and report success, while queries return fixed answers. Text, pastes and key presses and
 * releases share one list of strings, so their order among each other can be checked. Mouse events
 * go to a list of their own, so their order relative to keys is not kept. Two public fields let a
 * test choose the keyboard flags and mouse grab that the pane reports before it sends input.
 */
#pragma once

// A pane that records what input hands it, for the input tests: keys as
// "down:<key> <mods>", typed text and mouse events in order.

#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "escape-parser/parser/action.h"
#include "mux/pane/pane.h"

namespace gui::input::testing {

class RecordingPane final : public mux::Pane {
 public:
  explicit RecordingPane(mux::PaneId id = 1) : id_(id) {}

  mux::PaneId pane_id() const override { return id_; }
  mux::StableCursorPosition get_cursor_position() const override { return {}; }
  mux::SequenceNo current_seqno() const override { return 0; }
  mux::RangeSet get_changed_since(mux::RowRange, mux::SequenceNo) const override { return {}; }
  std::pair<mux::StableRowIndex, std::vector<surface::Line>> get_lines(mux::RowRange) const override {
    return {0, {}};
  }
  void with_lines_mut(mux::RowRange, const std::function<void(mux::StableRowIndex,
                                                              std::span<surface::Line*>)>&) const override {}
  void for_each_logical_line_in_range_mut(
      mux::RowRange, const std::function<bool(mux::RowRange, std::span<surface::Line*>)>&) const override {}
  mux::RenderableDimensions get_dimensions() const override {
    // A fixed 80 by 24 grid; the fields not set here keep the defaults of the struct.
    mux::RenderableDimensions d;
    d.cols = 80;
    d.viewport_rows = 24;
    return d;
  }
  std::string get_title() const override { return "recording"; }
  errors::Result<> send_paste(std::string_view text) const override {
    // The "paste:" tag keeps a paste apart from the same text arriving through write_input, which
    // is logged as "text:".
    log.push_back(fmt::format("paste:{}", text));
    return {};
  }
  errors::Result<> write_input(std::string_view bytes) const override {
    log.push_back(fmt::format("text:{}", bytes));
    return {};
  }
  errors::Result<> resize(const mux::TerminalSize&) const override { return {}; }
  errors::Result<> key_down(const input_types::KeyCode& key,
                            input_types::Modifiers mods) const override {
    log.push_back(fmt::format("down:{} {}", key.to_string(), mods.to_string()));
    return {};
  }
  errors::Result<> key_up(const input_types::KeyCode& key,
                          input_types::Modifiers mods) const override {
    log.push_back(fmt::format("up:{} {}", key.to_string(), mods.to_string()));
    return {};
  }
  errors::Result<> mouse_event(const term::MouseEvent& event) const override {
    // Keeps the whole event instead of a formatted string, so a test can look at its individual
    // fields.
    mouse.push_back(event);
    return {};
  }
  void perform_actions(std::vector<escape_parser::Action>) const override {}
  bool is_dead() const override { return false; }
  mux::DomainId domain_id() const override { return 0; }
  std::map<std::string, std::string> get_user_vars() const override { return {}; }
  void erase_scrollback(mux::ScrollbackEraseMode) const override {}
  std::optional<std::string> get_current_working_dir(mux::CachePolicy) const override {
    return std::nullopt;
  }
  std::uint8_t keyboard_encoding_flags() const override { return kitty_flags; }
  bool is_mouse_grabbed() const override { return grabbed; }

  // Mutable because the overridden input methods are const yet have to record their calls.
  mutable std::vector<std::string> log;
  mutable std::vector<term::MouseEvent> mouse;
  // Returned unchanged by keyboard_encoding_flags; 0 means no flag is set until a test assigns
  // one.
  std::uint8_t kitty_flags = 0;
  bool grabbed = false;

 private:
  mux::PaneId id_;
};

}  // namespace gui::input::testing
