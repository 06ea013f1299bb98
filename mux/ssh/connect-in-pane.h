#pragma once

// The connection dialogue of an SSH pane, on the pane's connect thread:
// shows the session's events in the pane (banner, host-key question,
// prompts, mismatch warning, errors), reads the answers from what the user
// types into the pane, and once authenticated asks for the remote pty and
// hands its writer, reader, pty and child to the pane's deferred handles in
// that order. Server-supplied texts are shown with their control
// characters replaced. Answers are never logged.
//
// Success also covers the session ending before authentication and a
// refused pty: the pane has shown why and nothing is handed over;
// `handed_over`, when given, tells the two apart. The session's error and
// a changed host key are logged as well.

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "errors/error.h"
#include "mux/ssh/deferred-pty.h"
#include "mux/ssh/terminal-shim.h"
#include "ssh/session/session.h"

namespace mux {

struct PaneHandOff {
  HandOffSender<std::unique_ptr<pty::PtyWriter>> writer_tx;
  HandOffSender<std::unique_ptr<pty::PtyReader>> reader_tx;
  HandOffSender<std::unique_ptr<ssh::SshChildProcess>> child_tx;
  HandOffSender<std::unique_ptr<ssh::SshPty>> pty_tx;
  // Set once the dialogue has shown why the connection failed, shared with
  // the pane's pty.
  std::shared_ptr<std::atomic<bool>> failure_shown;
};

errors::Result<void> connect_in_pane(ssh::Session session,
                                     ssh::BoundedReceiver<ssh::SessionEvent> events,
                                     pty::FileDescriptor input, PaneHandOff& hand_off,
                                     ShimOutput& output, std::shared_ptr<SharedTerminalSize> size,
                                     std::optional<std::string> command_line,
                                     std::map<std::string, std::string> env,
                                     bool* handed_over = nullptr);

}  // namespace mux
