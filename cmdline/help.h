#pragma once

// The help page and usage line of a command, given as the path from the
// top-level command down to it (names joined by spaces head the usage line).
//
// The page: the about text, the usage line, the subcommands that are not
// hidden (with "help" where there are subcommands), the positional
// arguments, then the options with -h/--help and -V/--version. The short
// page (-h) puts each entry's help on the entry's line; the long page
// (--help) uses the long help texts where they exist, each below its entry
// and followed by a blank line.

#include <string>
#include <vector>

#include "cmdline/command.h"

namespace cmdline {

using CommandPath = std::vector<const Command*>;

std::string usage_line(const CommandPath& path);
std::string help_page(const CommandPath& path, bool long_form);

}  // namespace cmdline
