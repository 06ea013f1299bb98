#pragma once

// The stand-ins a pane of the SSH domain holds while its session is still
// connecting: its pty, its output reader and its input writer. While the
// connect thread runs the dialogue, the reader carries what the dialogue
// shows (one socket pair) and the writer carries the user's typing to it
// (another). When the thread has the remote pty it hands over, through one
// channel each and in this order, the remote writer, the remote reader, the
// remote pty and the remote child; each stand-in switches over the next
// time it is used (the reader once the dialogue output has ended). When the
// thread ends without handing over, the reader ends and the pty stays
// connecting for good, remembering sizes.
//
//   WrappedSshPty pty(std::move(pty_rx), std::move(reader), size);
//   pty.resize(new_size);     // remembered; reaches the remote pty at the switch

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

#include "mux/pane/pane-types.h"
#include "pty/system/byte-stream.h"
#include "pty/system/pty-system.h"
#include "ssh/remote/ssh-pty.h"
#include "ssh/session/bounded-channel.h"

namespace mux {

// The pane's size while connecting, shared with the connect thread, whose
// dialogue and pty request read it.
struct SharedTerminalSize {
  mutable std::mutex mutex;
  TerminalSize size;
};

// Each of the four values must fit in 16 bits, else "number too large to
// fit in target type".
errors::Result<pty::PtySize> pty_size_in_range(const TerminalSize& size);

template <class T>
using HandOffSender = ssh::BoundedSender<T>;
template <class T>
using HandOffReceiver = ssh::BoundedReceiver<T>;
// Unbounded in spirit: each carries one value.
template <class T>
std::pair<HandOffSender<T>, HandOffReceiver<T>> hand_off_channel() {
  return ssh::bounded_channel<T>(1);
}

class WrappedSshPtyReader final : public pty::PtyReader {
 public:
  WrappedSshPtyReader(HandOffReceiver<std::unique_ptr<pty::PtyReader>> replacement,
                      std::unique_ptr<pty::PtyReader> dialogue)
      : replacement_(std::move(replacement)), reader_(std::move(dialogue)) {}

  // At the end of the current reader (or on its error) waits for the
  // replacement and reads from it; without one, the end (or error) stands.
  pty::IoResult read(std::span<char> buffer) override;

 private:
  HandOffReceiver<std::unique_ptr<pty::PtyReader>> replacement_;
  std::unique_ptr<pty::PtyReader> reader_;
};

class WrappedSshPtyWriter final : public pty::PtyWriter {
 public:
  WrappedSshPtyWriter(HandOffReceiver<std::unique_ptr<pty::PtyWriter>> replacement,
                      std::unique_ptr<pty::PtyWriter> dialogue)
      : replacement_(std::move(replacement)), writer_(std::move(dialogue)) {}

  // Switches to a replacement that has arrived, then writes.
  pty::IoResult write(std::string_view bytes) override;
  // A failing flush waits for the replacement and flushes that instead.
  std::expected<void, pty::IoError> flush() override;

 private:
  HandOffReceiver<std::unique_ptr<pty::PtyWriter>> replacement_;
  std::unique_ptr<pty::PtyWriter> writer_;
};

class WrappedSshPty final : public pty::MasterPty {
 public:
  // `destination` names the pane while it connects and after ("ssh
  // user@host"), until its program sets a title of its own.
  WrappedSshPty(HandOffReceiver<std::unique_ptr<ssh::SshPty>> connected,
                std::unique_ptr<WrappedSshPtyReader> reader,
                std::shared_ptr<SharedTerminalSize> size, std::string destination = {},
                std::shared_ptr<std::atomic<bool>> failure_shown = {});

  // Connecting: remembered in the shared size, then the switch is tried.
  errors::Result<void> resize(pty::PtySize size) override;
  // Connecting: the remembered size, without asking the server.
  errors::Result<pty::PtySize> get_size() const override;
  // Once only: "reader already taken".
  errors::Result<std::unique_ptr<pty::PtyReader>> try_clone_reader() const override;
  // Always "writer must be created during bootstrap".
  errors::Result<std::unique_ptr<pty::PtyWriter>> take_writer() override;
  std::optional<pid_t> foreground_process_group() const override;
  std::optional<int> raw_descriptor() const override { return std::nullopt; }
  std::optional<std::string> tty_name() const override { return std::nullopt; }
  std::optional<termios> get_terminal_attributes() const override { return std::nullopt; }
  std::optional<std::string> program_name() const override;

  bool is_connected() const;
  // Whether the remote pty's connection went away under it.
  bool connection_lost() const;
  // Takes a remote pty that has arrived; whether the dialogue still owns
  // the pane (it is connecting, or it ended without a connection).
  bool still_connecting() const;
  // Whether the dialogue has shown why the connection failed; it may still
  // be ending.
  bool failure_shown() const { return failure_shown_ && failure_shown_->load(); }

 private:
  struct Connecting {
    HandOffReceiver<std::unique_ptr<ssh::SshPty>> connected;
    std::shared_ptr<SharedTerminalSize> size;
  };
  struct Connected {
    std::unique_ptr<ssh::SshPty> pty;
  };

  // Switches to the remote pty when it has arrived, giving it the last size
  // the pane set. The switch happens even when that resize fails.
  errors::Result<void> check_connected() const;

  // The pane calls its pty under its own lock; this one guards against
  // any other use.
  mutable std::mutex mutex_;
  mutable std::variant<Connecting, Connected> state_;
  mutable std::unique_ptr<WrappedSshPtyReader> reader_;
  std::string destination_;
  std::shared_ptr<std::atomic<bool>> failure_shown_;
};

}  // namespace mux
