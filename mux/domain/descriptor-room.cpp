// The descriptor check before a local pane is made.

#include "mux/domain/descriptor-room.h"

#include <filesystem>

#include <fmt/format.h>

#include "pty/descriptors/descriptor-use.h"

namespace mux {
namespace {

// The program's own name: the last part of its path, or of the shell's.
std::string program_name(const pty::CommandBuilder& command) {
  const std::string program =
      command.is_default_prog() ? command.get_shell() : command.get_argv().front();
  const std::string name = std::filesystem::path(program).filename().string();
  return name.empty() ? program : name;
}

}  // namespace

errors::Error too_many_open_files(const pty::CommandBuilder& command) {
  const auto limit_now = pty::descriptor_limit();
  const std::string limit = limit_now ? fmt::format("limit {}; ", *limit_now) : std::string();
  return errors::Error(fmt::format("cannot start {}: too many open files ({}see ulimit_nofile)",
                                   program_name(command), limit),
                       errors::ErrorKind::TooManyOpenFiles);
}

errors::Result<void> check_descriptor_room(const pty::CommandBuilder& command) {
  const auto use = pty::descriptor_use();
  if (use && use->open + kPaneDescriptors <= use->limit) return {};
  // A listing that failed for want of a descriptor tells the same.
  if (!use && use.error().kind() != errors::ErrorKind::TooManyOpenFiles) return {};
  return std::unexpected(too_many_open_files(command));
}

}  // namespace mux
