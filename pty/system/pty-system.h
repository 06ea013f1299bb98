#pragma once

// The pseudo-terminal interfaces the whole system programs against. A domain
// asks a PtySystem for a master/slave pair, starts a program on the slave and
// hands the master and the Child to a pane:
//
//   auto pair = pty::local_pty_system()->openpty({.rows = 24, .cols = 80});
//   auto child = pair->slave->spawn_command(pty::CommandBuilder::new_default_prog());
//   pair->slave.reset();                 // else the master never sees the end
//   auto reader = pair->master->try_clone_reader();
//   auto writer = pair->master->take_writer();
//
// Besides the local implementation, serial ports (and later the SSH and tmux
// panes) implement the same interfaces; concrete types are recovered with
// dynamic_cast.

#include <sys/types.h>
#include <termios.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "errors/error.h"
#include "pty/command/command-builder.h"
#include "pty/system/byte-stream.h"
#include "pty/system/exit-status.h"
#include "pty/system/pty-size.h"

namespace pty {

class ChildKiller {
 public:
  virtual ~ChildKiller() = default;
  virtual std::string debug_string() const = 0;
  // Asks the child to end (the local child escalates to SIGKILL).
  virtual errors::Result<void> kill() = 0;
  // A killer that outlives this object and may be shared between threads.
  virtual std::unique_ptr<ChildKiller> clone_killer() const = 0;
};

class Child : public ChildKiller {
 public:
  // The status once the child has ended, nullopt while it runs; never blocks.
  virtual errors::Result<std::optional<ExitStatus>> try_wait() = 0;
  // Blocks until the child ends.
  virtual errors::Result<ExitStatus> wait() = 0;
  virtual std::optional<std::uint32_t> process_id() const = 0;
};

class SlavePty {
 public:
  virtual ~SlavePty() = default;
  virtual errors::Result<std::unique_ptr<Child>> spawn_command(CommandBuilder command) = 0;
};

class MasterPty {
 public:
  virtual ~MasterPty() = default;
  // Sets the terminal size; the kernel tells the foreground process group.
  virtual errors::Result<void> resize(PtySize size) = 0;
  virtual errors::Result<PtySize> get_size() const = 0;
  // Any number of independent readers.
  virtual errors::Result<std::unique_ptr<PtyReader>> try_clone_reader() const = 0;
  // The writer, at most once: "cannot take writer more than once".
  virtual errors::Result<std::unique_ptr<PtyWriter>> take_writer() = 0;
  virtual std::optional<pid_t> foreground_process_group() const = 0;
  virtual std::optional<int> raw_descriptor() const = 0;
  // The slave's device path, not required to be UTF-8.
  virtual std::optional<std::string> tty_name() const = 0;
  virtual std::optional<termios> get_terminal_attributes() const = 0;
  // What a pty with no local process behind it calls the program in it,
  // for a pane without a title of its own; none for a real pty.
  virtual std::optional<std::string> program_name() const { return std::nullopt; }
};

struct PseudoTerminalPair {
  // Drop it once the program runs: while this process holds the slave open,
  // reading the master never reaches the end.
  std::unique_ptr<SlavePty> slave;
  std::unique_ptr<MasterPty> master;
};

class PtySystem {
 public:
  virtual ~PtySystem() = default;
  virtual errors::Result<PseudoTerminalPair> openpty(PtySize size) = 0;
};

}  // namespace pty
