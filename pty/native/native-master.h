#pragma once

// The local implementations of the master and slave sides of a pseudo-terminal.

#include <memory>
#include <optional>
#include <string>

#include "pty/descriptors/file-descriptor.h"
#include "pty/native/answer-wait.h"
#include "pty/native/native-pty-system.h"
#include "pty/system/pty-system.h"

namespace pty {

class NativeMasterPty : public MasterPty {
 public:
  NativeMasterPty(FileDescriptor fd, std::optional<std::string> tty_name);

  errors::Result<void> resize(PtySize size) override;
  errors::Result<PtySize> get_size() const override;
  errors::Result<std::unique_ptr<PtyReader>> try_clone_reader() const override;
  errors::Result<std::unique_ptr<PtyWriter>> take_writer() override;
  std::optional<pid_t> foreground_process_group() const override;
  std::optional<int> raw_descriptor() const override { return fd_.raw(); }
  std::optional<std::string> tty_name() const override { return tty_name_; }
  std::optional<termios> get_terminal_attributes() const override;

 private:
  FileDescriptor fd_;
  std::optional<std::string> tty_name_;
  // Not a lock: the master is used from one thread at a time.
  bool writer_taken_ = false;
  // The writer's input wakes the readers for the answer.
  std::shared_ptr<InputNudge> nudge_;
};

class NativeSlavePty : public SlavePty {
 public:
  NativeSlavePty(FileDescriptor fd, LocalPtyOptions options);

  // Starts the command with this terminal as its three standard streams.
  errors::Result<std::unique_ptr<Child>> spawn_command(CommandBuilder command) override;

  const FileDescriptor& descriptor() const { return fd_; }

 private:
  FileDescriptor fd_;
  LocalPtyOptions options_;
};

}  // namespace pty
