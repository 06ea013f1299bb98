#pragma once

// The completion scripts of elvish and PowerShell (an argument completer
// that walks the words typed so far, as the bash one does) and the Fig
// completion spec (the command tree as a JavaScript module), from the same
// tree as the bash, zsh and fish scripts.

#include <string>

#include "cli/completion/shell-completion.h"

namespace cli {

std::string elvish_script(const CompletionNode& root);
std::string power_shell_script(const CompletionNode& root);
std::string fig_spec(const CompletionNode& root);

}  // namespace cli
