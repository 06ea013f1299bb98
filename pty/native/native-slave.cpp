#include "pty/native/native-child.h"
#include "pty/native/native-master.h"
#include "pty/native/spawn-process.h"

namespace pty {

NativeSlavePty::NativeSlavePty(FileDescriptor fd, LocalPtyOptions options)
    : fd_(std::move(fd)), options_(options) {}

errors::Result<std::unique_ptr<Child>> NativeSlavePty::spawn_command(CommandBuilder command) {
  const ChildSetup setup{command.controlling_tty(), command.umask()};
  auto description = command.as_command();
  if (!description) return std::unexpected(std::move(description.error()));

  auto in = fd_.as_child_stdio();
  if (!in) return std::unexpected(std::move(in.error()));
  auto out = fd_.as_child_stdio();
  if (!out) return std::unexpected(std::move(out.error()));
  auto err = fd_.as_child_stdio();
  if (!err) return std::unexpected(std::move(err.error()));

  auto spawned =
      spawn_process(*description, {std::move(*in), std::move(*out), std::move(*err)}, setup);
  if (!spawned) return std::unexpected(std::move(spawned.error()));

  std::shared_ptr<const FileDescriptor> pidfd;
  if (spawned->pidfd) pidfd = std::make_shared<const FileDescriptor>(std::move(*spawned->pidfd));
  return std::make_unique<NativeChild>(spawned->pid, std::move(pidfd), options_.kill_escalation,
                                       *options_.signal_calls);
}

}  // namespace pty
