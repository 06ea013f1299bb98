#pragma once

// `set-working-directory`: tells the terminal the shell's directory with the
// escape ESC ] 7 ; file://HOST/PATH/ ESC \, wrapped for tmux as the mode
// asks (then the plain escape follows the wrapped one).

#include <filesystem>
#include <optional>
#include <string>

#include "cli/app/command-line.h"
#include "errors/error.h"

namespace cli {

// "file://" + host + the path with every component percent-encoded and a
// final "/"; "cwd {} is not an absolute path" for a relative one. The host
// is read by the URL host parser (lower case, ASCII form).
errors::Result<std::string> working_directory_url(const std::filesystem::path& directory,
                                                  std::string_view host);

// The bytes written for `command` (the current directory and host name are
// read from the system where the command leaves them out).
errors::Result<std::string> working_directory_announcement(const SetCwdCommand& command);

errors::Result<void> run_set_working_directory(const SetCwdCommand& command);

}  // namespace cli
