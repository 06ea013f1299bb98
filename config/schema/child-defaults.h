#pragma once

// What the configuration lays onto every program started in a pane (working
// directory, default program, environment, file-creation mask), and the
// resource limits the GUI raises for itself at start-up.
//
//   auto cmd = config::build_prog(config::child_process_options(cfg), prog,
//                                 cfg.default_prog, cfg.default_cwd);
//   if (!cmd) return cmd.error();   // an empty program list is refused

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/schema/config.h"
#include "errors/error.h"
#include "pty/command/command-builder.h"

namespace config {

// The options read here, taken from a Config by the caller.
struct ChildProcessOptions {
  std::string term = "xterm-256color";
  std::map<std::string, std::string> set_environment_variables;
  std::uint64_t ulimit_nofile = 2048;
  std::uint64_t ulimit_nproc = 2048;
};

ChildProcessOptions child_process_options(const Config& config);

// Names WSL passes across to Windows programs, appended to every child's WSLENV.
inline constexpr std::string_view kWslenvNames = "TERM:COLORTERM:TERM_PROGRAM:TERM_PROGRAM_VERSION";
inline constexpr std::string_view kColorTerm = "truecolor";
inline constexpr std::string_view kTermProgram = "Corvane";

// The builder for `prog`, else `default_prog`, else the user's login shell,
// with apply_cmd_defaults applied. A given list that is empty names no
// program and is refused.
errors::Result<pty::CommandBuilder> build_prog(
    const ChildProcessOptions& options, const std::optional<std::vector<std::string>>& prog,
    const std::optional<std::vector<std::string>>& default_prog,
    const std::optional<std::string>& default_cwd);

// Fills in what the caller left open (directory, program of a default-program
// builder), then sets the environment and umask every child gets. The fixed
// variables (TERM, COLORTERM, TERM_PROGRAM, TERM_PROGRAM_VERSION, TONDREL_TTY)
// win over configured ones; APPIMAGE, APPDIR and OWD are inherited by no child
// unless configured.
void apply_cmd_defaults(const ChildProcessOptions& options, pty::CommandBuilder& builder,
                        const std::optional<std::vector<std::string>>& default_prog,
                        const std::optional<std::string>& default_cwd);

// Raises the soft limits on open files, then on processes, up to the
// configured values but never past the hard limit; never lowers them.
errors::Result<void> update_ulimit(const ChildProcessOptions& options);

}  // namespace config
