#pragma once

// A LocalPane without a program, for tests that drive it exactly: a real
// pseudo-terminal whose slave side the test holds (to read what the pane
// writes and to set its modes), a child that ends when the test says so,
// and output fed straight to the pane's terminal.
//
//   PaneHarness h;
//   h.feed("hello\r\n");
//   h.finish(pty::ExitStatus::with_exit_code(2));   // the program "exits"

#include <poll.h>
#include <termios.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "escape-parser/parser/collecting-actor.h"
#include "escape-parser/parser/parser.h"
#include "mux/local/local-pane.h"
#include "mux/local/pane-writer.h"
#include "pty/native/native-master.h"
#include "pty/native/native-pty-system.h"

namespace mux::testing {

// A child that ends when told to, and counts the requests to end it.
class ScriptedChild final : public pty::Child {
 public:
  struct Control {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<errors::Result<pty::ExitStatus>> status;
    int kills = 0;
  };

  ScriptedChild(std::shared_ptr<Control> control, std::optional<std::uint32_t> pid)
      : control_(std::move(control)), pid_(pid) {}

  std::string debug_string() const override { return "ScriptedChild"; }
  errors::Result<void> kill() override {
    std::lock_guard lock(control_->mutex);
    ++control_->kills;
    return {};
  }
  std::unique_ptr<pty::ChildKiller> clone_killer() const override {
    return std::make_unique<ScriptedChild>(control_, pid_);
  }
  errors::Result<std::optional<pty::ExitStatus>> try_wait() override { return std::nullopt; }
  errors::Result<pty::ExitStatus> wait() override {
    std::unique_lock lock(control_->mutex);
    control_->changed.wait(lock, [&] { return control_->status.has_value(); });
    return *control_->status;
  }
  std::optional<std::uint32_t> process_id() const override { return pid_; }

 private:
  std::shared_ptr<Control> control_;
  std::optional<std::uint32_t> pid_;
};

class PaneHarness {
 public:
  explicit PaneHarness(TerminalSize size = TerminalSize{24, 80, 0, 0, 96},
                       std::optional<std::uint32_t> pid = std::nullopt,
                       std::string command = "\"test\" in domain \"local\"") {
    auto pair = pty::local_pty_system()->openpty(*pty_size_of(size));
    slave_ = dynamic_cast<pty::NativeSlavePty*>(pair->slave.get())->descriptor().try_clone().value();
    termios raw{};
    ::tcgetattr(slave_->raw(), &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave_->raw(), TCSANOW, &raw);
    auto writer = std::make_shared<SharedPaneWriter>(pair->master->take_writer().value());
    auto terminal = term::Terminal::create(size, term::default_terminal_configuration(), "Corvane",
                                           "test", pane_writer_sink(writer));
    pane = LocalPane::create(alloc_pane_id(), std::move(*terminal),
                             std::make_unique<ScriptedChild>(control_, pid), std::move(pair->master),
                             writer, 0, std::move(command));
  }
  ~PaneHarness() { finish(pty::ExitStatus::with_exit_code(0)); }

  // Output of the "program", parsed as one stream across calls.
  void feed(std::string_view bytes) {
    escape_parser::CollectingActor actions;
    parser_.parse(bytes, actions);
    pane->perform_actions(actions.take());
  }
  // The "program" ends with `status` (only the first call counts).
  void finish(errors::Result<pty::ExitStatus> status) {
    std::lock_guard lock(control_->mutex);
    if (!control_->status) control_->status = std::move(status);
    control_->changed.notify_all();
  }
  int kills() const {
    std::lock_guard lock(control_->mutex);
    return control_->kills;
  }
  // What the pane wrote for the program within `limit` (until it stops).
  std::string read_input(std::chrono::milliseconds limit = std::chrono::milliseconds(2000)) const {
    std::string out;
    auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      pollfd entry{slave_->raw(), POLLIN, 0};
      const int wait = out.empty() ? 50 : 20;
      if (::poll(&entry, 1, wait) <= 0) {
        if (!out.empty()) break;
        continue;
      }
      char buffer[4096];
      auto n = slave_->read(buffer);
      if (!n || *n == 0) break;
      out.append(buffer, *n);
    }
    return out;
  }
  void set_slave_modes(tcflag_t set, tcflag_t clear) const {
    termios modes{};
    ::tcgetattr(slave_->raw(), &modes);
    modes.c_lflag = (modes.c_lflag | set) & ~clear;
    ::tcsetattr(slave_->raw(), TCSANOW, &modes);
  }

  std::shared_ptr<LocalPane> pane;

 private:
  std::shared_ptr<ScriptedChild::Control> control_ = std::make_shared<ScriptedChild::Control>();
  std::optional<pty::FileDescriptor> slave_;
  escape_parser::Parser parser_;
};

}  // namespace mux::testing
