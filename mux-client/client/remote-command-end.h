#pragma once

// What the remote command of the SSH transport wrote on its standard error
// and how it ended, kept for the person who asked for the connection: a
// command that ends before the handshake (no such program on the far side,
// say) is explained by its own words and its exit status, as OpenSSH would
// show them. Its standard error is logged as it comes, too.
//
//   auto end = RemoteCommandEnd::follow(command, std::move(exec->stderr_fd),
//   std::move(exec->child)); if (auto told = end->report_once_ended(2s)) ui.output_str(*told);

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "pty/descriptors/file-descriptor.h"
#include "pty/system/pty-system.h"

namespace mux_client {

class RemoteCommandEnd {
 public:
  // Reads `stderr_fd` and waits for `child` on threads of their own.
  static std::shared_ptr<RemoteCommandEnd> follow(std::string command,
                                                  pty::FileDescriptor stderr_fd,
                                                  std::unique_ptr<pty::Child> child);

  explicit RemoteCommandEnd(std::string command) : command_(std::move(command)) {}

  // The standard error seen so far and the exit, once the command has ended
  // and its standard error has closed, waiting up to `limit` for that; none
  // while it runs.
  std::optional<std::string> report_once_ended(std::chrono::milliseconds limit) const;

  // For the reading and waiting threads.
  void add_stderr(std::string_view piece);
  void stderr_closed();
  // `how` it ended ("exited with status 127"); `hint`, when not empty, a
  // line on what to do about it.
  void ended(std::string how, std::string hint = {});

 private:
  // Of a command that writes on and on, its first words say what went wrong.
  static constexpr std::size_t kKeptStderr = 16 * 1024;

  const std::string command_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::string stderr_;
  bool stderr_closed_ = false;
  std::optional<std::string> ended_;
  std::string hint_;
};

}  // namespace mux_client
