#pragma once

// The remote command line of a new SSH pane. A domain that assumes nothing
// of the remote shell sends the program's own quoted command line, or none
// for the account's login shell. A domain that assumes a POSIX shell sends
// a line that changes into the working directory, sets the pane's
// variables with `env` and runs the program, or the remote user's shell as
// a login shell:
//
//   cd /srv/app;env 'CORVANE_REMOTE_PANE=7' 'TERM=xterm-256color' $SHELL -c '<probe>'

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "config/domains/ssh-domain.h"
#include "errors/error.h"
#include "pty/command/command-builder.h"

namespace mux {

// Runs the remote user's shell as a login shell: through perl when there is
// one, else `exec -a` for zsh, bash and ksh, else a plain exec.
inline constexpr std::string_view kLoginShellProbe =
    "command -v perl > /dev/null && exec perl -e 'use File::Basename; $shell = "
    "basename($ENV{SHELL}); exec {$ENV{SHELL}} \"-$shell\"'; case \"$SHELL\" in "
    "*/zsh|*/bash|*/ksh ) exec -a \"-$(basename $SHELL)\" $SHELL ;; esac ; exec $SHELL";

// None: the remote side starts the login shell. `command_dir` is used only
// by a POSIX shell, before the builder's own directory.
errors::Result<std::optional<std::string>> remote_command_line(
    config::Shell shell, const pty::CommandBuilder& command,
    const std::optional<std::string>& command_dir, const std::map<std::string, std::string>& env);

}  // namespace mux
