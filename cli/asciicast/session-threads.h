#pragma once

// The detached worker threads of the recorder and the player: one reads a
// byte stream (the program's output or the user's keys) into messages, one
// waits for the program to end. A reader that reaches the end of its stream
// sends one empty message of its kind, which marks that end.
//
//   start_reader_thread(std::move(tty_duplicate), SessionMessage::Kind::Input, sender);

#include <memory>

#include "cli/asciicast/session-message.h"
#include "pty/descriptors/file-descriptor.h"
#include "pty/system/pty-system.h"

namespace cli::asciicast {

void start_reader_thread(std::unique_ptr<pty::PtyReader> reader, SessionMessage::Kind kind,
                         SessionChannel::Sender sender);
void start_reader_thread(pty::FileDescriptor fd, SessionMessage::Kind kind,
                         SessionChannel::Sender sender);
void start_waiter_thread(std::unique_ptr<pty::Child> child, SessionChannel::Sender sender);

}  // namespace cli::asciicast
