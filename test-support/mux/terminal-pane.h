/*
 * Adapts one owned terminal model to the pane interface. Bytes enter through `feed`, which
 * advances the model before it returns, and the getters read it back directly or through the mux
 * helpers. The pane caches nothing, so a query right after a feed sees the new lines, cursor and
 * sequence number. Input, paste, resize and parsed actions never reach the model; a test changes
 * it through `feed`, `terminal()`, `set_config` or the line visitors.
 */
#pragma once

// A pane over a terminal model that a test or benchmark feeds with bytes,
// for the renderer's tests: lines, cursor, dimensions and palette come
// from the model; everything a pane does besides is a no-op.

#include <memory>
#include <string_view>

#include "mux/pane/pane.h"
#include "mux/pane/terminal-view.h"
#include "term/terminal/terminal.h"

namespace test_support {

class TerminalPane final : public mux::Pane {
 public:
  // Without pixel sizes the terminal refuses images.
  static std::shared_ptr<TerminalPane> create(std::size_t rows, std::size_t cols, std::size_t pixel_width = 0,
                                              std::size_t pixel_height = 0) {
    // What the terminal would write back, such as replies to queries in the fed bytes, goes to a
    // discarding sink.
    auto terminal = term::Terminal::create({rows, cols, pixel_width, pixel_height, 96},
                                           term::default_terminal_configuration(),
                                           "tondrel-tty", "test", term::discarding_sink());
    // `make_shared` needs the public default constructor, but `terminal_` is null until the next
    // line, and the forwarding methods dereference it. Get a pane from `create`, not by
    // constructing one.
    auto pane = std::make_shared<TerminalPane>();
    pane->terminal_ = std::move(*terminal);
    return pane;
  }
  void feed(std::string_view bytes) { terminal_->advance_bytes(bytes); }
  term::Terminal& terminal() { return *terminal_; }

  // The id is fixed, so two of these panes in one test can't be told apart by it.
  mux::PaneId pane_id() const override { return 7; }
  mux::StableCursorPosition get_cursor_position() const override {
    return mux::terminal_cursor_position(*terminal_);
  }
  mux::SequenceNo current_seqno() const override { return terminal_->current_seqno(); }
  mux::RangeSet get_changed_since(mux::RowRange range, mux::SequenceNo seqno) const override {
    return mux::terminal_changed_since(*terminal_, range, seqno);
  }
  std::pair<mux::StableRowIndex, std::vector<surface::Line>> get_lines(
      mux::RowRange range) const override {
    return mux::copy_terminal_lines(*terminal_, range);
  }
  // Const, yet it hands out mutable lines: the constness of the pane covers the `unique_ptr`, not
  // the terminal it points to. `set_config` relies on the same rule.
  void with_lines_mut(mux::RowRange range,
                      const std::function<void(mux::StableRowIndex, std::span<surface::Line*>)>& visit)
      const override {
    mux::visit_terminal_lines(*terminal_, range, visit);
  }
  void for_each_logical_line_in_range_mut(
      mux::RowRange range,
      const std::function<bool(mux::RowRange, std::span<surface::Line*>)>& visit) const override {
    mux::visit_terminal_logical_lines(*terminal_, range, visit);
  }
  mux::RenderableDimensions get_dimensions() const override {
    return mux::terminal_dimensions(*terminal_);
  }
  std::string get_title() const override { return terminal_->get_title(); }
  errors::Result<> send_paste(std::string_view) const override { return {}; }
  errors::Result<> write_input(std::string_view) const override { return {}; }
  // Reports success and leaves the model alone, so `get_dimensions` doesn't follow the size passed
  // here.
  errors::Result<> resize(const mux::TerminalSize&) const override { return {}; }
  void perform_actions(std::vector<escape_parser::Action>) const override {}
  errors::Result<std::vector<term::SemanticZone>> get_semantic_zones() const override {
    return terminal_->get_semantic_zones();
  }
  bool is_dead() const override { return false; }
  void set_config(term::SharedTerminalConfiguration config) const override {
    terminal_->set_config(std::move(config));
  }
  term::SharedTerminalConfiguration get_config() const override { return terminal_->get_config(); }
  term::ColorPalette palette() const override { return terminal_->palette(); }
  mux::DomainId domain_id() const override { return 0; }
  std::map<std::string, std::string> get_user_vars() const override { return {}; }
  void erase_scrollback(mux::ScrollbackEraseMode) const override {}
  std::optional<std::string> get_current_working_dir(mux::CachePolicy) const override {
    return std::nullopt;
  }

 private:
  std::unique_ptr<term::Terminal> terminal_;
};

}  // namespace test_support
