#pragma once

// A pane whose program runs on a real pseudo-terminal and whose output feeds
// a headless terminal, for tests and benchmarks of the road of output before
// the local pane exists. It keeps each batch of actions it is given and
// counts them; told not to keep them, it takes its output the way a local
// pane does, parsed straight into the terminal, and counts the batches.
//
//   auto pane = test_support::PtyPane::spawn({.argv = {"sh", "-c", "echo hi"}});
//   mux->add_pane(*pane);        // starts its reader threads

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "errors/error.h"
#include "mux/pane/pane.h"
#include "mux/pane/terminal-mutex.h"
#include "pty/system/pty-system.h"
#include "term/terminal/terminal.h"

namespace test_support {

class PtyPane final : public mux::Pane {
 public:
  struct Options {
    std::vector<std::string> argv{};
    mux::TerminalSize size{24, 80, 800, 480, 96};
    mux::DomainId domain_id = 0;
    std::optional<config::ExitBehavior> exit_behavior{};
    bool keep_batches = true;
  };

  static errors::Result<std::shared_ptr<PtyPane>> spawn(Options options);
  ~PtyPane() override;

  std::vector<std::vector<escape_parser::Action>> batches() const;
  std::size_t batch_count() const { return batch_count_.load(); }
  // Bytes of printed text applied so far.
  std::size_t printed_bytes() const { return printed_bytes_.load(); }
  // Printed text of every batch, joined.
  std::string printed() const;
  // Whether the program has ended (reaps it when it has).
  bool exited() const;

  // ---- Pane
  mux::PaneId pane_id() const override { return id_; }
  mux::StableCursorPosition get_cursor_position() const override { return {}; }
  mux::SequenceNo current_seqno() const override;
  mux::RangeSet get_changed_since(mux::RowRange, mux::SequenceNo) const override { return {}; }
  std::pair<mux::StableRowIndex, std::vector<surface::Line>> get_lines(
      mux::RowRange range) const override {
    return {range.start, {}};
  }
  void with_lines_mut(
      mux::RowRange,
      const std::function<void(mux::StableRowIndex, std::span<surface::Line*>)>&) const override {}
  void for_each_logical_line_in_range_mut(
      mux::RowRange,
      const std::function<bool(mux::RowRange, std::span<surface::Line*>)>&) const override {}
  mux::RenderableDimensions get_dimensions() const override;
  std::string get_title() const override { return "pty"; }
  errors::Result<> send_paste(std::string_view text) const override { return write_input(text); }
  errors::Result<> write_input(std::string_view bytes) const override;
  bool take_input_written() const override { return input_written_.exchange(false); }
  errors::Result<std::unique_ptr<pty::PtyReader>> reader() const override;
  errors::Result<> resize(const mux::TerminalSize& size) const override;
  void perform_actions(std::vector<escape_parser::Action> actions) const override;
  std::unique_ptr<mux::OutputBatch> begin_output() const override;
  bool is_dead() const override;
  void kill() const override;
  mux::DomainId domain_id() const override { return domain_id_; }
  std::map<std::string, std::string> get_user_vars() const override { return {}; }
  void erase_scrollback(mux::ScrollbackEraseMode) const override {}
  std::optional<std::string> get_current_working_dir(mux::CachePolicy) const override {
    return std::nullopt;
  }
  std::optional<config::ExitBehavior> exit_behavior() const override { return exit_behavior_; }

 private:
  PtyPane() = default;

  mux::PaneId id_ = 0;
  mux::DomainId domain_id_ = 0;
  std::optional<config::ExitBehavior> exit_behavior_;
  bool keep_batches_ = true;
  mutable mux::TerminalSize size_;
  std::unique_ptr<pty::MasterPty> master_;
  mutable std::mutex child_mutex_;
  std::unique_ptr<pty::Child> child_;
  mutable bool exited_ = false;
  mutable std::mutex writer_mutex_;
  std::unique_ptr<pty::PtyWriter> writer_;
  mutable mux::TerminalMutex terminal_mutex_;
  std::unique_ptr<term::Terminal> terminal_;
  mutable std::vector<std::vector<escape_parser::Action>> batches_;
  mutable std::atomic<std::size_t> batch_count_{0};
  mutable std::atomic<std::size_t> printed_bytes_{0};
  mutable std::atomic<bool> input_written_{false};
};

}  // namespace test_support
