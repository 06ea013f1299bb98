#pragma once

// `shell-completion`: a completion script for bash, zsh, fish, elvish or
// PowerShell, or a Fig spec, built from the command-line definition (every
// subcommand and option, with the value words of the options that have a
// fixed set), for the program name "tondrel-tty" whatever name the front
// end was started under.

#include <string>
#include <vector>

#include "cli/app/command-line.h"
#include "errors/error.h"

namespace cli {

// One command of the definition, as completion sees it.
struct CompletionNode {
  std::string name;
  std::string about;
  struct Option {
    std::vector<std::string> names;  // "--pane-id", "-n"
    std::string help;
    bool takes_value = false;
    std::vector<std::string> values;  // the fixed set, if any
  };
  std::vector<Option> options;
  std::vector<std::string> positional_values;  // DIRECTION's words
  std::vector<CompletionNode> subcommands;
};

CompletionNode completion_tree(Definition& definition);

errors::Result<std::string> completion_script(CompletionShell shell);

errors::Result<void> run_shell_completion(const ShellCompletion& command);

}  // namespace cli
