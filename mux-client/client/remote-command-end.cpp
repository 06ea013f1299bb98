/*
 * Collects a remote command's standard error and exit on two detached threads and joins the two
 * into one text for the user. `follow` starts a reader that feeds `add_stderr` and a waiter that
 * calls `ended`. Both update the state under `mutex_` and signal `changed_`, on which
 * `report_once_ended` waits until both have finished or the limit passes.
 */
#include "mux-client/client/remote-command-end.h"

#include <unistd.h>

#include <cerrno>
#include <thread>

#include <fmt/format.h>

#include "logging/log.h"
#include "mux-client/log-targets.h"
#include "utf8/validate.h"

namespace mux_client {
namespace {

constexpr std::string_view kNotFoundHint =
    "Install tondrel-tty on the remote host, or name its path there in the SSH domain's "
    "remote_corvane_path.\n";

}  // namespace

std::shared_ptr<RemoteCommandEnd> RemoteCommandEnd::follow(std::string command,
                                                           pty::FileDescriptor stderr_fd,
                                                           std::unique_ptr<pty::Child> child) {
  // The object gets a copy of the command because the waiting thread takes the string itself. Each
  // lambda holds a `shared_ptr` to the object, so it outlives a caller that drops its own.
  auto end = std::make_shared<RemoteCommandEnd>(command);
  std::thread([end, fd = std::move(stderr_fd)] {
    char piece[1024];
    for (;;) {
      const ssize_t got = ::read(fd.raw(), piece, sizeof piece);
      if (got < 0 && errno == EINTR) continue;
      // End of file and a real read error leave the loop alike, so `stderr_closed` runs either way
      // and a report is not held up by this thread.
      if (got <= 0) break;
      const std::string text =
          utf8::replace_invalid(std::string_view(piece, static_cast<std::size_t>(got)));
      logging::info(kClientLogTarget, "ssh stderr: {}", text);
      end->add_stderr(text);
    }
    end->stderr_closed();
  }).detach();
  std::thread([end, command = std::move(command), child = std::move(child)] {
    auto status = child->wait();
    if (!status) {
      logging::error(kClientLogTarget, "waiting on {} failed: {}", command,
                     status.error().to_string());
      end->ended(fmt::format("could not be waited for ({})", status.error().to_string()));
      return;
    }
    if (!status->success())
      logging::error(kClientLogTarget, "{}: {}", command, status->to_string());
    // A signal takes precedence over the code, which also keeps a killed command from getting the
    // not-found hint.
    std::string how = status->signal ? fmt::format("was ended by signal {}", *status->signal)
                                     : fmt::format("exited with status {}", status->code);
    // The shell's status for a command it did not find.
    const bool not_found = !status->signal && status->code == 127;
    end->ended(std::move(how), not_found ? std::string(kNotFoundHint) : std::string());
  }).detach();
  return end;
}

void RemoteCommandEnd::add_stderr(std::string_view piece) {
  std::lock_guard lock(mutex_);
  // Appends only what still fits: with 16000 of 16384 bytes kept, a 1024-byte piece gives its
  // first 384, and once full it gives none.
  stderr_.append(piece.substr(0, kKeptStderr - std::min(kKeptStderr, stderr_.size())));
}

void RemoteCommandEnd::stderr_closed() {
  {
    std::lock_guard lock(mutex_);
    stderr_closed_ = true;
  }
  changed_.notify_all();
}

void RemoteCommandEnd::ended(std::string how, std::string hint) {
  {
    std::lock_guard lock(mutex_);
    ended_ = std::move(how);
    hint_ = std::move(hint);
  }
  changed_.notify_all();
}

std::optional<std::string> RemoteCommandEnd::report_once_ended(
    std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  // The threads may finish in either order, so the exit alone is not enough: the last words may
  // still be unread.
  if (!changed_.wait_for(lock, limit, [this] { return ended_ && stderr_closed_; }))
    return std::nullopt;
  std::string text = stderr_;
  if (!text.empty() && !text.ends_with('\n')) text += '\n';
  return text +
         fmt::format("The remote command \"{}\" {} before the connection was set up.\n", command_,
                     *ended_) +
         hint_;
}

}  // namespace mux_client
