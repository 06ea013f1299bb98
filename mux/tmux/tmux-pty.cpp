// A mirrored tmux pane's pseudo-terminal, writer and child.

#include "mux/tmux/tmux-pty.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "logging/log.h"
#include "mux/log-targets.h"
#include "mux/tmux/tmux-commands.h"

namespace mux {
namespace {

class SocketReader final : public pty::PtyReader {
 public:
  explicit SocketReader(pty::FileDescriptor fd) : fd_(std::move(fd)) {}
  pty::IoResult read(std::span<char> buffer) override {
    for (;;) {
      auto count = fd_.read(buffer);
      if (count || count.error().os_error != EINTR) return count;
    }
  }

 private:
  pty::FileDescriptor fd_;
};

}  // namespace

errors::Result<void> TmuxPty::resize(pty::PtySize size) {
  {
    std::lock_guard queue(queue_->mutex);
    queue_->commands.push_back(std::make_unique<Resize>(pane_id_, size));
  }
  TmuxDomainState::schedule_dispatch(domain_);
  return {};
}

errors::Result<pty::PtySize> TmuxPty::get_size() const {
  std::lock_guard record(record_->mutex);
  return pty::PtySize{static_cast<std::uint16_t>(record_->pane_height),
                      static_cast<std::uint16_t>(record_->pane_width), 0, 0};
}

std::optional<std::string> TmuxPty::program_name() const {
  if (!record_->window_name) return std::nullopt;
  return record_->window_name->get();
}

errors::Result<std::unique_ptr<pty::PtyReader>> TmuxPty::try_clone_reader() const {
  auto copy = reader_.try_clone();
  if (!copy) return std::unexpected(copy.error());
  return std::make_unique<SocketReader>(std::move(*copy));
}

errors::Result<std::unique_ptr<pty::PtyWriter>> TmuxPty::take_writer() {
  return std::make_unique<TmuxPaneWriter>(pane_id_, queue_, domain_);
}

pty::IoResult TmuxPaneWriter::write(std::string_view bytes) {
  const std::uint64_t pane_id = pane_id_;
  if (logging::enabled(logging::Level::Trace, kTmuxPtyLogTarget)) {
    logging::trace(kTmuxPtyLogTarget, "pane:{}, content:{}", pane_id,
                   fmt::format("{}", std::vector<unsigned>(bytes.begin(), bytes.end())));
  }
  {
    std::lock_guard queue(queue_->mutex);
    queue_->commands.push_back(
        std::make_unique<SendKeys>(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), pane_id));
  }
  TmuxDomainState::schedule_dispatch(domain_);
  return bytes.size();
}

errors::Result<void> TmuxChildKiller::kill() {
  return errors::fail("TmuxChildKiller: kill not implemented!");
}

std::unique_ptr<pty::ChildKiller> TmuxChildKiller::clone_killer() const {
  return std::make_unique<TmuxChildKiller>();
}

std::string TmuxChild::debug_string() const {
  return fmt::format("TmuxChild {{ active_lock: {} }}",
                     active_lock_->has_ended() ? "ended" : "running");
}

errors::Result<void> TmuxChild::kill() { return errors::fail("TmuxPty: kill not implemented!"); }

std::unique_ptr<pty::ChildKiller> TmuxChild::clone_killer() const {
  return std::make_unique<TmuxChildKiller>();
}

errors::Result<std::optional<pty::ExitStatus>> TmuxChild::try_wait() {
  if (active_lock_->has_ended()) return std::optional(pty::ExitStatus::with_exit_code(0));
  return std::optional<pty::ExitStatus>();
}

errors::Result<pty::ExitStatus> TmuxChild::wait() {
  active_lock_->wait();
  return pty::ExitStatus::with_exit_code(0);
}

}  // namespace mux
